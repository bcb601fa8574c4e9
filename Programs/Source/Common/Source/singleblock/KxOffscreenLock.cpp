/*
 * Takes one lock on an image and gives it back once, clearing its pointer before the release.
 */
#include "KxOffscreenLock.h"

#include "KxOffscreen.h"

KxStLockOff::~KxStLockOff() { Unlock(); }

void KxStLockOff::Lock(KxOffscreen* image) {
  Unlock();
  if (!image) return;
  image->Lock();
  m_pImage = image;
}

void KxStLockOff::Unlock() {
  if (!m_pImage) return;
  KxOffscreen* image = m_pImage;
  m_pImage = nullptr;
  image->Unlock();
}
