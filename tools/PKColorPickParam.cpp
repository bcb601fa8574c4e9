/*
 * Ties the colour-pick settings to their preference keys in one table, which the macro at the end
 * expands over, while Copy carries the same values across by hand.
 */
#include "PKColorPickParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

namespace {

constexpr PKParamField<PKColorPickParam> kColorPickFields[] = {
    {"ColorPickAllLayer", &PKColorPickParam::allLayers, 1},
    {"ColorPickArea", &PKColorPickParam::area},
    {"ColorPickUseRound", &PKColorPickParam::roundOn},
    {"ColorPickRound", &PKColorPickParam::round},
    {"ColorPickGetTone", &PKColorPickParam::pickTone},
    {"ColorPickGetColor", &PKColorPickParam::pickColor},
};

}  // namespace

PKColorPickParam::PKColorPickParam() { m_toolKind = kToolKindColorPick; }

// Names each field itself, so a setting added to the table needs a line here too.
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

PK_PARAM_RECORD_FIELD_LOOPS(PKColorPickParam, kColorPickFields)

}  // namespace PKTOOL
