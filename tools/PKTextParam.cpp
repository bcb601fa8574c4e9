#include "PKTextParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

PKTextParam::PKTextParam() { m_toolKind = kToolKindText; }

void PKTextParam::Copy(const PKTextParam& source) {
  if (&source == this) return;
  textFolder = source.textFolder;
  CopyFrom(source);
}

void PKTextParam::Reset() { textFolder = 0; }

int PKTextParam::ReadValues(KxPreferenceFile& file) { return ReadParamInt(file, "TextFolder", textFolder) ? 1 : 0; }

void PKTextParam::WriteValues(KxPreferenceFile& file) {
  try {
    WriteParamInt(file, "TextFolder", textFolder);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
