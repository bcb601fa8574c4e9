#include "PKFillParam.h"

#include "PKToolKinds.h"

namespace PKTOOL {

PKFillParam::PKFillParam() : flood(PKFloodParam::kCloseGap), color(0) { m_toolKind = kToolKindFill; }

void PKFillParam::Copy(const PKFillParam& source) {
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
  // Neither part can fail the record: a part keeps what it read.
  flood.Read(file);
  color.Read(file);
  return 1;
}

void PKFillParam::WriteValues(KxPreferenceFile& file) {
  flood.Write(file);
  color.Write(file);
}

}  // namespace PKTOOL
