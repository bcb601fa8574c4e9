// Pictures of the material service's web page as the page reads them: the
// kind told by the first bytes, then the program's JPEG, PNG or BMP plug-in
// (loaded from the build's PlugIn folder the way the program loads it, and
// kept loaded) reads the file at 24 bits into a packed DIB.
#include <cstdlib>
#include <string>

#include "FuzzSeedPlugIns.h"
#include "FuzzSupport.h"
#include "KxFilePath.h"
#include "PKFPIManager.h"
#include "PKPictureBytes.h"

namespace {

PKFPIManager* g_formats = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pkfuzz::WriteSeedsIfAsked();
  pkfuzz::EnsurePool();
  pkfuzz::PinModules(PK_FUZZ_PLUGIN_DIR, "qsl");
  // The page's temporary files, in the target's scratch folder.
  setenv("TMPDIR", pkfuzz::Scratch().c_str(), 1);
  static PKFPIManager formats;
  formats.Scan(KxFilePath(PK_FUZZ_PLUGIN_DIR));
  // Loaded once, before the fuzzing starts, so that their coverage is seen.
  for (const char* name : {"/x/a.jpg", "/x/a.png", "/x/a.bmp"}) {
    PKFPIModule* module = formats.FindModuleForFile(KxFilePath(name), 0);
    if (!module || !module->Load()) std::abort();
  }
  g_formats = &formats;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PKPictureBytes picture;
  if (pkReadPictureBytes(std::string(reinterpret_cast<const char*>(data), size), *g_formats, picture) &&
      (picture.width <= 0 || picture.height <= 0 || picture.dib.empty()))
    std::abort();  // a picture read must have pixels
  return 0;
}

PK_FUZZ_SEEDS(pkfuzz::PlugInSeeds)
