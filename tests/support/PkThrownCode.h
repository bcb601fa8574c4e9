// The error code of the KxException a call throws.
#pragma once

#include <functional>

#include "KxException.h"

namespace pktest {

// 0 when fn returns without throwing; -1 for an exception without a code, so
// that no throw is ever taken for success.
inline int CodeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const KxException& e) {
    return e.GetErrorCode() ? e.GetErrorCode() : -1;
  }
  return 0;
}

}  // namespace pktest
