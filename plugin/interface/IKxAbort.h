// The user-abort poll of long plug-in work. Slot order is a contract.
#pragma once

#include <cstdint>

class IKxAbort {
 public:
  virtual ~IKxAbort() {}                // slot 0
  virtual int32_t CheckAbort() = 0;     // slot 1: non-zero when the user asked to stop
};
