/*
 * Defines the recorder's virtual destructor; the edit steps belong to derived classes.
 */
#include "PKRasterEditRecorder.h"

namespace PKTOOL {

PKRasterEditRecorder::~PKRasterEditRecorder() = default;

}  // namespace PKTOOL
