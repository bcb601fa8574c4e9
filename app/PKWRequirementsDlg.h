// The requirements notice shown at start when the machine has less memory or
// free disk space than the program needs: the lines that fall short are
// enabled, the others greyed, with an error icon when a minimum is not met.
// The user may ask not to see it again.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWStatic.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWRequirementsDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kTemplateId = 619, kIconId = 1122, kTextId = 1427, kCpuMinimumId = 1304, kCpuRecommendedId = 1305,
    kMemoryMinimumId = 1306, kMemoryRecommendedId = 1307, kDiskMinimumId = 1308, kDiskRecommendedId = 1309,
    kHideId = 1310,
  };
  // Shortfall flags.
  enum : uint16_t {
    kCpuBelowMinimum = 1, kCpuBelowRecommended = 2, kMemoryBelowMinimum = 4, kMemoryBelowRecommended = 8,
    kDiskBelowMinimum = 0x10, kDiskBelowRecommended = 0x20,
  };

  PKWRequirementsDlg();
  ~PKWRequirementsDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;

  // "3GB" down to "64MB": the largest step the byte count reaches.
  static KxString FormatRequirementSize(uint64_t bytes);

  uint16_t m_flags = 0;  // set by the caller before the dialog runs
  int m_result = 0;      // 1: do not show the notice again

private:
  KxWStatic m_icon;
  HICON m_hIcon = nullptr;
};

}  // namespace PKTOOL
