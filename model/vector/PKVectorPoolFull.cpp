/*
 * Builds the full-pool exception by handing its code and alert to KxException.
 */
#include "PKVectorPoolFull.h"

#include "kxErrorCodes.h"

namespace PKTOOL {

PKVectorPoolFull::PKVectorPoolFull() : KxException(KXERR_VECTOR_DATA, kVectorCapacityAlert) {}

PKVectorPoolFull::~PKVectorPoolFull() = default;

}  // namespace PKTOOL
