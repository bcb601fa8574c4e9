// Small helpers for the single-block image tests.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "KxException.h"
#include "KxOffscreen.h"

// The code of the KxException that fn throws, or 0 when it throws nothing.
inline int ThrownCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const KxException& e) {
    return e.GetErrorCode();
  }
  return 0;
}

// A created image of the given depth, filled with color and locked once.
struct LockedImage {
  KxOffscreen img;
  LockedImage(int w, int h, int depth, uint32_t color = 0xFFFFFFFF) {
    img.Create(w, h, depth, color, 1);
    img.Lock();
  }
  ~LockedImage() { img.Unlock(); }
  KxOffscreen* operator->() { return &img; }
  KxOffscreen* get() { return &img; }
};
