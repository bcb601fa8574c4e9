// The recorded settings of the frame-ruler edits, each in one archive
// section after the record header, fields in the order declared.
// Division: edge mode (0 along the page edges, 1 along the frames' own), the
// two direction boxes and the two counts (1 for a box that is off).
// Expansion: edge mode and the sides left, right, up, down.
// Border: width, double-line gap and the double-line flag.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataRulerFrameLineSeparate : public PKCommandSettingsDataBase {
public:
  // The counts start from the remembered ones.
  PKCommandSettingsDataRulerFrameLineSeparate();
  int NeedsDialog() override { return 0; }
  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t edgeMode = 0, firstOn = 1, secondOn = 1, firstCount = 2, secondCount = 2;
};

class PKCommandSettingsDataRulerFrameLineExpand : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 2; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t edgeMode = 0, left = 0, right = 0, up = 0, down = 0;
};

class PKCommandSettingsDataRulerFrameLineWidth : public PKCommandSettingsDataBase {
public:
  // Width and gap from the frame-line preferences at the page's standard resolution.
  PKCommandSettingsDataRulerFrameLineWidth();
  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return doubleLine ? 2 : 1; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  KxLength width, gap;
  int32_t doubleLine = 0;
};

}  // namespace PKTOOL
