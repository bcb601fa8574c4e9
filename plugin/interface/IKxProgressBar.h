// A progress window a plug-in may open for the time of one call. Slot order is a contract.
#pragma once

#include <cstdint>

class IKxProgressBar {
 public:
  virtual ~IKxProgressBar() {}                               // slot 0
  virtual int32_t Create(int32_t steps, const char* text) = 0;  // slot 1: replaces any earlier window
  virtual void Step() = 0;                                   // slot 2: nothing without a window
  virtual void Destroy() = 0;                                // slot 3: nothing without a window
};
