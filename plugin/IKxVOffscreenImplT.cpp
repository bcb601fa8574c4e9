#include "IKxVOffscreenImplT.h"

#include <new>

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

template class IKxVOffscreenImplT<IKxOffscreen>;
