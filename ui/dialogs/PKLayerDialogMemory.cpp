/*
 * Holds one shared set of choices, created with its defaults on first use.
 */
#include "PKLayerDialogMemory.h"

namespace PKTOOL {

PKLayerDialogMemory& pkLayerDialogMemory() {
  static PKLayerDialogMemory memory;
  return memory;
}

}  // namespace PKTOOL
