// Story files: the input becomes story/story.qst in a scratch story folder
// and is opened as a story (thumbnails skipped, no window subsystem).
#include <cstdlib>
#include <string>

#include "FuzzRulerWiring.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKNewStoryInfo.h"
#include "PKServices.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"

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
  // Only KxException counts as a refusal of the input; an exception of another type leaves this
  // function uncaught and ends the run as a crash.
  try {
    doc.OnOpenDocument(p);
  } catch (const KxException&) {
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

class SeedHost : public PKStoryHost {
 public:
  std::string location;
  int pages = 4, spreads = 1;
  // Answers with the fields set beforehand, so no user is needed. The saveName "book" must match
  // the book/book.qst path that StorySeeds reads back.
  int RunNewStoryDialog(PKNewStoryInfo& info) override {
    info.location = location.c_str();
    info.saveName = "book";
    info.pageCount = pages;
    info.pageStructure = spreads ? 0 : 1;
    info.title = "title";
    return kIdOk;
  }
};

void StorySeeds() {
  pkfuzz::EnsureRulerLayers();
  SeedHost host;
  // The services keep a bare pointer to host, so host is declared first: locals are destroyed in
  // reverse order, and it outlives this scope.
  PKServicesScope wiring(pkServicesChanged([&host](PKServices& s) { s.storyHost = &host; }));
  for (int variant = 0; variant < 2; ++variant) {
    pkfuzz::ClearScratch();
    host.location = pkfuzz::Scratch();
    // Variant 0 gives 4 pages with pageStructure 0, variant 1 gives 3 pages with pageStructure 1.
    host.pages = variant ? 3 : 4;
    host.spreads = variant ? 0 : 1;
    PKStoryDocument doc;
    doc.SetSkipThumbnails(1);
    // Stops with a failure status before a seed is made from a story that was not created.
    if (doc.OnNewDocument() != 1) std::exit(1);
    Seed("fuzz_story_file", "story-" + std::to_string(variant),
         pkfuzz::ReadFile(pkfuzz::Scratch() + "/book/book.qst"));
  }
}

}  // namespace

PK_FUZZ_SEEDS(StorySeeds)
