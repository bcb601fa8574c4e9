// The recorded conversion of a picture into line and tone layers: the
// picture's placement (the image import's transform and adjustment slots)
// followed by the conversion's settings in one section. A new record starts
// from the program's current conversion settings. Both the image-to-layers
// import of the File menu and the filter of the same name record it.
#pragma once

#include <cstdint>

#include "PK2DRXInfo.h"
#include "PKCommandSettingsDataImport.h"

namespace PKTOOL {

class PKCommandSettingsData2DRX : public PKCommandSettingsDataImport {
public:
  // At most this many entries of each value list are stored, whatever its count.
  static constexpr int kStoredListEntries = 11;

  PKCommandSettingsData2DRX();

  int NeedsDialog() override { return 0; }
  // Two or three lines by the layers type (resolution, output use, shading).
  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  // The base, every setting and the three lists whole; never the layer list.
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  // The resolution index and the gradation link are read only when the
  // section holds them (older records end before them).
  void Serialize(KxArchive& ar) override;

  // The conversion settings; its layer list holds the layers made while a
  // conversion runs and is never stored.
  PK2DRXInfo info;
};

}  // namespace PKTOOL
