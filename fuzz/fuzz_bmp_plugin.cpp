// BMP files read through the program's BMP plug-in, loaded from the build's PlugIn folder the
// way the program loads it and kept loaded. The last byte picks the depth the host asks
// for (the file's own, or 0: 1 or 24 bits); the rest is the file.
#include <cstdlib>
#include <string>

#include "FuzzSeedPlugIns.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "PKFPIManager.h"

namespace {

PKFPIModule* g_module = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pkfuzz::WriteSeedsIfAsked();
  pkfuzz::EnsurePool();
  pkfuzz::PinModules(PK_FUZZ_PLUGIN_DIR, "qsl");
  static PKFPIManager modules;
  modules.Scan(KxFilePath(PK_FUZZ_PLUGIN_DIR));
  g_module = modules.FindModuleForFile(KxFilePath("/x/file.bmp"), 0);
  // Loaded once, before the fuzzing starts, so that its coverage is seen.
  if (!g_module || !g_module->Load()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/image.bmp";
  pkfuzz::WriteFile(path, data, size - 1);
  try {
    KxVOffscreen::DeleteOffscreen(g_module->Import(KxFilePath(path.c_str()), (data[size - 1] & 1) ? -1 : 0));
  } catch (const KxException&) {
  }
  return 0;
}

PK_FUZZ_SEEDS(pkfuzz::PlugInSeeds)
