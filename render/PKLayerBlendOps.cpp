#include "PKLayerBlendOps.h"

#include "BlendGray16.h"
#include "BlendRgb32.h"

#include <map>

namespace PKTOOL {

PKLayerBlendOps::~PKLayerBlendOps() = default;

// Each operation hands its arguments unchanged to the kernel of its own name.
#define PK_FORWARD_MAGNIFY(name)                                                             \
  void PKLayerBlendOps::name(const RECT& rc, uint8_t* dst, const uint8_t* src, int ds,     \
                             int ss, uint32_t colour, int n) {                             \
    PKTOOL::name(rc, dst, src, ds, ss, colour, n);                                          \
  }
#define PK_FORWARD_REDUCE(name)                                                              \
  void PKLayerBlendOps::name(const RECT& rc, uint8_t* dst, const uint8_t* src, int ds,     \
                             int ss, uint32_t colour) {                                    \
    PKTOOL::name(rc, dst, src, ds, ss, colour);                                             \
  }
#define PK_FORWARD_MAGNIFY_MASK(name)                                                        \
  void PKLayerBlendOps::name(const RECT& rc, uint8_t* dst, const uint8_t* mask,            \
                             const uint8_t* src, int ds, int ms, int ss, uint32_t colour,  \
                             int n) {                                                      \
    PKTOOL::name(rc, dst, mask, src, ds, ms, ss, colour, n);                                \
  }
#define PK_FORWARD_REDUCE_MASK(name)                                                         \
  void PKLayerBlendOps::name(const RECT& rc, uint8_t* dst, const uint8_t* mask,            \
                             const uint8_t* src, int ds, int ms, int ss, uint32_t colour) { \
    PKTOOL::name(rc, dst, mask, src, ds, ms, ss, colour);                                   \
  }
#define PK_FORWARD_ALL(Dst)                                        \
  PK_FORWARD_MAGNIFY(Blend8BitTo##Dst##Magnify)                    \
  PK_FORWARD_REDUCE(Blend8BitTo##Dst##Same)                        \
  PK_FORWARD_REDUCE(Blend8BitTo##Dst##Half)                        \
  PK_FORWARD_REDUCE(Blend8BitTo##Dst##Quarter)                     \
  PK_FORWARD_REDUCE(Blend8BitTo##Dst##Eighth)                      \
  PK_FORWARD_REDUCE(Blend8BitTo##Dst##Sixteenth)                   \
  PK_FORWARD_REDUCE(Blend8BitTo##Dst##ThirtySecond)                \
  PK_FORWARD_MAGNIFY_MASK(Blend8BitTo##Dst##MagnifyOverMask)       \
  PK_FORWARD_REDUCE_MASK(Blend8BitTo##Dst##SameOverMask)           \
  PK_FORWARD_REDUCE_MASK(Blend8BitTo##Dst##HalfOverMask)           \
  PK_FORWARD_REDUCE_MASK(Blend8BitTo##Dst##QuarterOverMask)        \
  PK_FORWARD_REDUCE_MASK(Blend8BitTo##Dst##EighthOverMask)         \
  PK_FORWARD_REDUCE_MASK(Blend8BitTo##Dst##SixteenthOverMask)      \
  PK_FORWARD_REDUCE_MASK(Blend8BitTo##Dst##ThirtySecondOverMask)

PK_FORWARD_ALL(Rgb32)
PK_FORWARD_ALL(Gray16)

#undef PK_FORWARD_ALL
#undef PK_FORWARD_REDUCE_MASK
#undef PK_FORWARD_MAGNIFY_MASK
#undef PK_FORWARD_REDUCE
#undef PK_FORWARD_MAGNIFY

namespace {

std::map<uint32_t, PKLayerBlendOps*>& registry() {
  static std::map<uint32_t, PKLayerBlendOps*> byType;
  return byType;
}

}  // namespace

void PKLayerBlendOps::Register(uint32_t typeCode, PKLayerBlendOps* ops) {
  if (ops) registry()[typeCode] = ops;
  else registry().erase(typeCode);
}

PKLayerBlendOps& PKLayerBlendOps::ForType(uint32_t typeCode) {
  static PKLayerBlendOps plain;
  const auto it = registry().find(typeCode);
  return it != registry().end() ? *it->second : plain;
}

}  // namespace PKTOOL
