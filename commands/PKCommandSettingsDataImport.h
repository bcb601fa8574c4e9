// The recorded image imports. The placement of an imported picture is a free
// transform, so the import records are transform records; they add the
// picture's conversion: the eight adjustment slots of the placement job, each
// with its mode word, stored and returned unchanged. The image-file record
// adds the import dialog's seven words and the page's base resolution; the
// Photoshop record adds whether a Photoshop placement recorded it.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataTransform.h"
#include "PKImageTransformer.h"
#include "PKLayerTypes.h"
#include "PKPixelFilter.h"

namespace PKTOOL {

class PKCommandSettingsDataImport : public PKCommandSettingsDataTransform {
public:
  enum { kSlots = 8 };
  PKCommandSettingsDataImport();

  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  // The slots of a placement job, and back into one.
  void TakeSlots(const PKImageTransformer& job);
  void GetSlot(int index, int& mode, _ADJUSTPARAM& params) const;

  int32_t modes[kSlots] = {};
  _ADJUSTPARAM slots[kSlots];
};

class PKCommandSettingsDataImportImageFile : public PKCommandSettingsDataImport {
public:
  static constexpr int32_t kDefaultBaseResolution = 600;
  // The import words start from the program's import defaults.
  PKCommandSettingsDataImportImageFile();

  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 4; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  // The seven import words in the placement job's order, and from it.
  void GetWords(_IMPORTSETTINGS& out) const;
  void SetWords(const _IMPORTSETTINGS& words);

  int32_t layerKind = kUiKindRasterV3;
  int32_t resolution = 600;
  int32_t bitCount = 2;
  int32_t draft = 0;
  uint32_t monoTraceType = 100;
  int32_t threshold = 127;
  int32_t whiteTransparent = 1;
  int32_t baseResolution = kDefaultBaseResolution;
};

class PKCommandSettingsDataImportPSD : public PKCommandSettingsDataImportImageFile {
public:
  // Lines only for a step a Photoshop placement recorded.
  int GetLineCount() override { return recorded ? 4 : 0; }
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t recorded = 0;
};

}  // namespace PKTOOL
