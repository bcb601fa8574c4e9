// What the colour settings dialog asks of the palettes around it: the colour
// palette takes the chosen colour set as its current one (and refreshes
// itself), and the layer palette keeps the dialog's channel axis between
// openings while the program runs.
#pragma once

namespace PKTOOL {

class PKColorSettingsHost {
public:
  // 200 to 205; anything else makes the dialog start on the hue axis.
  virtual int GetColorDialogAxis() const = 0;
  virtual void SetColorDialogAxis(int axis) = 0;
  // index -1: no current set.
  virtual void SetCurrentColorSet(int index) = 0;

protected:
  ~PKColorSettingsHost() = default;
};

}  // namespace PKTOOL
