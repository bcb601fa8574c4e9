/*
 * Holds one image of 1, 8, 24 or 32 bits per pixel, plus a one-row buffer in the foreground colour
 * that fills copy row by row. Pixels can be reached through m_info.bits only between Lock and
 * Unlock; locks nest, and only the outermost pair touches the image and the row buffer. A colour
 * change merely marks the row buffer stale, and it must be refilled before it is copied. Colour,
 * opacity and clip settings belong to the object: Destroy keeps them, and assignment copies the
 * image alone.
 */
#include "KxOffscreen.h"

#include <cstring>
#include <utility>

#include "KxArchive.h"
#include "KxOffscreenCursor.h"
#include "KxRecords.h"
#include "KxRgbColor.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

// Bit masks counted from the left end of a byte; the second table holds the complements, so index
// 2 gives 0x20 here and 0xDF there.
const uint8_t KxOffscreen::cbBitArray[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
const uint8_t KxOffscreen::cbXorBitArray[8] = {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE};
// Black is the high value at 1 and 8 bits but zero at 24 bits, which is why SetForeColor subtracts
// the colour's average from 255.
const uint8_t KxOffscreen::cbBlack1Bit = 1;
const uint8_t KxOffscreen::cbWhite1Bit = 0;
const uint8_t KxOffscreen::cbNotTransmit1Bit = 1;
const uint8_t KxOffscreen::cbTransmit1Bit = 0;
const uint8_t KxOffscreen::cbBlack8Bit = 255;
const uint8_t KxOffscreen::cbWhite8Bit = 0;
const uint8_t KxOffscreen::cbNotTransmit8Bit = 255;
const uint8_t KxOffscreen::cbTransmit8Bit = 0;
const uint32_t KxOffscreen::ccrBlack24Bit = 0x00000000;
const uint32_t KxOffscreen::ccrWhite24Bit = 0x00FFFFFF;
const uint32_t KxOffscreen::ccrNotTransmit24Bit = 0x00000000;
const uint32_t KxOffscreen::ccrTransmit24Bit = 0x00FFFFFF;
const int KxOffscreen::cnMostLowLevelRes = 0;
const int KxOffscreen::cnLowLevelRes = 1;
const int KxOffscreen::cnHighLevelRes = 2;
const tagQZRGBCOLOR KxOffscreen::crtclTransparencyColor = {0, 255, 255, 255};

namespace {
constexpr uint32_t kInfoSize = 76;
}

KxOffscreen::KxOffscreen()
    : m_pRowLine(nullptr),
      m_nLock(0),
      m_crFore(0),
      m_bFore1(1),
      m_bFore8(255),
      m_bRowLineStale(1),
      m_nTransparency(255),
      m_dOpacity(1.0),
      m_dOpacityRest(0.0),
      m_nMode(0),
      m_nClipMode(0),
      m_rcClip{0, 0, 0, 0},
      m_pClipMask(nullptr),
      m_nMaskX(0),
      m_nMaskY(0),
      m_nMaskScale(1),
      m_nStepThreshold(42),
      m_nSimilarThreshold(64) {
  ClearInfo();
}

KxOffscreen::~KxOffscreen() { Destroy(); }

void KxOffscreen::ClearInfo() {
  std::memset(&m_info, 0, sizeof(m_info));
  m_info.size = kInfoSize;
}

// The old image is released first, so assigning an empty source, or a copy that fails, leaves this
// object empty.
KxOffscreen& KxOffscreen::operator=(const KxOffscreen& src) {
  if (&src == this) return *this;
  Destroy();
  if (!src.IsValid()) return *this;
  // Locking changes the source's lock count and pixel pointer, hence the cast; the matching Unlock
  // puts the count back.
  KxOffscreen& source = const_cast<KxOffscreen&>(src);
  bool sourceLocked = false;
  try {
    Create(src.GetWidth(), src.GetHeight(), src.GetBitCount(), 0xFFFFFFFF, 0);
    Lock();
    source.Lock();
    sourceLocked = true;
    const size_t bytes = size_t(GetRowBytes()) < size_t(src.GetRowBytes()) ? GetRowBytes() : src.GetRowBytes();
    for (int y = 0; y < GetHeight(); ++y)
      std::memcpy(m_info.bits + size_t(y) * GetRowBytes(), src.m_info.bits + size_t(y) * src.GetRowBytes(), bytes);
    // Cleared before the call so that the handler below cannot unlock the source a second time.
    sourceLocked = false;
    source.Unlock();
    Unlock();
  } catch (...) {
    if (sourceLocked) source.Unlock();
    Destroy();
    throw;
  }
  return *this;
}

// Byte positions within a pixel: R, G, B at 24 bits and A, R, G, B at 32. Depths 1 and 8 keep the
// zeros left by ClearInfo.
void KxOffscreen::SetChannelOffsets(int depth) {
  if (depth == 24) {
    m_info.offRed = 0;
    m_info.offGreen = 1;
    m_info.offBlue = 2;
    m_info.offAlpha = 0;
  } else if (depth == 32) {
    m_info.offAlpha = 0;
    m_info.offRed = 1;
    m_info.offGreen = 2;
    m_info.offBlue = 3;
  }
}

void KxOffscreen::Create(int width, int height, int depth, uint32_t color, int fill) {
  Destroy();
  try {
    // Size check first, so a bad depth fails before anything is allocated.
    const int rowLineSize = CalcRowLineBufferSize(width, depth);
    int err = 0;
    QZHANDLE image = qzImageCreate(width, height, depth, &err);
    if (!image) kxThrowError(err ? err : KXERR_OUT_OF_MEMORY);
    // Once attached, the image is released by the Destroy in the handler if a later step throws.
    m_image.Attach(image, qzGetHandleSize(image), 1);
    m_rowLine.Alloc(static_cast<uint32_t>(rowLineSize), 0, 1);
    m_bRowLineStale = 1;
    SetChannelOffsets(depth);
    // Must come before the fill, which needs the depth, row length and pixel size set here.
    SetKxImageInfo();
    if (fill == 1) {
      // Locking first sets both m_info.bits and m_pRowLine, the two ends of the row copies below.
      Lock();
      const uint32_t saved = m_crFore;
      SetForeColor(color);
      if (m_bRowLineStale) FillRowLineBuffer();
      // A 1-bit row's used bytes rounded up to whole words; other depths the row's pixel bytes.
      const size_t bytes = depth == 1 ? size_t(Align32Bit(width)) / 8 : size_t(width) * m_info.pixelBytes;
      // Only pixel bytes are copied at 8 bits and above: ten pixels at 24 bits take 30 bytes, and
      // any padding behind them is left alone.
      for (int y = 0; y < height; ++y) std::memcpy(m_info.bits + size_t(y) * m_info.rowBytes, m_pRowLine, bytes);
      // Restoring a different colour marks the row buffer stale again, so the fill colour does not
      // leak into later row fills.
      SetForeColor(saved);
      Unlock();
    }
  } catch (...) {
    Destroy();
    throw;
  }
}

void KxOffscreen::SetQZImage(QZHANDLE image) {
  Destroy();
  try {
    const int depth = qzImageGetBitCountDirect(image);
    const int width = qzImageGetWidthDirect(image);
    // Checked before the handle is taken, so a foreign block is never adopted.
    const int rowLineSize = CalcRowLineBufferSize(width, depth);
    // Ownership passes here: if an earlier check throws, the caller still has the handle, while a
    // later failure frees the image with this object.
    m_image.Attach(image, qzGetHandleSize(image), 1);
    m_rowLine.Alloc(static_cast<uint32_t>(rowLineSize), 0, 1);
    m_bRowLineStale = 1;
    SetChannelOffsets(depth);
    SetKxImageInfo();
  } catch (...) {
    Destroy();
    throw;
  }
}

void KxOffscreen::SetKxImageInfo() {
  if (m_image.IsEmpty()) return;
  QZIMAGELOCK record;
  if (!qzImageLock(m_image.GetHandle(), &record)) kxThrowError(KXERR_OUT_OF_MEMORY);
  m_info.size = kInfoSize;
  m_info.width = record.header->width;
  m_info.height = record.header->height;
  m_info.depth = record.header->depth;
  m_info.rowBytes = record.rowBytes;
  m_info.kind = record.kind;
  // Dividing by 8 would give 0 at depth 1, so that case is set to 1; depths 8, 24 and 32 give 1, 3
  // and 4.
  m_info.pixelBytes = m_info.depth == 1 ? 1 : m_info.depth / 8;
  qzImageUnlock(&record);
}

// Unwinds every nested lock before freeing, since the outermost lock holds both the image and the
// row buffer. Pointers taken from m_info.bits end here, whatever the lock count was.
void KxOffscreen::Destroy() {
  while (m_nLock > 0) Unlock();
  m_nLock = 0;
  m_image.Free();
  m_rowLine.Free();
  m_pRowLine = nullptr;
  m_bRowLineStale = 1;
  ClearInfo();
}

void KxOffscreen::Lock() {
  // An empty object does not count the lock, and the matching Unlock then finds a count of 0 and
  // does nothing.
  if (m_image.IsEmpty()) return;
  if (m_nLock > 0) {
    ++m_nLock;
    return;
  }
  if (!qzImageLock(m_image.GetHandle(), &m_info.lock)) kxThrowError(KXERR_OUT_OF_MEMORY);
  if (!m_rowLine.IsEmpty()) {
    m_pRowLine = static_cast<uint8_t*>(m_rowLine.Lock());
    if (!m_pRowLine) {
      // The count is still 0 at this point, so no later Unlock would release the image; it has to
      // be undone before the throw.
      qzImageUnlock(&m_info.lock);
      kxThrowError(KXERR_OUT_OF_MEMORY);
    }
  }
  m_nLock = 1;
  m_info.bits = m_info.lock.bits;
}

void KxOffscreen::Unlock() {
  if (m_nLock <= 0) return;
  if (m_nLock == 1) {
    qzImageUnlock(&m_info.lock);
    if (m_pRowLine) m_rowLine.Unlock();
    m_pRowLine = nullptr;
    m_info.bits = nullptr;
  }
  --m_nLock;
}

// Moves image and row buffer over without copying pixels and leaves the other object empty. Locks
// held on this object are dropped; afterwards it carries as many locks as the other one had.
void KxOffscreen::AdoptFrom(KxOffscreen& other) {
  Destroy();
  const int lock = other.m_nLock;
  while (other.m_nLock > 0) other.Unlock();
  // Read before Detach, because Attach needs the sizes along with the handles.
  const uint32_t imageSize = other.m_image.GetSize(), rowLineSize = other.m_rowLine.GetSize();
  m_image.Attach(other.m_image.Detach(), imageSize, 1);
  m_rowLine.Attach(other.m_rowLine.Detach(), rowLineSize, 1);
  // The row buffer was filled with the other object's colour, while this object keeps its own.
  m_bRowLineStale = 1;
  m_info = other.m_info;
  // The copied pointer came from a lock that has ended; the relocking below sets a new one if the
  // other object was locked.
  m_info.bits = nullptr;
  other.Destroy();
  for (int i = 0; i < lock; ++i) Lock();
}

void KxOffscreen::GetRect(RECT& r) const {
  r.left = 0;
  r.top = 0;
  r.right = m_info.width;
  r.bottom = m_info.height;
}

void KxOffscreen::SetForeColor(const uint32_t& color) {
  if (color == m_crFore) return;
  m_crFore = color;
  const int sum = int(color & 0xFF) + int((color >> 8) & 0xFF) + int((color >> 16) & 0xFF);
  // The average is inverted: 0x0000FF has the sum 255, average 85 and grey value 170, so its 1-bit
  // value is 1. The top byte takes no part.
  m_bFore8 = static_cast<uint8_t>(255 - sum / 3);
  // This threshold differs from the rule in FillRowLineBuffer: 0x404040 gives 191 and so 1 here,
  // but zero bytes in a 1-bit row.
  m_bFore1 = m_bFore8 >= 128 ? 1 : 0;
  m_bRowLineStale = 1;
}

void KxOffscreen::SetForeColor(tagQZRGBCOLOR16 color) {
  const uint32_t word = KxRgbColor(color);
  SetForeColor(word);
}

void KxOffscreen::SetTransparency(int t) {
  m_nTransparency = t < 0 ? 0 : (t > 255 ? 255 : t);
  // Both ends are set outright so they are exactly 1.0 and 0.0, free of rounding; values between
  // are multiplied by 1/255, so 128 gives about 0.502.
  if (m_nTransparency == 255) {
    m_dOpacity = 1.0;
    m_dOpacityRest = 0.0;
  } else if (m_nTransparency == 0) {
    m_dOpacity = 0.0;
    m_dOpacityRest = 1.0;
  } else {
    m_dOpacity = m_nTransparency * 0.00392156862745098;
    m_dOpacityRest = 1.0 - m_dOpacity;
  }
}

void KxOffscreen::SetClipRect(const RECT& r) {
  ResetClip();
  // An all-zero rectangle means no clipping and leaves the mode at 0.
  if (r.left || r.top || r.right || r.bottom) {
    m_rcClip = r;
    m_nClipMode = 1;
  }
}

// The mask is only pointed to, never owned, so it must outlive its use here. Setting a mask
// replaces a clip rectangle and the other way round.
void KxOffscreen::SetClipMask(KxOffscreen* mask, int ox, int oy, int scale) {
  ResetClip();
  if (!mask) return;
  m_pClipMask = mask;
  m_nMaskX = ox;
  m_nMaskY = oy;
  m_nMaskScale = scale ? scale : 1;  // a scale of 0 would divide by zero
  m_nClipMode = 2;
}

void KxOffscreen::ResetClip() {
  m_nClipMode = 0;
  m_pClipMask = nullptr;
  m_nMaskX = m_nMaskY = 0;
  m_nMaskScale = 1;
  m_rcClip = RECT{0, 0, 0, 0};
}

// A positive scale multiplies and a negative one divides: 10 becomes 40 at scale 4 and 2 at scale
// -4. Division truncates toward zero, so a trip there and back can lose the remainder.
int KxOffscreen::OffscreenToClipMask(int v) const {
  return m_nMaskScale > 0 ? v * m_nMaskScale : v / -m_nMaskScale;
}
// The offset is removed before scaling, and the inverse adds it after: with offset 100 and scale
// 4, 110 becomes 40, and 40 / 4 + 100 is 110 again.
int KxOffscreen::OffscreenToClipMaskX(int v) const { return OffscreenToClipMask(v - m_nMaskX); }
int KxOffscreen::OffscreenToClipMaskY(int v) const { return OffscreenToClipMask(v - m_nMaskY); }
int KxOffscreen::ClipMaskToOffscreen(int v) const {
  return m_nMaskScale > 0 ? v / m_nMaskScale : v * -m_nMaskScale;
}
int KxOffscreen::ClipMaskToOffscreenX(int v) const { return ClipMaskToOffscreen(v) + m_nMaskX; }
int KxOffscreen::ClipMaskToOffscreenY(int v) const { return ClipMaskToOffscreen(v) + m_nMaskY; }

int KxOffscreen::Align32Bit(int n) { return n % 32 == 0 ? n : n - n % 32 + 32; }
int KxOffscreen::Align64Bit(int n) { return n % 64 == 0 ? n : n - n % 64 + 64; }

int KxOffscreen::CalcRowLineBufferSize(int width, int depth) {
  if (depth != 1 && depth != 8 && depth != 24 && depth != 32) kxThrowError(KXERR_INVALID_PARAMETER);
  // A width whose bit count does not fit in an int is no image this class can hold.
  const int64_t bits = int64_t(width) * depth;
  // The limit is the largest multiple of 32 an int can hold, so rounding up below cannot overflow.
  // Ten pixels at 24 bits make 240 bits, rounded to 256, or 32 bytes.
  if (width < 0 || bits > 0x7FFFFFE0) kxThrowError(KXERR_INVALID_PARAMETER);
  return Align32Bit(static_cast<int>(bits)) / 8;
}

int KxOffscreen::CalcBufferSize(int width, int height, int depth) {
  return height * CalcRowLineBufferSize(width, depth);
}

void KxOffscreen::CalcAlign8BitRect(RECT& r, int depth) {
  // Moves the left edge back to a byte boundary, 13 to 8 for example; the right edge stays.
  if (depth == 1) r.left -= r.left % 8;
}

// Trims one common size so that the area at every origin lies within its own bounds. On an empty
// result the size is set to 0, but origins may already have been shifted by earlier rounds.
int KxOffscreen::CalcSafetyArea(const RECT* bounds, POINT* origins, int count, int& width, int& height) {
  for (int i = 0; i < count; ++i) {
    const LONG ax = origins[i].x, ay = origins[i].y;
    const LONG left = ax > bounds[i].left ? ax : bounds[i].left;
    const LONG top = ay > bounds[i].top ? ay : bounds[i].top;
    const LONG right = ax + width < bounds[i].right ? ax + width : bounds[i].right;
    const LONG bottom = ay + height < bounds[i].bottom ? ay + height : bounds[i].bottom;
    if (left >= right || top >= bottom) {
      width = height = 0;
      return 0;
    }
    const LONG cutX = left - ax, cutY = top - ay;
    // Every origin moves by the same cut, so the images stay aligned. With width 100, origins at x
    // -10 and 20 and first bounds 0 to 50, the cut is 10, the origins become 0 and 30 and the
    // width 50.
    for (int k = 0; k < count; ++k) {
      origins[k].x += cutX;
      origins[k].y += cutY;
    }
    width = right - left;
    height = bottom - top;
  }
  return 1;
}

// These pixel calls each construct a cursor for a single access, which is costly inside a loop
// over many pixels.
uint8_t KxOffscreen::Get1BitPixel(const int& x, const int& y) { return KxOffscreenCursor(this, x, y).Get1BitPixel(); }
uint8_t KxOffscreen::Get8BitPixel(const int& x, const int& y) { return KxOffscreenCursor(this, x, y).Get8BitPixel(); }
uint32_t KxOffscreen::Get24BitPixel(const int& x, const int& y) {
  return KxOffscreenCursor(this, x, y).Get24BitPixel();
}
uint32_t KxOffscreen::Get32BitPixel(const int& x, const int& y) {
  return KxOffscreenCursor(this, x, y).Get32BitPixel();
}
void KxOffscreen::Set1BitPixel(const uint8_t& value, const int& x, const int& y) {
  KxOffscreenCursor(this, x, y).Set1BitPixel(value);
}
void KxOffscreen::Set8BitPixel(const uint8_t& value, const int& x, const int& y) {
  KxOffscreenCursor(this, x, y).Set8BitPixel(value);
}
void KxOffscreen::Set24BitPixel(const uint32_t& color, const int& x, const int& y) {
  KxOffscreenCursor(this, x, y).Set24BitPixel(color);
}
void KxOffscreen::Set32BitPixel(const uint32_t& color, const int& x, const int& y) {
  KxOffscreenCursor(this, x, y).Set32BitPixel(color);
}

void KxOffscreen::FillRowLineBuffer() {
  if (m_rowLine.IsEmpty()) return;
  // Uses the address of a running lock when there is one; otherwise the buffer is locked just for
  // the fill and released at the end.
  const bool locked = m_pRowLine != nullptr;
  uint8_t* buf = locked ? m_pRowLine : static_cast<uint8_t*>(m_rowLine.Lock());
  const size_t size = m_rowLine.GetSize();
  const uint32_t c = m_crFore;
  const uint8_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  switch (m_info.depth) {
    case 1:
      // Only pure black paints black in whole-row fills.
      std::memset(buf, (r | g | b) == 0 ? 0xFF : 0x00, size);
      break;
    case 8:
      std::memset(buf, 255 - (r + g + b) / 3, size);
      break;
    case 24:
      // Black and white have equal bytes in all channels, so the whole buffer can be set at once,
      // padding included.
      if (c == 0) {
        std::memset(buf, 0, size);
      } else if (c == 0xFFFFFF) {
        std::memset(buf, 0xFF, size);
      } else {
        // Stops after the last whole pixel: in a 32-byte buffer, bytes 30 and 31 are not written.
        for (size_t i = 0; i + 3 <= size; i += 3) {
          buf[i + m_info.offRed] = r;
          buf[i + m_info.offGreen] = g;
          buf[i + m_info.offBlue] = b;
        }
      }
      break;
    case 32:
      for (size_t i = 0; i + 4 <= size; i += 4) {
        buf[i + m_info.offAlpha] = static_cast<uint8_t>(c >> 24);
        buf[i + m_info.offRed] = r;
        buf[i + m_info.offGreen] = g;
        buf[i + m_info.offBlue] = b;
      }
      break;
    default:
      break;
  }
  if (!locked) m_rowLine.Unlock();
  m_bRowLineStale = 0;
}

void KxOffscreen::Serialize(KxArchive& ar, int reverse) {
  if (ar.IsLoading())
    Read(ar, reverse);
  else
    Write(ar, reverse);
}

// An empty object writes three zeros and no pixels, which Read recognises as empty.
void KxOffscreen::Write(KxArchive& ar, int reverse) {
  ar.BeginSection();
  ar << int32_t(m_info.width) << int32_t(m_info.height) << int32_t(m_info.depth);
  if (IsValid()) {
    Lock();
    // Reverses the image in place for the write and relies on a second Reverse to restore it, on
    // the failure path as well.
    if (reverse) Reverse();
    try {
      ar.Write(m_info.bits, static_cast<uint32_t>(GetBufferSize()));
    } catch (...) {
      if (reverse) Reverse();
      Unlock();
      throw;
    }
    if (reverse) Reverse();
    Unlock();
  }
  ar.EndSection();
}

void KxOffscreen::Read(KxArchive& ar, int reverse) {
  ar.BeginSection();
  int32_t width = 0, height = 0, depth = 0;
  ar >> width >> height >> depth;
  if (width == 0 && height == 0 && depth == 0) {  // the stream of an empty object
    ar.EndSection();
    Destroy();
    return;
  }
  // Untrusted: the header must describe an image whose pixels the section holds.
  if (width <= 0 || height <= 0 || (depth != 1 && depth != 8 && depth != 24 && depth != 32))
    kxThrowError(KXERR_FILE_FORMAT);
  // Same row length as CalcRowLineBufferSize, but in 64 bits: (10 * 24 + 31) / 32 * 4 is 32. Even
  // the largest positive width and height at 32 bits do not overflow the product below.
  const uint64_t rowBytes = (uint64_t(width) * uint64_t(depth) + 31u) / 32u * 4u;
  const uint64_t bytes = rowBytes * uint64_t(height);
  uint64_t remaining = ar.GetRemainingSectionSize();
  // The comparison keeps the unsigned subtraction from wrapping when the position is at or past
  // the end.
  const uint64_t inStream = ar.GetLength() > ar.GetPosition() ? ar.GetLength() - ar.GetPosition() : 0;
  if (inStream < remaining) remaining = inStream;
  if (bytes > remaining) kxThrowError(KXERR_FILE_FORMAT);
  // Read into a fresh image so that a failure leaves this one as it was.
  KxOffscreen loaded;
  // Allocated only after the size was checked against the data present, so a false header cannot
  // demand a huge image.
  loaded.Create(width, height, depth, 0xFFFFFFFF, 0);
  loaded.Lock();
  ar.Read(loaded.m_info.bits, static_cast<uint32_t>(loaded.GetBufferSize()));
  if (reverse) loaded.Reverse();
  loaded.Unlock();
  // The section is closed before the old image is given up, so an error raised here still leaves
  // this object unchanged.
  ar.EndSection();
  AdoptFrom(loaded);
}
