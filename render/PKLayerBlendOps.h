// The blend operations through which the block walkers draw one piece of an 8-bit layer
// image into a page image: one per destination (colour or grey), resolution step and plain
// or over-mask form. This class forwards each to the 8-bit ink-density kernel of the same
// name; a layer kind whose 8-bit image means something else (threshold or dither display)
// derives from it and substitutes other kernels. Called once per piece, never per pixel.
//
// Arguments are those of the kernels (BlendRgb32.h, BlendGray16.h): rectangle in source
// pixels, destination, [mask,] source, destination stride, [mask stride,] source stride,
// main colour word, and for the magnifying forms the factor n (2, 4 or 8).
#pragma once

#include <win32/base.h>

#include <cstdint>

namespace PKTOOL {

class PKLayerBlendOps {
public:
  using Magnify = void(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride,
                       int srcStride, uint32_t colour, int n);
  using Reduce = void(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride,
                      int srcStride, uint32_t colour);
  using MagnifyOverMask = void(const RECT& rc, uint8_t* dst, const uint8_t* mask,
                               const uint8_t* src, int dstStride, int maskStride, int srcStride,
                               uint32_t colour, int n);
  using ReduceOverMask = void(const RECT& rc, uint8_t* dst, const uint8_t* mask,
                              const uint8_t* src, int dstStride, int maskStride, int srcStride,
                              uint32_t colour);

  virtual ~PKLayerBlendOps();

  // Colour page image.
  virtual Magnify Blend8BitToRgb32Magnify;
  virtual Reduce Blend8BitToRgb32Same;
  virtual Reduce Blend8BitToRgb32Half;
  virtual Reduce Blend8BitToRgb32Quarter;
  virtual Reduce Blend8BitToRgb32Eighth;
  virtual Reduce Blend8BitToRgb32Sixteenth;
  virtual Reduce Blend8BitToRgb32ThirtySecond;
  virtual MagnifyOverMask Blend8BitToRgb32MagnifyOverMask;
  virtual ReduceOverMask Blend8BitToRgb32SameOverMask;
  virtual ReduceOverMask Blend8BitToRgb32HalfOverMask;
  virtual ReduceOverMask Blend8BitToRgb32QuarterOverMask;
  virtual ReduceOverMask Blend8BitToRgb32EighthOverMask;
  virtual ReduceOverMask Blend8BitToRgb32SixteenthOverMask;
  virtual ReduceOverMask Blend8BitToRgb32ThirtySecondOverMask;
  // Grey page image.
  virtual Magnify Blend8BitToGray16Magnify;
  virtual Reduce Blend8BitToGray16Same;
  virtual Reduce Blend8BitToGray16Half;
  virtual Reduce Blend8BitToGray16Quarter;
  virtual Reduce Blend8BitToGray16Eighth;
  virtual Reduce Blend8BitToGray16Sixteenth;
  virtual Reduce Blend8BitToGray16ThirtySecond;
  virtual MagnifyOverMask Blend8BitToGray16MagnifyOverMask;
  virtual ReduceOverMask Blend8BitToGray16SameOverMask;
  virtual ReduceOverMask Blend8BitToGray16HalfOverMask;
  virtual ReduceOverMask Blend8BitToGray16QuarterOverMask;
  virtual ReduceOverMask Blend8BitToGray16EighthOverMask;
  virtual ReduceOverMask Blend8BitToGray16SixteenthOverMask;
  virtual ReduceOverMask Blend8BitToGray16ThirtySecondOverMask;

  // The operations a layer of `typeCode` draws through: those registered for the code, else
  // the shared plain set. Registered objects are not owned and must outlive their use; null
  // removes a registration. The raster V3 layer is not registered here: its operations
  // depend on each layer's settings (PKRasterV3BlendOps).
  static void Register(uint32_t typeCode, PKLayerBlendOps* ops);
  static PKLayerBlendOps& ForType(uint32_t typeCode);
};

}  // namespace PKTOOL
