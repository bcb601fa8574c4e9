// What a page saves in place of a layer file that was missing when it was
// opened. The page keeps the layer's entry (its kind and file name, in its
// place among the layers) so that nothing more is lost, and names no file
// that is not there: under the entry's name the save puts this small file of
// its own kind ('PKMS') holding the entry's type. Opening the page again says
// the layer is missing, as the first open did; the layer's own file put back
// under that name takes the layer's place again.
//
// File: u32 kind 'PKMS', u16 version, u32 product word (PKDocument's header),
// then u32 the layer type code of the entry.
#pragma once

#include <cstdint>

#include "PKDocument.h"

class KxFilePath;

namespace PKTOOL {

class PKMissingLayerFile : public PKDocument {
public:
  static constexpr uint32_t kKind = 0x504B4D53u;  // 'PKMS'
  static constexpr uint16_t kVersion = 0x0100;

  explicit PKMissingLayerFile(uint32_t layerType = 0);
  ~PKMissingLayerFile() override;

  void Serialize(KxArchive& ar) override;
  uint32_t GetLayerType() const { return m_layerType; }

  // Whether the file is one of these (its first four bytes are the kind);
  // never throws.
  static bool IsMissingLayerFile(const KxFilePath& path);

private:
  uint32_t m_layerType;
};

}  // namespace PKTOOL
