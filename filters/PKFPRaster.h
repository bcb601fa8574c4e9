// Raster views of image memory for the framework filters, and the access to one
// 256 x 256 block of a tiled image as such a raster.
//
// A raster is pixel data, a row stride in bytes, bits per pixel, width and height; rows
// run top to bottom and 1- and 2-bit pixels are packed from the most significant bit.
// Filters work on one byte per pixel at least: a 1- or 2-bit block is unpacked into a
// work buffer (PKFPBlockImage::Attach) and packed back afterwards (WriteBack).
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "PKFPMemory.h"

class KxVOffscreen;
class KxVOffscreenAutoLock;

// Built once per process, read-only afterwards: entry v of the 1-bit table is the eight
// bits of v as bytes 0/1 (bit 7 first), of the 2-bit table its four fields (bits 7-6 first).
void PKFPBuildUnpackTables();
const uint8_t* PKFPUnpack1Table();  // 256 x 8 bytes
const uint8_t* PKFPUnpack2Table();  // 256 x 4 bytes

class PKFPRaster {
 public:
  virtual ~PKFPRaster() = default;
  void Init(uint8_t* data, int width, int height, int stride, int bits);
  // Packs a one-byte-per-pixel rectangle of source (values 0/1 or 0..3) into this 1- or
  // 2-bit raster at (x, y); other depths do nothing.
  void PackFrom(int x, int y, const PKFPRaster& source, int sx, int sy, int width, int height);
  // 1, 2, 8 bits: 0; 24: 255; 32: 0x00FFFFFF per pixel.
  void Clear();
  void CopyFromBlock(int x, int y, const PKFPRaster& block, int sx, int sy, int width, int height);
  // Unpacks a 1- or 2-bit block rectangle to one byte per pixel (whole source bytes).
  void ExpandFromBlock(int x, int y, const PKFPRaster& block, int sx, int sy, int width, int height);

  uint8_t* GetData() const { return m_data; }
  int GetStride() const { return m_stride; }
  int GetBits() const { return m_bits; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  uint8_t* Row(int y) const { return m_data + static_cast<long>(y) * m_stride; }

 protected:
  uint8_t* m_data = nullptr;
  int m_stride = 0;
  int m_bits = 0;
  int m_width = 0;
  int m_height = 0;
};

class PKFPRasterImage : public PKFPRaster {
 public:
  void Allocate(int width, int height, int bits);

 private:
  PKFPMemory m_memory;
};

// A tiled image reached through its lock mode (0 none, 1 read, 2 write): what a block
// view needs of whoever holds the image. Deleting through this base releases what the
// holder holds.
class PKOffscreenClass {
 public:
  virtual ~PKOffscreenClass() = default;
  virtual KxVOffscreen* GetImage() const = 0;
  virtual int GetLockMode() const = 0;
  // Answers the previous mode; without an image nothing changes.
  virtual int SetLockMode(int mode) = 0;
};

// A tiled image wrapped with its lock mode, owned or not.
class PKFPOffscreen : public PKOffscreenClass {
 public:
  PKFPOffscreen() = default;
  explicit PKFPOffscreen(KxVOffscreen* image) : m_image(image) {}
  ~PKFPOffscreen() override;
  PKFPOffscreen(const PKFPOffscreen&) = delete;
  PKFPOffscreen& operator=(const PKFPOffscreen&) = delete;

  // Gives back a held lock and an owned image; the new image (made by Create) is owned.
  void Allocate();
  // A new owned image of that size and depth (after Allocate). Throws PKFPError 1.
  void Create(int width, int height, int depth, double resolution);
  void Attach(KxVOffscreen* image, bool owns);
  int SetLockMode(int mode) final;
  int GetLockMode() const final { return m_mode; }
  KxVOffscreen* GetImage() const final { return m_image; }

 private:
  void Release();
  KxVOffscreen* m_image = nullptr;
  KxVOffscreenAutoLock* m_lock = nullptr;
  bool m_owns = false;
  int m_mode = 0;
};

// The raster of one block of an offscreen, locked for reading or writing while it lives;
// the offscreen's earlier lock mode comes back when it goes.
class PKFPBlock : public PKFPRaster {
 public:
  PKFPBlock(PKOffscreenClass* offscreen, int blockIndex, int forWrite);
  ~PKFPBlock() override;
  PKFPBlock(const PKFPBlock&) = delete;
  PKFPBlock& operator=(const PKFPBlock&) = delete;

  // The block's rectangle, clipped to the image (image pixels).
  const KxRect& GetArea() const { return m_area; }
  bool HasPixels() const { return m_data != nullptr; }

 private:
  PKOffscreenClass* m_offscreen;
  int m_savedMode = 0;
  KxRect m_area;
};

// A whole image as one raster (whole blocks, cleared outside the image).
class PKFPOffscreenImage : public PKFPRasterImage {
 public:
  void LoadFrom(PKFPOffscreen& offscreen, int expand);
};

// The working view of one block at one byte per pixel or more, with the area being
// processed and the walking pointers the filters use.
class PKFPBlockImage : public PKFPRaster {
 public:
  void Attach(const PKFPBlock& block, const KxRect& area, int unpack);
  void WriteBack(PKFPBlock& block);

  const KxRect& GetArea() const { return m_area; }
  // The address of image pixel (x, y), which must lie in the block.
  uint8_t* PixelAt(int x, int y) const {
    return m_data + static_cast<long>(y - m_blockTop) * m_stride + static_cast<long>(x - m_blockLeft) * m_pixelBytes;
  }
  int GetPixelBytes() const { return m_pixelBytes; }
  int GetBlockDepth() const { return m_blockDepth; }
  int GetBlockWidth() const { return m_width; }
  int GetBlockHeight() const { return m_height; }

  uint8_t* m_row = nullptr;    // the area's current row
  uint8_t* m_pixel = nullptr;  // the current pixel

 private:
  PKFPMemory m_buffer;
  KxRect m_area;
  int m_blockLeft = 0;
  int m_blockTop = 0;
  int m_pixelBytes = 1;
  int m_blockDepth = 0;
};
