#include "PKViewParam.h"

namespace PKTOOL {

void PKViewParam::Copy(const PKViewParam& source) {
  if (&source == this) return;
  value = source.value;
  CopyFrom(source);
}

}  // namespace PKTOOL
