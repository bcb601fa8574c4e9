// A scope object for the program's one progress window: made with its step
// count and the number of the string that titles it, closed when it goes.
#pragma once

#include <cstdint>

#include "KxProgressBar.h"

namespace PKTOOL {

class PKProgress {
public:
  PKProgress(int steps, uint32_t stringId, uint32_t variant);
  ~PKProgress();
  PKProgress(const PKProgress&) = delete;
  PKProgress& operator=(const PKProgress&) = delete;
  void Step() { bar.Step(); }

private:
  KxProgressBar bar;
};

}  // namespace PKTOOL
