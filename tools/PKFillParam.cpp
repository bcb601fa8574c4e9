/*
 * Ties flood settings and brush colour into one fill record that is copied, reset, read and
 * written as a whole. Reading and writing walk the same table, so both handle the two parts in the
 * same order.
 */
#include "PKFillParam.h"

#include "PKParamFields.h"
#include "PKToolKinds.h"

namespace PKTOOL {

namespace {

// Neither part can fail the record: a part keeps what it read.
constexpr PKParamField<PKFillParam> kFillFields[] = {
    {nullptr, &PKPartOf<&PKFillParam::flood>, 0, PKMissing::kKeeps},
    {nullptr, &PKPartOf<&PKFillParam::color>, 0, PKMissing::kKeeps},
};

}  // namespace

PKFillParam::PKFillParam() : flood(PKFloodParam::kCloseGap), color(0) { m_toolKind = kToolKindFill; }

void PKFillParam::Copy(const PKFillParam& source) {
  // Copying a record onto itself ends here, before either part is touched.
  if (&source == this) return;
  flood.Copy(source.flood);
  color.Copy(source.color);
  CopyFrom(source);
}

void PKFillParam::Reset() {
  flood.Reset();
  color.Reset();
}

int PKFillParam::ReadValues(KxPreferenceFile& file) {
  PKReadParamFields(file, *this, kFillFields);
  return 1;
}

void PKFillParam::WriteValues(KxPreferenceFile& file) { PKWriteParamFields(file, *this, kFillFields); }

}  // namespace PKTOOL
