/*
 * Keeps the shared record of selection settings and moves it to and from a preference file.
 * Reading and writing walk the same field table, so a new setting needs one row there to be saved
 * and loaded in the same place.
 */
#include "PKSelectParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKToolSettingsFiles.h"

namespace PKTOOL {

namespace {

// The selection keys in file order; a missing shrink type is a plain selection, the
// flood part keeps what it could read.
constexpr PKParamField<PKSelectParam> kSelectFields[] = {
    {"SelectLock", &PKSelectParam::selectionLock},
    {nullptr, PKGroupOf(kRatioFields<PKSelectParam>)},
    {"SelectEffPowerUse", &PKSelectParam::effectPowerOn},
    {"SelectEffPower", &PKSelectParam::effectPower},
    {"SelectShrinkType", &PKSelectParam::selectionMode, 0, PKMissing::kDefault},
    {"EnableRotate", &PKSelectParam::enableRotate},
    {"AngleLock", &PKSelectParam::angleLock},
    {nullptr, &PKPartOf<&PKSelectParam::flood>, 0, PKMissing::kKeeps},
};

}  // namespace

PKSelectParam::PKSelectParam(int kind) {
  m_toolKind = kind;
  m_flags = kFlagSelectionModes;
}

void PKSelectParam::Copy(const PKSelectParam& source) {
  if (&source == this) return;
  PKSelectValues::operator=(source);
  // The flood settings lie outside PKSelectValues, so the assignment above misses them and they
  // need their own call.
  flood.Copy(source.flood);
  CopyFrom(source);
}

// Restores the defaults by assigning a fresh value block; the tool kind and the flags set by the
// constructor stay.
void PKSelectParam::Reset() {
  PKSelectValues::operator=(PKSelectValues{});
  flood.Reset();
}

int PKSelectParam::ReadValues(KxPreferenceFile& file) {
  return PKReadParamFields(file, *this, kSelectFields) ? 1 : 0;
}

void PKSelectParam::WriteValues(KxPreferenceFile& file) { PKWriteParamFields(file, *this, kSelectFields); }

}  // namespace PKTOOL
