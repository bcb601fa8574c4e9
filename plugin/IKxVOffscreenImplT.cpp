#include "IKxVOffscreenImplT.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "IPKPlugInPage.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxException.h"
#include "qzw/qzLastError.h"

// A failure of the image store inside a slot (a block that cannot be had) reaches the
// plug-in as an exception of a type it cannot name; its code goes into the utility
// library's last error first, where the plug-in's guard reads it.
#define PK_FOR_PLUGIN(...)                     \
  try {                                        \
    __VA_ARGS__;                               \
  } catch (const KxException& e) {             \
    qzSetLastError(e.GetErrorCode());          \
    throw;                                     \
  } catch (const std::bad_alloc&) {            \
    qzSetLastError(8);                         \
    throw;                                     \
  }

template <class I>
IKxVOffscreenImplT<I>::IKxVOffscreenImplT() = default;

template <class I>
IKxVOffscreenImplT<I>::IKxVOffscreenImplT(KxVOffscreen* image) : m_image(image) {}

template <class I>
IKxVOffscreenImplT<I>::~IKxVOffscreenImplT() {
  Release();
}

template <class I>
int32_t IKxVOffscreenImplT<I>::Create(int32_t width, int32_t height, int32_t depth, double resolution) {
  Release();
  if (width <= 0 || height <= 0) return 0;
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
  if (!image) return 0;
  try {
    image->Create(kxGetVirtualMemory(), width, height, resolution);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    return 0;
  }
  m_image = image;
  m_owns = 1;
  return 1;
}

template <class I>
void* IKxVOffscreenImplT<I>::BeginAccess(int32_t mode) {
  if (m_access) return m_access;
  if (!m_image) return nullptr;
  m_mode = mode == 1 ? 1 : 0;
  PK_FOR_PLUGIN(m_access = new KxVOffscreenAutoLock(m_image, 0, 0, m_mode))
  return m_access;
}

template <class I>
void IKxVOffscreenImplT<I>::EndAccess() {
  delete m_access;
  m_access = nullptr;
}

template <class I>
void IKxVOffscreenImplT<I>::Release() {
  EndAccess();
  if (m_owns) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = nullptr;
  m_owns = 0;
}

template <class I>
void IKxVOffscreenImplT<I>::Attach(KxVOffscreen* image, bool owns) {
  Release();
  m_image = image;
  m_owns = image && owns ? 1 : 0;
}

template <class I>
KxVOffscreen* IKxVOffscreenImplT<I>::Detach() {
  EndAccess();
  KxVOffscreen* image = m_image;
  m_image = nullptr;
  m_owns = 0;
  return image;
}

template <class I>
int32_t IKxVOffscreenImplT<I>::GetWidth() {
  return m_image ? m_image->GetWidth() : 0;
}
template <class I>
int32_t IKxVOffscreenImplT<I>::GetHeight() {
  return m_image ? m_image->GetHeight() : 0;
}
template <class I>
int32_t IKxVOffscreenImplT<I>::GetDepth() {
  return m_image ? m_image->GetBitCount() : 0;
}
template <class I>
double IKxVOffscreenImplT<I>::GetResolution() {
  return m_image ? m_image->GetResolution() : 0.0;
}

template <class I>
void IKxVOffscreenImplT<I>::GetCursor(int32_t* x, int32_t* y) {
  int cx = 0, cy = 0;
  if (CanRead()) m_image->GetCursorPos(cx, cy);
  if (x) *x = cx;
  if (y) *y = cy;
}

template <class I>
uint8_t IKxVOffscreenImplT<I>::Get1BitColor() {
  PK_FOR_PLUGIN(return CanRead() ? m_image->Get1BitColor() : 0)
}
template <class I>
uint8_t IKxVOffscreenImplT<I>::Get2BitColor() {
  PK_FOR_PLUGIN(return CanRead() ? m_image->Get2BitColor() : 0)
}
template <class I>
uint8_t IKxVOffscreenImplT<I>::Get8BitColor() {
  PK_FOR_PLUGIN(return CanRead() ? m_image->Get8BitColor() : 0)
}
template <class I>
uint32_t IKxVOffscreenImplT<I>::Get24BitColor() {
  PK_FOR_PLUGIN(return CanRead() ? m_image->Get24BitColor() : 0)
}
template <class I>
uint32_t IKxVOffscreenImplT<I>::Get32BitColor() {
  PK_FOR_PLUGIN(return CanRead() ? m_image->Get32BitColor() : 0)
}
template <class I>
void IKxVOffscreenImplT<I>::Set1BitColor(uint8_t value) {
  PK_FOR_PLUGIN(if (CanWrite()) m_image->Set1BitColor(value))
}
template <class I>
void IKxVOffscreenImplT<I>::Set2BitColor(uint8_t value) {
  PK_FOR_PLUGIN(if (CanWrite()) m_image->Set2BitColor(value))
}
template <class I>
void IKxVOffscreenImplT<I>::Set8BitColor(uint8_t value) {
  PK_FOR_PLUGIN(if (CanWrite()) m_image->Set8BitColor(value))
}
template <class I>
void IKxVOffscreenImplT<I>::Set24BitColor(uint32_t color) {
  PK_FOR_PLUGIN(if (CanWrite()) m_image->Set24BitColor(color))
}
template <class I>
void IKxVOffscreenImplT<I>::Set32BitColor(uint32_t color) {
  PK_FOR_PLUGIN(if (CanWrite()) m_image->Set32BitColor(color))
}

template <class I>
void IKxVOffscreenImplT<I>::Seek(int32_t x, int32_t y) {
  PK_FOR_PLUGIN(if (CanRead()) m_image->MoveCursor(x, y))
}
template <class I>
void IKxVOffscreenImplT<I>::NextPixel() {
  PK_FOR_PLUGIN(if (CanRead()) m_image->NextCursorX())
}
template <class I>
void IKxVOffscreenImplT<I>::NextRow() {
  PK_FOR_PLUGIN(if (CanRead()) m_image->NextCursorY())
}
template <class I>
void IKxVOffscreenImplT<I>::PrevPixel() {
  PK_FOR_PLUGIN(if (CanRead()) m_image->PrevCursorX())
}
template <class I>
void IKxVOffscreenImplT<I>::PrevRow() {
  PK_FOR_PLUGIN(if (CanRead()) m_image->PrevCursorY())
}

template <class I>
int32_t IKxVOffscreenImplT<I>::GetCursorX() {
  int32_t x = 0, y = 0;
  GetCursor(&x, &y);
  return x;
}
template <class I>
int32_t IKxVOffscreenImplT<I>::GetCursorY() {
  int32_t x = 0, y = 0;
  GetCursor(&x, &y);
  return y;
}
template <class I>
void IKxVOffscreenImplT<I>::SeekX(int32_t x) {
  Seek(x, GetCursorY());
}
template <class I>
void IKxVOffscreenImplT<I>::SeekY(int32_t y) {
  Seek(GetCursorX(), y);
}

namespace {

int PixelBytes(int32_t format) {
  switch (format) {
    case kPKPixels1Bit:
    case kPKPixels2Bit:
    case kPKPixels8Bit: return 1;
    case kPKPixels24Bit: return 3;
    case kPKPixels32Bit: return 4;
    default: return 0;
  }
}

// The pixels of one block's stretch of a row: [x, x + n) stays inside one block.
void ReadEach(KxVOffscreen* image, int n, int32_t format, uint8_t* out);

void ReadStretch(KxVOffscreen* image, int x, int y, int n, int32_t format, uint8_t* out) {
  image->MoveCursor(x, y);
  const uint8_t* at = image->GetCurrentAddress();
  const int depth = image->GetBitCount();
  if (!at) {
    // No block here: every pixel reads as the depth's default.
    const size_t bytes = static_cast<size_t>(PixelBytes(format));
    ReadEach(image, 1, format, out);
    for (int i = 1; i < n; ++i) std::memcpy(out + i * bytes, out, bytes);
    return;
  }
  // Where the stored bytes are the format's, they are copied (a block holds a row's pixels
  // side by side: 8 bits density, 24 bits blue-green-red, 32 bits blue-green-red-alpha).
  if (depth == format && (depth == 8 || depth == 24 || depth == 32)) {
    std::memcpy(out, at, static_cast<size_t>(n) * (depth / 8));
    return;
  }
  if (depth == 8 && format == kPKPixels24Bit) {
    // Ink density as grey: each pixel stores a word of three grey bytes whose fourth byte
    // the next pixel overwrites; the last pixel goes byte by byte.
    static const auto kGrey = [] {
      std::array<uint32_t, 256> t{};
      for (uint32_t d = 0; d < 256; ++d) t[d] = (255 - d) * 0x010101u;
      return t;
    }();
    int i = 0;
    for (; i + 1 < n; ++i, out += 3) std::memcpy(out, &kGrey[at[i]], 4);
    out[0] = out[1] = out[2] = static_cast<uint8_t>(255 - at[i]);
    return;
  }
  if (depth == 24 && format == kPKPixels32Bit) {
    for (int i = 0; i < n; ++i, at += 3, out += 4) {
      out[0] = at[0];
      out[1] = at[1];
      out[2] = at[2];
      out[3] = 255;
    }
    return;
  }
  ReadEach(image, n, format, out);
}

// Pixel by pixel through the image's own conversions, from the cursor on.
void ReadEach(KxVOffscreen* image, int n, int32_t format, uint8_t* out) {
  for (int i = 0; i < n; ++i, image->NextCursorX()) {
    switch (format) {
      case kPKPixels1Bit: *out++ = image->Get1BitColor(); break;
      case kPKPixels2Bit: *out++ = image->Get2BitColor(); break;
      case kPKPixels8Bit: *out++ = image->Get8BitColor(); break;
      case kPKPixels24Bit: {
        const uint32_t c = image->Get24BitColor();
        *out++ = static_cast<uint8_t>(c >> 16);
        *out++ = static_cast<uint8_t>(c >> 8);
        *out++ = static_cast<uint8_t>(c);
        break;
      }
      default: {
        const uint32_t c = image->Get32BitColor();
        *out++ = static_cast<uint8_t>(c >> 16);
        *out++ = static_cast<uint8_t>(c >> 8);
        *out++ = static_cast<uint8_t>(c);
        *out++ = static_cast<uint8_t>(c >> 24);
        break;
      }
    }
  }
}

void WriteStretch(KxVOffscreen* image, int x, int y, int n, int32_t format, const uint8_t* in) {
  image->MoveCursor(x, y);
  uint8_t* at = image->GetCurrentAddress();
  const int depth = image->GetBitCount();
  if (at && depth == format && (depth == 8 || depth == 24 || depth == 32)) {
    std::memcpy(at, in, static_cast<size_t>(n) * (depth / 8));
    return;
  }
  for (int i = 0; i < n; ++i, image->NextCursorX()) {
    switch (format) {
      case kPKPixels1Bit: image->Set1BitColor(*in++); break;
      case kPKPixels2Bit: image->Set2BitColor(*in++); break;
      case kPKPixels8Bit: image->Set8BitColor(*in++); break;
      case kPKPixels24Bit:
        image->Set24BitColor(uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2]);
        in += 3;
        break;
      default:
        image->Set32BitColor(uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2]);
        in += 4;
        break;
    }
  }
}

}  // namespace

template <class I>
int32_t IKxVOffscreenImplT<I>::ClipRun(int32_t& x, int32_t y, int32_t count) const {
  if (y < 0 || y >= m_image->GetHeight() || count <= 0) return 0;
  const int64_t first = x < 0 ? 0 : x;
  const int64_t last = std::min<int64_t>(int64_t(x) + count, m_image->GetWidth());
  if (first >= last) return 0;
  x = static_cast<int32_t>(first);
  return static_cast<int32_t>(last - first);
}

template <class I>
void IKxVOffscreenImplT<I>::ReadRun(int32_t x, int32_t y, int32_t count, int32_t format, uint8_t* out) {
  const int bytes = PixelBytes(format);
  for (int32_t done = 0; done < count;) {
    const int32_t at = x + done;
    const int32_t blockEnd = ((at >> KxVOffscreen::kBlockShift) + 1) << KxVOffscreen::kBlockShift;
    const int32_t n = std::min(count - done, blockEnd - at);
    ReadStretch(m_image, at, y, n, format, out + static_cast<size_t>(done) * bytes);
    done += n;
  }
}

template <class I>
void IKxVOffscreenImplT<I>::WriteRun(int32_t x, int32_t y, int32_t count, int32_t format, const uint8_t* in) {
  const int bytes = PixelBytes(format);
  for (int32_t done = 0; done < count;) {
    const int32_t at = x + done;
    const int32_t blockEnd = ((at >> KxVOffscreen::kBlockShift) + 1) << KxVOffscreen::kBlockShift;
    const int32_t n = std::min(count - done, blockEnd - at);
    WriteStretch(m_image, at, y, n, format, in + static_cast<size_t>(done) * bytes);
    done += n;
  }
}

template <class I>
int32_t IKxVOffscreenImplT<I>::ReadPixels(int32_t x, int32_t y, int32_t count, int32_t format, uint8_t* out) {
  if (!CanRead() || !out || !PixelBytes(format)) return 0;
  const int32_t askedX = x;
  const int32_t n = ClipRun(x, y, count);
  if (!n) return 0;
  PK_FOR_PLUGIN(ReadRun(x, y, n, format, out + static_cast<size_t>(x - askedX) * PixelBytes(format)))
  return n;
}

template <class I>
int32_t IKxVOffscreenImplT<I>::WritePixels(int32_t x, int32_t y, int32_t count, int32_t format, const uint8_t* in) {
  if (!CanWrite() || !in || !PixelBytes(format)) return 0;
  const int32_t askedX = x;
  const int32_t n = ClipRun(x, y, count);
  if (!n) return 0;
  PK_FOR_PLUGIN(WriteRun(x, y, n, format, in + static_cast<size_t>(x - askedX) * PixelBytes(format)))
  return n;
}

template class IKxVOffscreenImplT<IKxOffscreen>;
template class IKxVOffscreenImplT<IPKOffscreenForPlugIn>;
