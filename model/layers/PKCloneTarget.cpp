/*
 * Holds just the out-of-line defaulted destructor of an otherwise pure interface.
 */
#include "PKCloneTarget.h"

namespace PKTOOL {

PKCloneTarget::~PKCloneTarget() = default;

}  // namespace PKTOOL
