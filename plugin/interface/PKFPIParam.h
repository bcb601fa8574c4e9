// The parameter block of the file-format plug-in interface: one block per import or export,
// zeroed by the host and filled as the comments say. Integers are 32-bit, doubles IEEE
// 64-bit, text in the system code page.
//
// Layout. The 32-bit layout of this record puts the pointers in 4-byte fields and makes it
// 80 bytes; this 64-bit build keeps the same fields in the same order with 8-byte pointers
// and natural alignment:
//
//   32-bit  64-bit  field
//        0       0  size              u32   sizeof(PKFPIParam) as filled by the host (112)
//        4       4  width             i32
//        8       8  height            i32
//       12      12  depth             i32
//       16      16  fileResolution    f64
//       24      24  layerCount        i32   (4 bytes padding follow on 64-bit)
//       28      32  path              char*
//       32      40  resolution        f64
//       40      48  reserved          4 bytes, zero (4 bytes padding follow on 64-bit)
//       44      56  app               IKxApp*
//       48      64  progress          IKxProgressBar*
//       52      72  abort             IKxAbort*
//       56      80  layer             IKxLayer*
//       60      88  composite         i32   -- the extended fields start here
//       64      92  groupStart        i32
//       68      96  groupEnd          i32
//       72     100  differenceBlend   i32
//       76     104  groupOpen         i32
//        -     108  hidden            i32   -- this build's own, in the 64-bit tail padding
//       80     112  (end)
//
// A plug-in reads the extended fields only when `size` is larger than
// kPKFPIParamExtendedOffset; with a smaller size they count as 0 (PKFPIExtendedField).
// `hidden` is read only when `size` reaches past it (PKFPIHiddenField): a block of the
// 32-bit layout's size has none, and neither does one whose host leaves it zero.
#pragma once

#include <cstddef>
#include <cstdint>

class IKxApp;
class IKxProgressBar;
class IKxAbort;
class IKxLayer;

struct PKFPIParam {
  uint32_t size;           // the block's size (sizeof(PKFPIParam))
  int32_t width;           // pixels; host on export, plug-in in ImportGetInfo
  int32_t height;          // pixels; host on export, plug-in in ImportGetInfo
  int32_t depth;           // bits per pixel: export 1, 2, 8, 24 or 32; import what the file holds
  double fileResolution;   // dots per inch of the file, -1 when it has none (import); 0 on export
  int32_t layerCount;      // export: non-zero = write the call's layer as a layer; import: 1
  const char* path;        // full path of the file read or written
  double resolution;       // export: dots per inch recorded in the file
  uint32_t reserved;       // zero
  IKxApp* app;
  IKxProgressBar* progress;
  IKxAbort* abort;
  IKxLayer* layer;         // the layer whose image is written (export) or filled (import)
  int32_t composite;       // export: write the flat composite image instead of a layer
  int32_t groupStart;      // layered export: this call opens a group (name and opacity only)
  int32_t groupEnd;        // layered export: this call closes the innermost open group
  int32_t differenceBlend; // layered export: the layer blends by difference
  int32_t groupOpen;       // layered export with groupStart: the group is shown expanded
  int32_t hidden;          // layered export: the layer or group is hidden on the page
};

static_assert(offsetof(PKFPIParam, fileResolution) == 16);
static_assert(offsetof(PKFPIParam, path) == 32);
static_assert(offsetof(PKFPIParam, resolution) == 40);
static_assert(offsetof(PKFPIParam, app) == 56);
static_assert(offsetof(PKFPIParam, layer) == 80);
static_assert(offsetof(PKFPIParam, composite) == 88);
static_assert(offsetof(PKFPIParam, groupOpen) == 104);
static_assert(offsetof(PKFPIParam, hidden) == 108);
static_assert(sizeof(PKFPIParam) == 112);

// The first extended field; a block whose size does not reach past it has none.
constexpr uint32_t kPKFPIParamExtendedOffset = offsetof(PKFPIParam, composite);

// An extended field as a plug-in reads it: 0 when the block is too small to hold it.
inline int32_t PKFPIExtendedField(const PKFPIParam* p, int32_t PKFPIParam::*field) {
  return p->size > kPKFPIParamExtendedOffset ? p->*field : 0;
}
// The hidden field as a plug-in reads it: 0 when the block does not reach past it.
inline int32_t PKFPIHiddenField(const PKFPIParam* p) {
  return p->size >= offsetof(PKFPIParam, hidden) + sizeof p->hidden ? p->hidden : 0;
}
