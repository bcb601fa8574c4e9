// An idle handler: called once when the message queue runs empty after a burst
// of messages; its answer is not used.
#pragma once

class KxWIdleHandler {
 public:
  virtual int OnIdle() = 0;
};
