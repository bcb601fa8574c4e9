/*
 * Holds the interface's out-of-line virtual destructor, through which implementations can be
 * deleted.
 */
#include "PKTransformFrame.h"

namespace PKTOOL {

PKTransformFrame::~PKTransformFrame() = default;

}  // namespace PKTOOL
