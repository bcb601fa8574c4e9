/*
 * Generates a forwarding method for each 8-bit ink-density kernel of KernelList.def, and keeps a
 * map from layer type code to the operations object that ForType hands out.
 */
#include "PKLayerBlendOps.h"

#include "KernelList.h"

#include <map>

namespace PKTOOL {

PKLayerBlendOps::~PKLayerBlendOps() = default;

// Each operation hands its arguments unchanged to the kernel of its own name.
#define PK_KERNEL(Dst, Src, Step, Mask, Args)                                       \
  PK_KDENSITY(Src, void PKLayerBlendOps::PK_KNAME(Dst, Src, Step, Mask)(          \
                       PK_KPARAMS(Mask, Args)) {                                  \
    PKTOOL::PK_KNAME(Dst, Src, Step, Mask)(PK_KNAMES(Mask, Args));                \
  })
#include "KernelList.def"

namespace {

// The map is built on first use, so a registration made during another file's static
// initialisation finds it ready.
std::map<uint32_t, PKLayerBlendOps*>& registry() {
  static std::map<uint32_t, PKLayerBlendOps*> byType;
  return byType;
}

}  // namespace

void PKLayerBlendOps::Register(uint32_t typeCode, PKLayerBlendOps* ops) {
  // A second registration for the same code replaces the first.
  if (ops) registry()[typeCode] = ops;
  else registry().erase(typeCode);
}

PKLayerBlendOps& PKLayerBlendOps::ForType(uint32_t typeCode) {
  static PKLayerBlendOps plain;
  const auto it = registry().find(typeCode);
  return it != registry().end() ? *it->second : plain;
}

}  // namespace PKTOOL
