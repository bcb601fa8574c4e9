// Entry points of the tone rasteriser. This file holds their outline until the
// rasteriser's own sources take them over: nothing is drawn yet.
#include "PKTone.h"

namespace PKTOOL {

int PKTone::Draw(const PKToneDrawRecord&, PKToneWorkData*, int) { return 1; }

void PKTone::DrawPreview(KxVOffscreen*) {}

}  // namespace PKTOOL
