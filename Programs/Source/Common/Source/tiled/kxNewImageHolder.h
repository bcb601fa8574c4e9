#pragma once
// The factories of the tiled images' view caches and backups: a new image of the depth,
// kept in pool memory or protected from paging by allowBreak, handed to its new holder.
// They answer null rather than throw, and leave nothing behind on failure.
#include <new>

#include "KxVOffscreen.h"

template <class Holder>
Holder* kxNewImageHolder(int depth, int allowBreak) {
  KxVOffscreen* image = nullptr;
  try {
    image = KxVOffscreen::CreateOffscreen(depth);
  } catch (...) {
    return nullptr;
  }
  if (!image) return nullptr;
  image->AllowBreak(allowBreak);
  Holder* holder = new (std::nothrow) Holder(image);
  if (!holder) KxVOffscreen::DeleteOffscreen(image);
  return holder;
}
