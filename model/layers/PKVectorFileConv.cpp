/*
 * Asks the registry's maker for a new converter, and answers null without one.
 */
#include "PKVectorFileConv.h"

#include "PKServices.h"

namespace PKTOOL {

PKVectorFileConv::~PKVectorFileConv() = default;

PKVectorFileConv* PKVectorFileConv::Create() {
  PKVectorFileConv* (*make)() = pkServices().makeVectorFileConv;
  return make ? make() : nullptr;
}

}  // namespace PKTOOL
