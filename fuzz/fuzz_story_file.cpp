// Story files: the input becomes story/story.qst in a scratch story folder
// and is opened as a story (thumbnails skipped, no window subsystem).
#include <string>

#include "FuzzRulerWiring.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKStoryDocument.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  pkfuzz::EnsureRulerLayers();
  pkfuzz::ClearScratch();
  const std::string folder = pkfuzz::Scratch() + "/story";
  mkdir(folder.c_str(), 0700);
  const std::string path = folder + "/story.qst";
  pkfuzz::WriteFile(path, data, size);
  PKStoryDocument doc;
  doc.SetSkipThumbnails(1);
  KxFilePath p(path.c_str());
  try {
    doc.OnOpenDocument(p);
  } catch (const KxException&) {
  }
  return 0;
}
