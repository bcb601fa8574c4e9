// The message-map interface every framework window answers messages through.
// Only map 0 exists; a map answers non-zero when it handled the message and
// then leaves the message's result in *result.
#pragma once

#include "win32/base.h"

class KxWMessageMap {
 public:
  virtual int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                   DWORD mapId) {
    return 0;
  }

 protected:
  ~KxWMessageMap() = default;
};
