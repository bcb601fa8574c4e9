/*
 * Gives the recorder interface its out-of-line destructor, which every derived recorder's
 * destructor calls.
 */
#include "PKLayerChangeRecorder.h"

namespace PKTOOL {

PKLayerChangeRecorder::~PKLayerChangeRecorder() = default;

}  // namespace PKTOOL
