// The error code of the KxException a call throws.
#pragma once

#include <functional>

#include "KxException.h"

namespace pktest {

// 0 when fn returns without throwing.
inline int CodeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const KxException& e) {
    return e.GetErrorCode();
  }
  return 0;
}

}  // namespace pktest
