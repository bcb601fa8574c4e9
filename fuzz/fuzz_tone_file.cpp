// Tone files (".tne"), both the document form and the older chunked form:
// opened, then everything read on demand (pattern, thumbnail, images, icon)
// and the gradation table built from the points read.
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "PKJpegImage.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxHandle.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKTone.h"
#include "PKToneGradation.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/tone.tne";
  pkfuzz::WriteFile(path, data, size);
  PKTone tone;
  try {
    KxFilePath p(path.c_str());
    if (!tone.OnOpenDocument(p)) return 0;
  } catch (const KxException&) {
    return 0;
  }
  auto guarded = [](auto&& step) {
    try {
      step();
    } catch (const KxException&) {
    }
  };
  guarded([&] { tone.EnsureImages(); });
  guarded([&] { tone.LoadPatternData(); });
  guarded([&] { tone.LoadThumbnailData(); });
  guarded([&] {
    KxHandle icon;
    tone.ReadIconData(icon);
  });
  guarded([&] {
    KxHandle table;
    double exact = 0;
    int length = GetGradationPixelLength(tone.gradationLength, 10.0, 72, &exact);
    BuildGradationTable(table, tone.gradationRepeat, tone.gradationPoints, tone.gradationPointCount, length, exact);
  });
  tone.BuildDescription();
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Draw;
using pkfuzz::Seed;

// Tone files of each kind that carries its own data (dot screen, gradation,
// JPEG pattern, image template), saved by the tone itself, and a file of the
// older chunked form built from its layout.
void ToneSeeds() {
  const std::string jpeg = pkfuzz::Scratch() + "/pattern.jpg";
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(24);
  image->Create(kxGetVirtualMemory(), 24, 16, 600);
  Draw(image, 2);
  WriteOffscreenAsJpegFile(KxFilePath(jpeg.c_str()), 0, image, 90);
  std::vector<PKTone> tones(4);
  tones[1].kind = PKTone::kGradation;
  tones[1].gradationPointCount = 3;
  tones[1].gradationPoints[2] = {128, 64};
  tones[2].SetPatternFromFile(KxFilePath(jpeg.c_str()));
  KxVOffscreen* mask = KxVOffscreen::CreateOffscreen(1);
  mask->Create(kxGetVirtualMemory(), 24, 16, 600);
  Draw(mask, 1);
  tones[3].SetImageTemplate(image, mask);
  const char* names[] = {"dots.tne", "gradation.tne", "pattern.tne", "template.tne"};
  for (size_t i = 0; i < tones.size(); ++i) {
    const std::string path = pkfuzz::Scratch() + "/" + names[i];
    KxFilePath p(path.c_str());
    tones[i].OnSaveDocument(&p);
    Seed("fuzz_tone_file", names[i], pkfuzz::ReadFile(path));
  }
  // Chunked form, major version 8: a header chunk and a gradation chunk.
  std::vector<uint8_t> header, gradation, file;
  auto put = [](std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(header, 1), put(header, 3), put(header, 0);
  header.insert(header.end(), {'a', 0, 'o', 'l', 'd', 0});
  put(header, 2), put(header, 0), put(header, 0), put(header, 0x404E0000), put(header, 0), put(header, 1),
      put(header, 1), put(header, 1), put(header, 45), put(header, 1), put(header, 0), put(header, 0),
      put(header, 100), put(header, 0);
  put(gradation, 2);
  for (int i = 0; i < 32; ++i) put(gradation, i * 8), put(gradation, 255 - i * 8);
  put(gradation, 80), put(gradation, 0), put(gradation, 1), put(gradation, 1);
  for (int i = 0; i < 4; ++i) put(gradation, i == 1 ? 0x40140000 : i == 3 ? 0x40590000 : 0);
  put(file, 0x80000), put(file, 0), put(file, uint32_t(header.size() + gradation.size() + 16));
  put(file, 1), put(file, uint32_t(header.size()));
  file.insert(file.end(), header.begin(), header.end());
  put(file, 2), put(file, uint32_t(gradation.size()));
  file.insert(file.end(), gradation.begin(), gradation.end());
  Seed("fuzz_tone_file", "chunked.tne", file);
}

}  // namespace

PK_FUZZ_SEEDS(ToneSeeds)
