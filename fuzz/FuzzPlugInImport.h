// Files of one format read through the program's plug-in for it, loaded from
// the build's PlugIn folder the way the program loads it and kept loaded. The
// last byte picks the depth the host asks for (the file's own, or 0: 1 or 24
// bits); the rest is the file. A target names its format's extension with
// PK_FUZZ_PLUGIN_IMPORT("bmp").
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSeedPlugIns.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "PKFPIManager.h"

namespace pkfuzz {

inline PKFPIModule*& PlugInUnderTest() {
  static PKFPIModule* module = nullptr;
  return module;
}

inline void LoadPlugInFor(const char* extension) {
  WriteSeedsIfAsked();
  EnsurePool();
  PinModules(PK_FUZZ_PLUGIN_DIR, "qsl");
  static PKFPIManager modules;
  modules.Scan(KxFilePath(PK_FUZZ_PLUGIN_DIR));
  PKFPIModule*& module = PlugInUnderTest();
  module = modules.FindModuleForFile(KxFilePath((std::string("/x/file.") + extension).c_str()), 0);
  // Loaded once, before the fuzzing starts, so that its coverage is seen.
  if (!module || !module->Load()) std::abort();
}

inline void ImportThroughPlugIn(const char* extension, const uint8_t* data, size_t size) {
  if (size < 1) return;
  ClearScratch();
  const std::string path = Scratch() + "/image." + extension;
  WriteFile(path, data, size - 1);
  try {
    KxVOffscreen::DeleteOffscreen(
        PlugInUnderTest()->Import(KxFilePath(path.c_str()), (data[size - 1] & 1) ? -1 : 0));
  } catch (const KxException&) {
  }
}

}  // namespace pkfuzz

#define PK_FUZZ_PLUGIN_IMPORT(extension)                                                   \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                                    \
    pkfuzz::LoadPlugInFor(extension);                                                     \
    return 0;                                                                             \
  }                                                                                       \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {               \
    pkfuzz::ImportThroughPlugIn(extension, data, size);                                   \
    return 0;                                                                             \
  }                                                                                       \
  PK_FUZZ_SEEDS(pkfuzz::PlugInSeeds)
