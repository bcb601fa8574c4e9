// Layer files with random bytes changed: every open either fails cleanly or
// gives a layer, and never reads outside what it was given.
#include <memory>
#include <random>

#include "FakeFilter.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKBitmapFolderLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKPageInfo.h"

using namespace PKTOOL;
using namespace layertest;

// Writes one valid tone layer with an image and an effect filter, then opens 400 damaged copies
// through a file. A copy must give either null or a usable layer, and both outcomes have to occur,
// or the damage would be testing one path only.
TEST(LayerFileFuzz, MutatedFilesOpenOrFailCleanly) {
  EnsurePool();
  FakeFilterMaker maker;
  PKPageInfo page(600, 512, 512);
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerTone, -1, &page));
  auto* tone = static_cast<PKBitmapFolderLayer*>(made.get());
  tone->CreateImage(300, 40, 8, 600, "fuzz");
  {
    // The scope ends the image lock before the record is written.
    KxVOffscreenAutoLock lock(tone->GetImage(), 1);
    for (int x = 0; x < 300; x += 7) {
      tone->GetImage()->MoveCursor(x, x % 40);
      tone->GetImage()->Set8BitColor(static_cast<uint8_t>(x));
    }
  }
  tone->SetEffectLine(new FakeFilter(2));
  MemOut out;
  tone->WriteRecord(out.ar);
  const std::vector<uint8_t> bytes = out.Bytes();
  TempFolder dir;
  const std::string path = dir.Path() + "/0001.qtn";
  // The fixed seed repeats the same damage on each run, so a failing round can be found again.
  std::mt19937 rng(20261213);
  int opened = 0, refused = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> damaged = bytes;
    int changes = 1 + static_cast<int>(rng() % 4);
    for (int c = 0; c < changes; ++c) {
      size_t at = rng() % damaged.size();
      damaged[at] = static_cast<uint8_t>(rng());
    }
    // Every fifth round is also cut short, possibly down to an empty file.
    if (round % 5 == 0) damaged.resize(rng() % damaged.size());
    WriteAll(path, damaged);
    std::unique_ptr<PKLayer> l(OpenLayerFile(KxFilePath(path.c_str()), &page));
    if (l) {
      ++opened;
      // A layer may open without an image, but an image must match the depth the layer reports.
      if (l->GetImage()) { EXPECT_EQ(l->GetImage()->GetBitCount(), l->GetBitDepth()); }
    } else {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(opened, 0);  // damage in names and colours still reads
}
