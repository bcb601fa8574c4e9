#include "PKColorPickParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

PKColorPickParam::PKColorPickParam() { m_toolKind = kToolKindColorPick; }

void PKColorPickParam::Copy(const PKColorPickParam& source) {
  if (&source == this) return;
  allLayers = source.allLayers;
  area = source.area;
  pickTone = source.pickTone;
  pickColor = source.pickColor;
  roundOn = source.roundOn;
  round = source.round;
  CopyFrom(source);
}

void PKColorPickParam::Reset() {
  allLayers = 1;
  area = pickTone = pickColor = roundOn = 0;
  round = 0.0;
}

int PKColorPickParam::ReadValues(KxPreferenceFile& file) {
  return ReadParamInt(file, "ColorPickAllLayer", allLayers) && ReadParamInt(file, "ColorPickArea", area) &&
                 ReadParamInt(file, "ColorPickUseRound", roundOn) && ReadParamDouble(file, "ColorPickRound", round) &&
                 ReadParamInt(file, "ColorPickGetTone", pickTone) && ReadParamInt(file, "ColorPickGetColor", pickColor)
             ? 1
             : 0;
}

void PKColorPickParam::WriteValues(KxPreferenceFile& file) {
  try {
    WriteParamInt(file, "ColorPickAllLayer", allLayers);
    WriteParamInt(file, "ColorPickArea", area);
    WriteParamInt(file, "ColorPickUseRound", roundOn);
    WriteParamDouble(file, "ColorPickRound", round);
    WriteParamInt(file, "ColorPickGetTone", pickTone);
    WriteParamInt(file, "ColorPickGetColor", pickColor);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
