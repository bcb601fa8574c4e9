// Misbehaving file-format plug-ins for the host's tests, one module per PK_TEST_FPI_MODE:
//   1 "Throws":   lists itself, then lets an exception escape from every import and export slot
//   2 "BadInit":  Initialize answers 5
//   3 "NoFactory": exports no CreateInstance
//   4 "Cancel":   reads a 2 x 2 header, then cancels in ImportRead and ExportWrite
//   5 "COMMON":   a well-formed module named COMMON, which the program drops from its list
//   6 "Garbage":  writes 200 bytes into the 64-byte name buffer without a terminator
#include <cstring>
#include <stdexcept>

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
    const char* names[] = {"", "Throws", "BadInit", "NoFactory", "Cancel", "COMMON", ""};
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
  int32_t ExportWrite(PKFPIParam*) override { return PK_TEST_FPI_MODE == 4 ? kPKFPICancelled : 0; }
  int32_t ExportEnd(PKFPIParam*) override { return 0; }

 private:
  static void Misbehave() {
    if (PK_TEST_FPI_MODE == 1) throw std::runtime_error("escaped from a plug-in");
  }
};

}  // namespace

#if PK_TEST_FPI_MODE != 3
extern "C" __attribute__((visibility("default"))) IPKFPIObject* CreateInstance() { return new TestFormat; }
#endif
