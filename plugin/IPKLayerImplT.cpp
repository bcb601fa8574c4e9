/*
 * Holds one layer's data for a plug-in and copies it in and out through the plug-in's own buffers.
 * Null pointers are tolerated: a null name becomes an empty one.
 */
#include "IPKLayerImplT.h"

#include <cstring>

#include "win32/codepage.h"

template <class I>
IPKLayerImplT<I>::IPKLayerImplT(IKxOffscreen* image, const RECT& rect, const char* name, int32_t opacity)
    : m_image(image), m_rect(rect), m_name(name ? name : ""), m_opacity(opacity) {}

template <class I>
RECT* IPKLayerImplT<I>::GetRect(RECT* out) {
  if (out) *out = m_rect;
  return out;
}

template <class I>
void IPKLayerImplT<I>::GetName(char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  const char* name = m_name.GetStr();
  const int32_t length = static_cast<int32_t>(std::strlen(name));
  int32_t copied = 0;
  // Whole characters only: a lead byte whose trail byte would fall outside is not copied.
  while (copied < length && copied < size) {
    // With size 3 and two double-byte characters, the first takes copied to 2, the second would
    // need 4, so two bytes are copied and one zero follows.
    const bool lead = IsDBCSLeadByte(static_cast<BYTE>(name[copied])) && copied + 1 < length;
    const int32_t step = lead ? 2 : 1;
    if (copied + step > size) break;
    copied += step;
  }
  std::memcpy(buffer, name, static_cast<size_t>(copied));
  std::memset(buffer + copied, 0, static_cast<size_t>(size - copied));
}

template <class I>
void IPKLayerImplT<I>::SetRect(const RECT* rect) {
  // A null rectangle leaves the old one in place.
  if (rect) m_rect = *rect;
}

template class IPKLayerImplT<IKxLayer>;
