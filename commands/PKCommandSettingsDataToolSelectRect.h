// The recorded rectangle of a rectangle or ellipse selection step: its
// corners in millimetres from the page's top-left. Incomplete while the
// rectangle is empty or reversed (unless the step clears the selection).
#pragma once

#include "PKCommandSettingsDataToolSelect.h"

namespace PKTOOL {

class PKCommandSettingsDataToolSelectRect : public PKCommandSettingsDataToolSelect {
public:
  int NeedsDialog() override;
  // The tool, the four corners, the shrink mode and, when shown, the growth.
  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;  // mm
};

}  // namespace PKTOOL
