/*
 * Monochrome mode overrides the choice; in RGB, a choice other than 1 or 2 gives the layer's
 * colour.
 */
#include "PKOutputDetails.h"

namespace PKTOOL {

uint32_t OutputClassColor(const PKOutputDetails& details, int32_t choice, uint32_t layerColor) {
  if (details.Color != 2) return kOutputColorBlack;
  switch (choice) {
    case 1: return kOutputColorCyan;
    case 2: return kOutputColorBlack;
    default: return layerColor;
  }
}

}  // namespace PKTOOL
