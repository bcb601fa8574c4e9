// The PSD reader of the PSD import: header, resources, layer records and the
// channels of every kept layer (or the merged image) into working images.
#include <memory>
#include <string>

#include "FuzzSeeds.h"
#include "PsdBuilder.h"
#include "FuzzSupport.h"
#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "PKPSDFile.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/f.psd";
  pkfuzz::WriteFile(path, data, size);
  try {
    PKPSDFile file;
    KxArchiveFile ar(10, 512000);
    ar.FileOpen(KxFilePath(path.c_str()), 1, 1, 3, 0);
    file.ReadHeader(ar);
    if (!file.IsSupported()) return 0;
    file.ReadLayerAndMaskInfo(ar);
    // Images the size of a whole page are fine for the program but slow here.
    if (int64_t(file.m_rows) * file.m_columns > (1 << 20)) return 0;
    if (file.m_layers.empty()) {
      PKPSDFile::LayerRecord merged;
      merged.bottom = file.m_rows, merged.right = file.m_columns;
      merged.channelCount = file.m_colorMode == PKPSDFile::kModeRGB ? 3 : 1;
      for (int c = 0; c < merged.channelCount; ++c) merged.channels[c].id = int16_t(c);
      file.m_layers.push_back(merged);
      file.m_mergedOnly = 1;
    }
    for (int i = 0; i < int(file.m_layers.size()) && i < 8; ++i) {
      const auto& l = file.m_layers[size_t(i)];
      if (int64_t(l.right - l.left) * (l.bottom - l.top) > (1 << 20)) continue;
      KxVOffscreen::DeleteOffscreen(file.MakeWorkingImage(ar, i, file.WorkingDepth()));
    }
  } catch (const KxException&) {
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

// Photoshop files: layered RGB with a group, masks and every channel
// encoding; greyscale at 16 bits; a flat RGB file and a bitmap one.
void PsdSeeds() {
  using namespace psdtest;
  File layered;
  Layer a, group, end, masked;
  a.top = 1, a.left = 1, a.bottom = 3, a.right = 3, a.name = "a";
  a.channels = {{-1, Rle(Fill(2, 2, 200), 2)}, {0, Raw(Fill(2, 2, 9))}, {1, Zip(Fill(2, 2, 8), 2, 0)},
                {2, Zip(Fill(2, 2, 7), 2, 1)}};
  end = group = a;
  end.blocks = Section(3);
  group.blocks = Section(2);
  group.name = "group";
  masked = a;
  Writer mask;
  mask.u32(0), mask.u32(0), mask.u32(1), mask.u32(1), mask.u32(0), mask.u32(0), mask.u32(0);
  masked.mask = mask.b;
  masked.channels.push_back({-2, Raw(Fill(1, 1, 5))});
  masked.blocks = Unicode(u"masked");
  layered.layers = {end, a, masked, group};
  Seed("fuzz_psd", "layered", Build(layered));
  File grey;
  grey.mode = 1, grey.channels = 1, grey.depth = 16;
  Layer g;
  g.bottom = g.right = 4, g.name = "g";
  g.channels = {{0, Zip(Fill(4, 8, 100), 8, 1, 2)}};
  grey.layers = {g};
  Seed("fuzz_psd", "grey16", Build(grey));
  File flat;
  flat.channels = 4;
  flat.merged = Rle(Fill(16, 4, 3), 4);
  Seed("fuzz_psd", "flat", Build(flat));
  File bits;
  bits.mode = 0, bits.depth = 1, bits.channels = 1;
  bits.merged = Raw(Fill(4, 1, 0xA5));
  Seed("fuzz_psd", "bitmap", Build(bits));
}

}  // namespace

PK_FUZZ_SEEDS(PsdSeeds)
