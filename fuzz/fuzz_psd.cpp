// The PSD reader of the PSD import: header, resources, layer records and the
// channels of every kept layer (or the merged image) into working images.
#include <memory>
#include <string>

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
