/*
 * Gives the abstract interface its out-of-line virtual destructor.
 */
#include "PKSelectVectorEngine.h"

namespace PKTOOL {

PKSelectVectorEngine::~PKSelectVectorEngine() = default;

}  // namespace PKTOOL
