// The user-abort poll that long work reads between its steps (packing,
// enciphering). Slot order is shared with the plug-in interfaces: the
// destructor, then CheckAbort.
#pragma once

#include <cstdint>

class IKxAbort {
 public:
  virtual ~IKxAbort() {}
  // Non-zero when the user asked to stop.
  virtual int32_t CheckAbort() = 0;
};
