// KxStLockOff: one lock of a KxOffscreen held for a scope (not copyable).
#pragma once

class KxOffscreen;

class KxStLockOff {
 public:
  KxStLockOff() = default;
  explicit KxStLockOff(KxOffscreen* image) { Lock(image); }
  KxStLockOff(const KxStLockOff&) = delete;
  KxStLockOff& operator=(const KxStLockOff&) = delete;
  virtual ~KxStLockOff();

  // Releases a lock already held, then holds and locks image (null: nothing).
  void Lock(KxOffscreen* image);
  void Unlock();

 private:
  KxOffscreen* m_pImage = nullptr;
};
