// The arguments of a composition into a raster layer packed in one record,
// as commands queue them: the layers (not owned; the last entry is drawn
// topmost), how many of them to use, the target depth (1, 2, 8, 16 or 32),
// the target resolution (dpi), the new image's name and the force-visible flag.
#pragma once

#include "KxString.h"
#include "KxTArray.h"

namespace PKTOOL {

class PKLayer;

struct PKComposeRecord {
  KxTArray<PKLayer*> layers;
  int count = 0;
  int depth = 8;
  double resolution = 600.0;
  KxString name;
  int forceVisible = 0;
};

}  // namespace PKTOOL
