// A system drawing object (font, region) held either attached (someone else's
// handle, only forgotten) or owned (made by the holder and deleted with it).
// Copies hold the same handle attached.
#pragma once

#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/gdi.h"

template <class Handle>
class KxGdiObject {
 public:
  KxGdiObject() = default;
  explicit KxGdiObject(Handle handle) { Attach(handle); }
  KxGdiObject(const KxGdiObject& other) { Attach(other.m_handle); }
  KxGdiObject& operator=(const KxGdiObject& other) {
    Attach(other.m_handle);
    return *this;
  }
  virtual ~KxGdiObject() {
    if (m_nOwned) Destroy();
    m_handle = nullptr;
  }

  // Holds the handle attached; the owned flag is cleared (release an owned object with Destroy first).
  void Attach(Handle handle) {
    m_handle = handle;
    m_nAttached = 1;
    m_nOwned = 0;
  }
  void Detach() {
    m_handle = nullptr;
    m_nAttached = 0;
  }
  // Deletes the held object, whoever made it.
  void Destroy() {
    if (m_handle) DeleteObject(m_handle);
    m_handle = nullptr;
    m_nAttached = 0;
    m_nOwned = 0;
  }
  BOOL IsValid() const { return m_handle != nullptr; }
  operator Handle() const { return m_handle; }

 protected:
  // Holds a handle just made, owned; error 8 when the system could not make it.
  void Own(Handle handle) {
    if (!handle) kxThrowError(KXERR_OUT_OF_MEMORY);
    m_handle = handle;
    m_nOwned = 1;
    m_nAttached = 0;
  }

  Handle m_handle = nullptr;

 private:
  int m_nAttached = 0;
  int m_nOwned = 0;
};
