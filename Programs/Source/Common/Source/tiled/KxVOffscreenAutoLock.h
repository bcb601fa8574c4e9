#pragma once
// Scoped lock of a tiled image. When it ends it drops its lock and, if the image was already
// locked when it was taken, restores that enclosing lock's cursor position and write flag.
// It holds at most one lock and cannot be copied: only the object that took the lock gives
// it back.
class KxVOffscreen;

class KxVOffscreenAutoLock {
public:
  KxVOffscreenAutoLock() = default;
  KxVOffscreenAutoLock(KxVOffscreen* image, int write);
  KxVOffscreenAutoLock(KxVOffscreen* image, int x, int y, int write);
  virtual ~KxVOffscreenAutoLock();
  KxVOffscreenAutoLock(const KxVOffscreenAutoLock&) = delete;
  KxVOffscreenAutoLock& operator=(const KxVOffscreenAutoLock&) = delete;

  // Locks with the cursor at (-1, -1), off the image: no block is locked until it moves.
  void Lock(KxVOffscreen* image, int write);
  void Lock(KxVOffscreen* image, int x, int y, int write);
  // Gives the lock back early without restoring the enclosing lock's cursor.
  void Unlock();
  KxVOffscreen* GetImage() const { return m_image; }

private:
  KxVOffscreen* m_image = nullptr;
  int m_nested = 0;
  int m_savedX = 0;
  int m_savedY = 0;
  int m_savedWrite = 0;
};
