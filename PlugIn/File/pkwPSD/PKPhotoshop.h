// pkwPSD: layered Photoshop documents (version 1, 8 bits a channel, RGB or
// greyscale; bitmap for a flat 1-bit image). The host hands one layer per
// ExportWrite, group openings and closings included; their channels go to a
// layer-data file beside the target as they come, and ExportEnd writes the
// whole file: header, resolution resource, the layer records with names and
// group markers, the channels (PackBits) and the flat composite: the block's
// image when the host hands one (the page as a flat export shows it), else
// blank planes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxArchiveFile.h"
#include "KxFilePath.h"
#include "PKFPIObjectBase.h"

class PKPhotoshop final : public PKFPIObjectBase {
 public:
  // One layer added. Colour layers (depth 24) have four channels
  // (transparency, red, green, blue), every other layer two (transparency, grey).
  struct _LAYERINFO {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // page pixels
    int32_t opacity = 0;                               // 0 to 255
    char name[256] = {};
    uint32_t channelLengths[4] = {};  // bytes of each channel's data, compression code included
    int32_t channelCount = 0;
    int32_t differenceBlend = 0, groupStart = 0, groupEnd = 0, groupOpen = 0;
    int32_t hidden = 0;  // written with the record's hidden flag
  };

  PKPhotoshop();
  ~PKPhotoshop() override;

  int32_t ExportWrite(PKFPIParam* p) override;
  int32_t ExportEnd(PKFPIParam* p) override;
  int32_t IsBigEndian() override { return 1; }

  int GetLayerCount() const { return int(m_layers.size()); }
  const _LAYERINFO& GetLayer(int i) const { return *m_layers[size_t(i)]; }

 private:
  void AddLayer(PKFPIParam* p);
  void WriteFile(PKFPIParam* p);
  // The channels, copied from the layer-data file (which goes) to the target.
  void CopyLayerData(KxArchive& ar, uint64_t channelBytes);
  void RemoveLayerData() noexcept;

  KxArchiveFile m_layerData;   // big-endian, saving until ExportEnd
  KxFilePath m_layerDataPath;  // empty until the first layer arrives
  std::vector<std::unique_ptr<_LAYERINFO>> m_layers;
};
