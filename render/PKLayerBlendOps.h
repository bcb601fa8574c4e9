// The blend operations through which the block walkers draw one piece of an 8-bit layer
// image into a page image: one per destination (colour or grey), resolution step and plain
// or over-mask form. This class forwards each to the 8-bit ink-density kernel of the same
// name; a layer kind whose 8-bit image means something else (threshold or dither display)
// derives from it and substitutes other kernels. Called once per piece, never per pixel.
//
// Arguments are those of the kernels (BlendRgb32.h, BlendGray16.h): rectangle in source
// pixels, destination, [mask,] source, destination stride, [mask stride,] source stride,
// main colour word, and for the magnifying forms the factor f (2, 4 or 8).
#pragma once

#include "KernelForms.h"

#include <win32/base.h>

#include <cstdint>

namespace PKTOOL {

class PKLayerBlendOps {
public:
  virtual ~PKLayerBlendOps();

  // One virtual operation for each 8-bit ink-density kernel of KernelList.def, named and
  // typed like it, e.g. Blend8BitToRgb32Same, Blend8BitToGray16MagnifyOverMask.
#define PK_KERNEL(Dst, Src, Step, Mask, Args) \
  PK_KDENSITY(Src, virtual void PK_KNAME(Dst, Src, Step, Mask)(PK_KPARAMS(Mask, Args));)
#include "KernelList.def"

  // Whether a destination row comes out the same whether drawn alone or with its neighbours
  // in one call (false where a reduced cell depends on the rows left, as ordered dither's do).
  virtual bool RowsIndependent() const { return true; }
  // Whether every operation is the ink-density kernel of its name (a reduced cell is its
  // mean), so that reduced levels of the image serve it.
  virtual bool ReducesByDensity() const { return true; }

  // The operations a layer of `typeCode` draws through: those registered for the code, else
  // the shared plain set. Registered objects are not owned and must outlive their use; null
  // removes a registration. The raster V3 layer is not registered here: its operations
  // depend on each layer's settings (PKRasterV3BlendOps).
  static void Register(uint32_t typeCode, PKLayerBlendOps* ops);
  static PKLayerBlendOps& ForType(uint32_t typeCode);
};

}  // namespace PKTOOL
