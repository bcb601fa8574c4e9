// A message filter: sees a message before it is translated and dispatched and
// answers non-zero when it consumed it.
#pragma once

#include "win32/user_msg.h"

class KxWMessageFilter {
 public:
  virtual int PreTranslateMessage(MSG* message) = 0;
};
