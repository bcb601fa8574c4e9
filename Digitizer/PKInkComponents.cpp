#include "PKInkComponents.h"

namespace {

// No ink components exist on this platform; the answers are those of a
// machine that is not a Tablet PC.
class SystemInk : public PKInkComponents {
 public:
  bool IsTabletPC() override { return GetSystemMetrics(SM_TABLETPC) != 0; }
  bool CreateOverlay() override { return false; }
  void ReleaseOverlay() override {}
  std::vector<PKInkTablet> Tablets() override { return {}; }
  bool SetWindow(HWND) override { return false; }
  void SetEventInterest(int, bool) override {}
  bool Enabled() override { return false; }
  void SetEnabled(bool) override {}
  void SetCollectionMode(int) override {}
  void SetInvisible() override {}
  void SetMousePointer(int) override {}
  void InkSpaceToPixel(HDC, int*, int*) override {}
  int CursorTablet(int) override { return -1; }
  bool CursorInverted(int) override { return false; }
};

}  // namespace

std::unique_ptr<PKInkComponents> PKInkComponents::System() { return std::make_unique<SystemInk>(); }
