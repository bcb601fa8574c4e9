#include "KxVOffscreenAutoLock.h"

#include "KxVOffscreen.h"

KxVOffscreenAutoLock::KxVOffscreenAutoLock(KxVOffscreen* image, int write) { Lock(image, write); }

KxVOffscreenAutoLock::KxVOffscreenAutoLock(KxVOffscreen* image, int x, int y, int write) { Lock(image, x, y, write); }

KxVOffscreenAutoLock::~KxVOffscreenAutoLock() {
  if (!m_image) return;
  m_image->Unlock();
  if (!m_nested) return;
  m_image->SetWriteFlag(m_savedWrite);
  try {
    m_image->MoveCursor(m_savedX, m_savedY);
  } catch (...) {
    // The enclosing position could not be entered again (no memory for its block); the
    // cursor is left on no block, which its readers treat as a missing block.
  }
}

void KxVOffscreenAutoLock::Lock(KxVOffscreen* image, int write) { Lock(image, -1, -1, write); }

void KxVOffscreenAutoLock::Lock(KxVOffscreen* image, int x, int y, int write) {
  m_image = image;
  m_nested = 0;
  if (!image) return;
  if (image->GetLockCount() > 0) {
    m_nested = 1;
    image->GetCursorPos(m_savedX, m_savedY);
    m_savedWrite = image->GetWriteFlag();
  }
  try {
    image->Lock(x, y, write);
  } catch (...) {
    // The image undid its own lock; give the enclosing user its cursor back.
    if (m_nested) {
      image->SetWriteFlag(m_savedWrite);
      try {
        image->MoveCursor(m_savedX, m_savedY);
      } catch (...) {
      }
    }
    m_image = nullptr;
    throw;
  }
}

void KxVOffscreenAutoLock::Unlock() {
  if (m_image) m_image->Unlock();
  m_image = nullptr;
}
