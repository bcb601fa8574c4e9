#include "PKRasterV3BlendOps.h"

#include "BlendGray16.h"
#include "BlendRgb32.h"

namespace PKTOOL {

// Method 1 appends the threshold to the density kernel's arguments, method 2 takes the
// dither kernel with the same arguments; every other method keeps the density kernel.
#define PK_V3_MAGNIFY(Dst, Step)                                                               \
  void PKRasterV3BlendOps::Blend8BitTo##Dst##Step(const RECT& rc, uint8_t* dst,               \
                                                  const uint8_t* src, int ds, int ss,          \
                                                  uint32_t colour, int n) {                    \
    if (m_method == 1) PKTOOL::Blend8BitThresholdTo##Dst##Step(rc, dst, src, ds, ss, colour, n, m_threshold); \
    else if (m_method == 2) PKTOOL::Blend8BitDitherTo##Dst##Step(rc, dst, src, ds, ss, colour, n); \
    else PKTOOL::Blend8BitTo##Dst##Step(rc, dst, src, ds, ss, colour, n);                       \
  }
#define PK_V3_REDUCE(Dst, Step)                                                                \
  void PKRasterV3BlendOps::Blend8BitTo##Dst##Step(const RECT& rc, uint8_t* dst,               \
                                                  const uint8_t* src, int ds, int ss,          \
                                                  uint32_t colour) {                           \
    if (m_method == 1) PKTOOL::Blend8BitThresholdTo##Dst##Step(rc, dst, src, ds, ss, colour, m_threshold); \
    else if (m_method == 2) PKTOOL::Blend8BitDitherTo##Dst##Step(rc, dst, src, ds, ss, colour); \
    else PKTOOL::Blend8BitTo##Dst##Step(rc, dst, src, ds, ss, colour);                          \
  }
#define PK_V3_MAGNIFY_MASK(Dst, Step)                                                          \
  void PKRasterV3BlendOps::Blend8BitTo##Dst##Step(const RECT& rc, uint8_t* dst,               \
                                                  const uint8_t* mask, const uint8_t* src,     \
                                                  int ds, int ms, int ss, uint32_t colour,     \
                                                  int n) {                                     \
    if (m_method == 1) PKTOOL::Blend8BitThresholdTo##Dst##Step(rc, dst, mask, src, ds, ms, ss, colour, n, m_threshold); \
    else if (m_method == 2) PKTOOL::Blend8BitDitherTo##Dst##Step(rc, dst, mask, src, ds, ms, ss, colour, n); \
    else PKTOOL::Blend8BitTo##Dst##Step(rc, dst, mask, src, ds, ms, ss, colour, n);             \
  }
#define PK_V3_REDUCE_MASK(Dst, Step)                                                           \
  void PKRasterV3BlendOps::Blend8BitTo##Dst##Step(const RECT& rc, uint8_t* dst,               \
                                                  const uint8_t* mask, const uint8_t* src,     \
                                                  int ds, int ms, int ss, uint32_t colour) {   \
    if (m_method == 1) PKTOOL::Blend8BitThresholdTo##Dst##Step(rc, dst, mask, src, ds, ms, ss, colour, m_threshold); \
    else if (m_method == 2) PKTOOL::Blend8BitDitherTo##Dst##Step(rc, dst, mask, src, ds, ms, ss, colour); \
    else PKTOOL::Blend8BitTo##Dst##Step(rc, dst, mask, src, ds, ms, ss, colour);                \
  }
#define PK_V3_ALL(Dst)                         \
  PK_V3_MAGNIFY(Dst, Magnify)                  \
  PK_V3_REDUCE(Dst, Same)                      \
  PK_V3_REDUCE(Dst, Half)                      \
  PK_V3_REDUCE(Dst, Quarter)                   \
  PK_V3_REDUCE(Dst, Eighth)                    \
  PK_V3_REDUCE(Dst, Sixteenth)                 \
  PK_V3_REDUCE(Dst, ThirtySecond)              \
  PK_V3_MAGNIFY_MASK(Dst, MagnifyOverMask)     \
  PK_V3_REDUCE_MASK(Dst, SameOverMask)         \
  PK_V3_REDUCE_MASK(Dst, HalfOverMask)         \
  PK_V3_REDUCE_MASK(Dst, QuarterOverMask)      \
  PK_V3_REDUCE_MASK(Dst, EighthOverMask)       \
  PK_V3_REDUCE_MASK(Dst, SixteenthOverMask)    \
  PK_V3_REDUCE_MASK(Dst, ThirtySecondOverMask)

PK_V3_ALL(Rgb32)
PK_V3_ALL(Gray16)

#undef PK_V3_ALL
#undef PK_V3_REDUCE_MASK
#undef PK_V3_MAGNIFY_MASK
#undef PK_V3_REDUCE
#undef PK_V3_MAGNIFY

}  // namespace PKTOOL
