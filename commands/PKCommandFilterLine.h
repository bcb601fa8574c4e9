// The line edit and line width commands of the Filter menu. Each works on
// the current layer: on a vector layer they change the strokes, on a raster
// layer the pixels (line width there thickens or thins by a width only).
// Outside playback the dialog always runs, starting from the values of the
// last run; a recorded step runs without it unless its dialog flag is set or
// its values do not fit the layer (then the dialog starts from the step's
// values when they fit, else from the last run's). Every run that reaches
// the line engine, replays included, becomes the last run; while recording,
// each such run adds a step with the values it used.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSettingsDataFilterLineVolume;
class PKCommandSettingsDataFilterModifyLine;

class PKCommandFilterModifyLine : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFilterModifyLine;
  PKCommandFilterModifyLine();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;

  // The values of the last run, for the whole run of the program.
  static PKCommandSettingsDataFilterModifyLine& LastUsed();
};

class PKCommandFilterLineVolume : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFilterLineValume;
  PKCommandFilterLineVolume();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;

  static PKCommandSettingsDataFilterLineVolume& LastUsed();
};

}  // namespace PKTOOL
