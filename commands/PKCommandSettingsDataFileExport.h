// The recorded image export: the export dialog's values (the output block the
// application keeps as its write settings), so that a replayed export writes
// with the same resolution, zoom and output switches. The block's document
// kind, sizes, source resolution and selection are not stored: every run
// takes them from its document. Records written before the layered options
// end after the tone line type; those options then stay 0.
#pragma once

#include "PKCommandSettingsDataBase.h"
#include "PKOutputSettings.h"

namespace PKTOOL {

class PKCommandSettingsDataFileExport : public PKCommandSettingsDataBase {
public:
  // A new record takes the application's current export values.
  PKCommandSettingsDataFileExport();

  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 3; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  // Copies the stored values over block, or takes them from it.
  void ApplyTo(PKOutputSettings& block) const;
  void TakeFrom(const PKOutputSettings& block);

  PKOutputSettings values;
};

}  // namespace PKTOOL
