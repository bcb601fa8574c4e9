/*
 * Moves pixels between tiled images and the byte-per-pixel rasters that filters work on. A
 * PKFPOffscreen holds an image and its lock; a PKFPBlock borrows the holder, sets the lock mode
 * for its lifetime and exposes one tile. PKFPBlockImage::Attach then points straight at that tile
 * or unpacks it into a buffer, and WriteBack packs the buffer into the tile again.
 * PKFPOffscreenImage::LoadFrom instead gathers the tiles into one raster. A block must be
 * destroyed before its holder, since its destructor restores the holder's lock mode.
 */
#include "PKFPRaster.h"

#include <algorithm>
#include <cstring>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"

namespace {

uint8_t g_unpack1[256 * 8];
uint8_t g_unpack2[256 * 4];
bool g_unpackBuilt = false;

// Rounds up to whole bytes: 10 pixels at 1 bit take 2.
int RowBytes(int width, int bits) { return (width * bits + 7) / 8; }

}  // namespace

void PKFPBuildUnpackTables() {
  if (g_unpackBuilt) return;
  for (int v = 0; v < 256; ++v) {
    for (int b = 0; b < 8; ++b) g_unpack1[v * 8 + b] = uint8_t((v >> (7 - b)) & 1);
    // Byte 27 has the fields 00 01 10 11, so entries 108 to 111 become 0, 1, 2, 3.
    for (int f = 0; f < 4; ++f) g_unpack2[v * 4 + f] = uint8_t((v >> (6 - 2 * f)) & 3);
  }
  g_unpackBuilt = true;
}

const uint8_t* PKFPUnpack1Table() { return g_unpack1; }
const uint8_t* PKFPUnpack2Table() { return g_unpack2; }

// ---- PKFPRaster ----

void PKFPRaster::Init(uint8_t* data, int width, int height, int stride, int bits) {
  m_data = data;
  m_width = width;
  m_height = height;
  m_stride = stride;
  m_bits = bits;
}

void PKFPRaster::PackFrom(int x, int y, const PKFPRaster& source, int sx, int sy, int width, int height) {
  if ((m_bits != 1 && m_bits != 2) || width <= 0 || height <= 0) return;
  const int perByte = 8 / m_bits;
  // Works in whole bytes: width 10 at 1 bit reads 16 source pixels and overwrites 16 here. The x
  // offset has to fall on a byte boundary, because the division drops the remainder.
  const int bytes = RowBytes(width, m_bits);
  for (int row = 0; row < height; ++row) {
    uint8_t* out = Row(y + row) + x * m_bits / 8;
    const uint8_t* in = source.Row(sy + row) + sx;
    for (int i = 0; i < bytes; ++i) {
      uint8_t b = 0;
      // The first pixel lands in the highest bits: 2-bit values 0, 1, 2, 3 give 27. A value too
      // large for the depth would spill into its neighbour.
      for (int k = 0; k < perByte; ++k) b = uint8_t(b | (in[k] << (8 - m_bits * (k + 1))));
      out[i] = b;
      in += perByte;
    }
  }
}

void PKFPRaster::Clear() {
  if (!m_data) return;
  switch (m_bits) {
    case 1:
    case 2:
    case 8:
      for (int y = 0; y < m_height; ++y) std::memset(Row(y), 0, static_cast<size_t>(m_stride));
      break;
    case 24:
      for (int y = 0; y < m_height; ++y) std::memset(Row(y), 255, static_cast<size_t>(m_stride));
      break;
    case 32:
      for (int y = 0; y < m_height; ++y) {
        auto* p = reinterpret_cast<uint32_t*>(Row(y));
        for (int x = 0; x < m_width; ++x) p[x] = 0x00FFFFFF;
      }
      break;
    default:
      break;
  }
}

// No depth conversion takes place: the row length comes from the block's depth, so both rasters
// need the same one.
void PKFPRaster::CopyFromBlock(int x, int y, const PKFPRaster& block, int sx, int sy, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const int bytes = RowBytes(width, block.m_bits);
  uint8_t* out = Row(y) + x * m_bits / 8;
  const uint8_t* in = block.Row(sy) + sx * block.m_bits / 8;
  // When both strides equal the row length the rectangle is one contiguous run, so a single move
  // does.
  if (m_stride == bytes && block.m_stride == bytes) {
    std::memmove(out, in, static_cast<size_t>(bytes) * height);
    return;
  }
  for (int row = 0; row < height; ++row) std::memmove(Row(y + row) + x * m_bits / 8, block.Row(sy + row) + sx * block.m_bits / 8, bytes);
}

void PKFPRaster::ExpandFromBlock(int x, int y, const PKFPRaster& block, int sx, int sy, int width, int height) {
  const int depth = block.m_bits;
  if ((depth != 1 && depth != 2) || width <= 0 || height <= 0) return;
  PKFPBuildUnpackTables();
  const int perByte = 8 / depth;
  const uint8_t* table = depth == 1 ? g_unpack1 : g_unpack2;
  const int bytes = RowBytes(width, depth);
  for (int row = 0; row < height; ++row) {
    // The output offset counts one byte per pixel while the input offset counts packed bits, so sx
    // must be a multiple of perByte. Up to 7 pixels past the width can be written at 1 bit; the
    // target row needs room for them.
    uint8_t* out = Row(y + row) + x;
    const uint8_t* in = block.Row(sy + row) + sx * depth / 8;
    for (int i = 0; i < bytes; ++i) {
      std::memcpy(out, table + in[i] * perByte, static_cast<size_t>(perByte));
      out += perByte;
    }
  }
}

// ---- PKFPRasterImage ----

void PKFPRasterImage::Allocate(int width, int height, int bits) {
  // The raster is emptied before the size check and the new allocation, so a refused size or a
  // throw leaves no pointer to freed memory.
  m_memory.Allocate(0);
  Init(nullptr, 0, 0, 0, 0);
  if (width <= 0 || height <= 0 || bits <= 0) return;
  // Rows on 4-byte boundaries, so 32-bit pixels stay aligned.
  const int stride = (RowBytes(width, bits) + 3) & ~3;
  m_memory.Allocate(static_cast<size_t>(stride) * height);
  Init(m_memory.GetData(), width, height, stride, bits);
}

// ---- PKFPOffscreen ----

PKFPOffscreen::~PKFPOffscreen() { Release(); }

void PKFPOffscreen::Release() {
  // The lock must go first: it was taken on the image, and SetLockMode does nothing once m_image
  // is null.
  SetLockMode(0);
  if (m_owns && m_image) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = nullptr;
  m_owns = false;
}

void PKFPOffscreen::Allocate() { Release(); }

void PKFPOffscreen::Create(int width, int height, int depth, double resolution) {
  Release();
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
  if (!image) PKFPError::Raise(1);
  try {
    image->Create(kxGetVirtualMemory(), width, height, resolution);
  } catch (...) {
    // The members are set only after success, so this half-made image has to be deleted here.
    // Whatever was thrown becomes PKFPError 1, and the holder stays empty.
    KxVOffscreen::DeleteOffscreen(image);
    PKFPError::Raise(1);
  }
  m_image = image;
  m_owns = true;
}

void PKFPOffscreen::Attach(KxVOffscreen* image, bool owns) {
  Release();
  m_image = image;
  m_owns = owns;
}

int PKFPOffscreen::SetLockMode(int mode) {
  const int previous = m_mode;
  if (!m_image || mode == m_mode) return previous;
  // The old lock is dropped before the new one is taken, so a change from read to write passes
  // through an unlocked state. Mode 0 is recorded meanwhile, which stays true if taking the new
  // lock throws.
  delete m_lock;
  m_lock = nullptr;
  m_mode = 0;
  if (mode == 1 || mode == 2) {
    m_lock = new KxVOffscreenAutoLock(m_image, mode == 2 ? 1 : 0);
    m_mode = mode;
  }
  return previous;
}

// ---- PKFPBlock ----

PKFPBlock::PKFPBlock(PKOffscreenClass* offscreen, int blockIndex, int forWrite) : m_offscreen(offscreen) {
  KxVOffscreen* image = offscreen->GetImage();
  if (!image) return;
  // The lock precedes the base address lookup below. Blocks that overlap in time on one offscreen
  // must be destroyed in reverse order, or the earlier one's saved mode would unlock the later
  // one.
  m_savedMode = offscreen->SetLockMode(forWrite ? 2 : 1);
  RECT r{};
  if (!image->GetBlockArea(image->GetRect(), blockIndex, &r, 1)) return;
  m_area = KxRect(r.left, r.top, r.right, r.bottom);
  // The cursor on the block's top-left pixel enters the block; under a read lock a block
  // that was never written has no memory.
  const int left = r.left & ~(KxVOffscreen::kBlockEdge - 1);
  const int top = r.top & ~(KxVOffscreen::kBlockEdge - 1);
  image->MoveCursor(left, top);
  uint8_t* base = image->GetBaseAddress();
  // The raster spans the full tile even where the area is clipped at the image edge. Depth is set
  // even when base is null, and Attach relies on that.
  Init(base, KxVOffscreen::kBlockEdge, KxVOffscreen::kBlockEdge, image->GetBlockRowBytes(), image->GetBitCount());
}

PKFPBlock::~PKFPBlock() { m_offscreen->SetLockMode(m_savedMode); }

// ---- PKFPOffscreenImage ----

void PKFPOffscreenImage::LoadFrom(PKFPOffscreen& offscreen, int expand) {
  KxVOffscreen* image = offscreen.GetImage();
  if (!image) PKFPError::Raise(1);
  const int edge = KxVOffscreen::kBlockEdge;
  // Rounded up to whole tiles: a width of 300 becomes 512. That leaves room for the extra pixels
  // ExpandFromBlock may write past a clipped area.
  const int width = edge * ((image->GetWidth() + edge - 1) / edge);
  const int height = edge * ((image->GetHeight() + edge - 1) / edge);
  const int depth = image->GetBitCount();
  const bool expanding = expand && depth < 8;
  Allocate(width, height, expanding ? 8 : depth);
  // Tiles without memory are skipped below, so they keep these cleared values.
  Clear();
  const int count = image->GetBlockCount(nullptr, nullptr);
  for (int i = 0; i < count; ++i) {
    PKFPBlock block(&offscreen, i, 0);
    if (!block.HasPixels()) continue;
    const KxRect& a = block.GetArea();
    const int bx = a.left & ~(edge - 1), by = a.top & ~(edge - 1);
    if (expanding)
      ExpandFromBlock(a.left, a.top, block, a.left - bx, a.top - by, a.Width(), a.Height());
    else
      CopyFromBlock(a.left, a.top, block, a.left - bx, a.top - by, a.Width(), a.Height());
  }
}

// ---- PKFPBlockImage ----

void PKFPBlockImage::Attach(const PKFPBlock& block, const KxRect& area, int unpack) {
  const int edge = KxVOffscreen::kBlockEdge;
  m_blockLeft = block.GetArea().left & ~(edge - 1);
  m_blockTop = block.GetArea().top & ~(edge - 1);
  m_blockDepth = block.GetBits();
  int d = block.GetBits();
  // At 8 bits and up the view aliases the tile: filter writes land in it directly, and PackFrom
  // ignores these depths in WriteBack.
  if (block.HasPixels() && d >= 8) {
    Init(block.GetData(), block.GetWidth(), block.GetHeight(), block.GetStride(), d);
  } else {
    if (d < 8) d = 8;
    // Allocated once and kept for later Attach calls. A 256 x 256 tile takes 65536 bytes at 8 bits
    // and 262144 at 32, so one buffer serves both.
    if (m_buffer.GetCapacity() == 0) m_buffer.Allocate(1 << 20);
    Init(m_buffer.GetData(), block.GetWidth(), block.GetHeight(), RowBytes(block.GetWidth(), d), d);
    if (block.HasPixels() && unpack)
      ExpandFromBlock(0, 0, block, 0, 0, block.GetWidth(), block.GetHeight());
    else
      Clear();
  }
  m_area = area;
  m_pixelBytes = d / 8;
  // PixelAt uses the block origin, the stride and m_pixelBytes, so these must be set by now.
  m_row = PixelAt(area.left, area.top);
  m_pixel = m_row;
}

void PKFPBlockImage::WriteBack(PKFPBlock& block) {
  // A tile without memory has nowhere to take results, so whatever the filter put in the buffer is
  // dropped.
  if (!block.HasPixels()) return;
  block.PackFrom(0, 0, *this, 0, 0, block.GetWidth(), block.GetHeight());
}
