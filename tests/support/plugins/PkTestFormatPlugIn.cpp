// Misbehaving file-format plug-ins for the host's tests, one module per PK_TEST_FPI_MODE:
//   1 "Throws":   lists itself, then lets an exception escape from every import and export slot
//   2 "BadInit":  Initialize answers 5
//   3 "NoFactory": exports no CreateInstance
//   4 "Cancel":   reads a 2 x 2 header, then cancels in ImportRead and ExportWrite
//   5 "COMMON":   a well-formed module named COMMON, which the program drops from its list
//   6 "Garbage":  writes 200 bytes into the 64-byte name buffer without a terminator
//   7 "Recorder": each ExportWrite appends what it was handed to the file at the block's path
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "IKxLayer.h"
#include "IKxOffscreen.h"
#include "IPKFPIObject.h"
#include "PKFPIResult.h"

namespace {

class TestFormat final : public IPKFPIObject {
 public:
  int32_t Initialize() override { return PK_TEST_FPI_MODE == 2 ? 5 : 0; }
  int32_t Terminate() override { return 0; }
  int32_t GetCapabilities(int32_t* flags) override {
    *flags = kPKFPICanImport | kPKFPICanExport;
    return 0;
  }
  int32_t GetFormatName(char* buffer) override {
    if (PK_TEST_FPI_MODE == 6) {
      std::memset(buffer, 'G', 200);
      return 0;
    }
    const char* names[] = {"", "Throws", "BadInit", "NoFactory", "Cancel", "COMMON", "", "Recorder"};
    std::strcpy(buffer, names[PK_TEST_FPI_MODE]);
    return 0;
  }
  int32_t GetExtensions(char* buffer) override {
    std::strcpy(buffer, "tst");
    return 0;
  }
  int32_t GetFileTypeCode(int32_t* code, int32_t index) override {
    if (index == 0) *code = static_cast<int32_t>(PKFourCC("TEST"));
    return 0;
  }
  int32_t GetFileTypeCount(int32_t* count) override {
    *count = 1;
    return 0;
  }
  int32_t ImportGetInfo(PKFPIParam* p) override {
    Misbehave();
    p->width = p->height = 2;
    p->depth = 24;
    p->fileResolution = -1;
    p->layerCount = 1;
    return 0;
  }
  int32_t ImportBegin(PKFPIParam*) override { return 0; }
  int32_t ImportPrepare(PKFPIParam*) override { return 0; }
  int32_t ImportRead(PKFPIParam*) override { return PK_TEST_FPI_MODE == 4 ? kPKFPICancelled : 0; }
  int32_t ImportEnd(PKFPIParam*) override { return 0; }
  int32_t ExportBegin(PKFPIParam*) override {
    Misbehave();
    return 0;
  }
  int32_t ExportPrepare(PKFPIParam*) override { return 0; }
  int32_t ExportWrite(PKFPIParam* p) override {
    if (PK_TEST_FPI_MODE == 7) Record(p);
    return PK_TEST_FPI_MODE == 4 ? kPKFPICancelled : 0;
  }
  int32_t ExportEnd(PKFPIParam*) override { return 0; }

 private:
  // One line: the block's fields, then the layer's name, opacity and rectangle and its
  // image's size, depth and resolution ("-" for what is missing).
  static void Record(const PKFPIParam* p) {
    FILE* f = std::fopen(p->path, "a");
    if (!f) return;
    std::fprintf(f, "size=%u w=%d h=%d depth=%d res=%g fileres=%g layers=%d composite=%d start=%d end=%d diff=%d open=%d",
                 p->size, p->width, p->height, p->depth, p->resolution, p->fileResolution, p->layerCount,
                 p->composite, p->groupStart, p->groupEnd, p->differenceBlend, p->groupOpen);
    if (IKxLayer* layer = p->layer) {
      char name[80] = {};
      layer->GetName(name, 79);
      RECT r{};
      layer->GetRect(&r);
      std::fprintf(f, " name=%s opacity=%d rect=%d,%d,%d,%d", name, layer->GetOpacity(), r.left, r.top, r.right,
                   r.bottom);
      if (IKxOffscreen* image = layer->GetImage())
        std::fprintf(f, " image=%dx%dx%d@%g", image->GetWidth(), image->GetHeight(), image->GetDepth(),
                     image->GetResolution());
      else
        std::fprintf(f, " image=-");
    } else {
      std::fprintf(f, " layer=-");
    }
    std::fprintf(f, " app=%d\n", p->app && p->progress && p->abort ? 1 : 0);
    std::fclose(f);
  }
  static void Misbehave() {
    if (PK_TEST_FPI_MODE == 1) throw std::runtime_error("escaped from a plug-in");
  }
};

}  // namespace

#if PK_TEST_FPI_MODE != 3
extern "C" __attribute__((visibility("default"))) IPKFPIObject* CreateInstance() { return new TestFormat; }
#endif
