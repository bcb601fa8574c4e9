// Filter modules for the filter host's tests, one per PK_TEST_LPI_MODE. Each lists itself
// in category "Tests" (unless said otherwise) and, when it runs, inks the top-left 8 x 8
// pixels of a 1-bit layer and counts the run in its settings block (a u32).
//   1 "Marker":     well-behaved, with settings
//   2 "Throws":     the run lets an exception escape
//   3 "Fails":      the run leaves a warning message and answers 0x6001138D
//   4 "Refuses":    answers 1 to selector 0
//   5 "NoEntry":    exports no EntryPoint
//   6 "BadInfo":    answers 5 to selector 2
//   7 "BadDefaults": has settings; selector 3 leaves an error message and answers 9
//   8 "Cancel":     the dialog is never confirmed
//   9 "Alpha":      flags bit 1: a menu run leaves no record in the layer (no settings)
//  10 "Zed":        category "tests" (differs from "Tests" in case only)
//  11 "Code":       the run answers 0x6001138A
//  12 "HostFails":  the run reads from an archive it was not given
//  13 "Speed":      kind word 10101, the one the speed line tool's button waits for
// Every selector received is appended, as "<mode>:<selector> ", to the file that
// PK_TEST_LPI_LOG names.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "PKLPIParam.h"

#ifndef PK_TEST_LPI_MODE
#error PK_TEST_LPI_MODE names the behaviour of the module
#endif

// The "NoEntry" module exports nothing else either.
#if PK_TEST_LPI_MODE != 5
namespace {

constexpr int kMode = PK_TEST_LPI_MODE;

void Log(int32_t selector) {
  const char* path = std::getenv("PK_TEST_LPI_LOG");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%d:%d ", kMode, selector);
    std::fclose(f);
  }
}

bool HasSettings() { return kMode == 1 || kMode == 7; }

int32_t Info(PKLPIParam* p) {
  static const char* const kNames[] = {"",       "Marker", "Throws", "Fails", "Refuses", "NoEntry", "BadInfo",
                                       "BadDefaults", "Cancel", "Alpha", "Zed", "Code", "HostFails", "Speed"};
  if (kMode == 6) return 5;
  if (p->info->size != sizeof(PKLPIInfo)) return 7;
  p->info->kind = kMode == 13 ? 10101 : 40000 + kMode;
  p->info->flags = (HasSettings() ? kPKLPIHasSettings : 0) | (kMode == 9 ? kPKLPINoLayerRecord : 0);
  std::strcpy(p->info->category, kMode == 10 ? "tests" : "Tests");
  std::strcpy(p->info->name, kNames[kMode]);
  return 0;
}

int32_t Defaults(PKLPIParam* p) {
  if (kMode == 7) {
    p->errorSuite->SetErrorMessage("BadDefaults has no defaults", 0);
    return 9;
  }
  if (!p->handleSuite->Alloc(p->settings, 4)) return kPKLPIFailed;
  auto* count = static_cast<uint32_t*>(p->handleSuite->Lock(p->settings));
  *count = 0;
  p->handleSuite->Unlock(p->settings);
  return 0;
}

int32_t Run(PKLPIParam* p) {
  switch (kMode) {
    case 2: throw std::runtime_error("the filter broke");
    case 3:
      p->errorSuite->SetErrorMessage("Fails cannot run", 1);
      return kPKLPIQuiet;
    case 11: return 0x6001138A;
    case 12: {
      uint32_t value = 0;
      p->archiveSuite->ReadU32(p->archive, &value);
      return 0;
    }
    default: break;
  }
  PKLPIImageObject* image = p->layerSuite->GetImage(p->layer);
  PKLPIImageSuite* img = p->imageSuite;
  if (!image || !img->BeginAccess(image, 1)) return kPKLPIFailed;
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      img->Seek(image, x, y);
      img->Set1BitColor(image, 1);
    }
  img->EndAccess(image);
  if (p->settings && p->handleSuite->IsValid(p->settings)) {
    auto* count = static_cast<uint32_t*>(p->handleSuite->Lock(p->settings));
    ++*count;
    p->handleSuite->Unlock(p->settings);
  }
  return 0;
}

int32_t Exchange(PKLPIParam* p) {
  PKLPIArchiveSuite* a = p->archiveSuite;
  PKLPIHandleSuite* h = p->handleSuite;
  if (a->IsSaving(p->archive)) {
    auto* count = static_cast<uint32_t*>(h->Lock(p->settings));
    a->WriteU32(p->archive, *count);
    h->Unlock(p->settings);
    return 0;
  }
  uint32_t count = 0;
  a->ReadU32(p->archive, &count);
  if (!h->IsValid(p->settings) && !h->Alloc(p->settings, 4)) return kPKLPIFailed;
  *static_cast<uint32_t*>(h->Lock(p->settings)) = count;
  h->Unlock(p->settings);
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t EntryPoint(int32_t selector, PKLPIParam* p) {
  Log(selector);
  switch (selector) {
    case kPKLPISelectorAccept: return kMode == 4 ? 1 : 0;
    case kPKLPISelectorRelease: return 0;
    case kPKLPISelectorInfo: return Info(p);
    case kPKLPISelectorDefaults: return Defaults(p);
    case kPKLPISelectorDialog:
      p->dialogResult = kMode == 8 ? 0 : 1;
      return 0;
    case kPKLPISelectorRun: return Run(p);
    case kPKLPISelectorSettingsIO: return Exchange(p);
    default: return kPKLPIFailed;
  }
}
#else
extern "C" __attribute__((visibility("default"))) int32_t NotTheEntryPoint() { return 0; }
#endif
