// Small helpers for the single-block image tests.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "KxException.h"
#include "KxOffscreen.h"
#include "PkThrownCode.h"

using pktest::CodeOf;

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
