// Scoped access to the image of a block's layer: opened for reading or writing, ended when
// the scope ends, also when the work in it fails.
#pragma once

#include "IKxLayer.h"
#include "IKxOffscreen.h"
#include "KxException.h"
#include "PKFPIResult.h"
#include "kxThrowError.h"

class PKFPIPixelAccess {
 public:
  // mode 0 read, 1 write. A block without a layer or image, or an image whose access does
  // not open, is refused with kPKFPIPlugInFailed.
  PKFPIPixelAccess(const PKFPIParam* p, int mode) {
    m_image = p && p->layer ? p->layer->GetImage() : nullptr;
    if (!m_image || !m_image->IsValid() || !m_image->BeginAccess(mode)) kxThrowError(kPKFPIPlugInFailed);
  }
  ~PKFPIPixelAccess() { m_image->EndAccess(); }
  PKFPIPixelAccess(const PKFPIPixelAccess&) = delete;
  PKFPIPixelAccess& operator=(const PKFPIPixelAccess&) = delete;

  IKxOffscreen* operator->() const { return m_image; }
  IKxOffscreen* Get() const { return m_image; }

 private:
  IKxOffscreen* m_image = nullptr;
};
