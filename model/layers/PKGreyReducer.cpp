/*
 * Gives the abstract interface's defaulted virtual destructor its single out-of-line definition.
 */
#include "PKGreyReducer.h"

namespace PKTOOL {

PKGreyReducer::~PKGreyReducer() = default;

}  // namespace PKTOOL
