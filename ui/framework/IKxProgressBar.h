// What a long operation is handed to report its progress: open with a step
// count, advance one step at a time, close.
#pragma once

class IKxProgressBar {
 public:
  virtual ~IKxProgressBar() = default;
  // Non-zero when the display is open.
  virtual int Create(int maximum, const char* text) = 0;
  virtual void Step() = 0;
  virtual void Destroy() = 0;
};
