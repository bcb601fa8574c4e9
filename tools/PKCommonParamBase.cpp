/*
 * Defines the record parts' virtual destructor out of line, in one place.
 */
#include "PKCommonParamBase.h"

namespace PKTOOL {

PKCommonParamBase::~PKCommonParamBase() = default;

}  // namespace PKTOOL
