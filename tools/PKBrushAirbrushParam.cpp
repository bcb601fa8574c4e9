/*
 * One field table serves reading, writing and resetting, so a new stored value needs a row there;
 * Copy names its members by hand and needs its own line for it.
 */
#include "PKBrushAirbrushParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"

namespace PKTOOL {

namespace {

using AirbrushPart = PKBrushAirbrushParam;
constexpr PKParamField<AirbrushPart> kAirbrushFields[] = {
    {"SpraySize", &AirbrushPart::spraySize, 10.0},
    {"SpraySizeMinimum", &AirbrushPart::spraySizeMinimum, 100, PKMissing::kFails, AirbrushPart::kSprayMinimum},
    {"SprayControlParameters", &AirbrushPart::sprayControl, 0, PKMissing::kKeeps, AirbrushPart::kSprayControl},
    {"Density", &AirbrushPart::density, 4},
    {"DensityMinimum", &AirbrushPart::densityMinimum, 100, PKMissing::kFails, AirbrushPart::kDensityMinimum},
    {"DensityControlParameters", &AirbrushPart::densityControl, 0, PKMissing::kKeeps, AirbrushPart::kDensityControl},
    {"DotRandom", &AirbrushPart::dotRandom, 1},
};

}  // namespace

PKBrushAirbrushParam::PKBrushAirbrushParam(uint32_t flags) : PKCommonParamBase(flags) { Reset(); }

PK_PARAM_PART_FIELD_LOOPS(PKBrushAirbrushParam, kAirbrushFields)

void PKBrushAirbrushParam::Reset() { PKResetParamFields(*this, kAirbrushFields); }

// The source's flags are taken first and then decide the rest: a minimum or control whose bit is
// clear keeps this object's old value. With flags 0, as PKBrushParam's constructor sets them, only
// size, density and dot randomness move.
void PKBrushAirbrushParam::Copy(const PKBrushAirbrushParam& source) {
  flags = source.flags;
  spraySize = source.spraySize;
  density = source.density;
  dotRandom = source.dotRandom;
  if (flags & kSprayMinimum) spraySizeMinimum = source.spraySizeMinimum;
  if (flags & kDensityMinimum) densityMinimum = source.densityMinimum;
  if (flags & kSprayControl) sprayControl.Copy(source.sprayControl);
  if (flags & kDensityControl) densityControl.Copy(source.densityControl);
}

}  // namespace PKTOOL
