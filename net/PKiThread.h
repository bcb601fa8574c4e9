// A thread that runs one task. The thread holds a reference to its PKiThread
// until the task returns, so the object outlives the run. A thread starts once.
#pragma once

#include <condition_variable>
#include <mutex>

#include "PKiObject.h"

class PKiRunnable : public PKiObject {
 public:
  // 0 for success, anything else for failure.
  virtual int Run() = 0;
};

class PKiThread : public PKiObject {
 public:
  explicit PKiThread(PKiRunnable* runnable);
  ~PKiThread() override;

  // A second start records 0x80110001 and gives -1.
  virtual int Start();
  // 0 when the thread has ended (or never started), 1 when ms ran out; -1 waits without limit.
  virtual int Join(int ms);
  // Runs the task on the calling thread; after a failure the thread's pending
  // error code is kept as the result code.
  virtual int Run();
  virtual uint32_t Result() const { return m_nResult; }

 private:
  static void* Entry(void* self);

  PKiRunnable* m_pRunnable;  // retained
  uint32_t m_nResult = 0;
  std::mutex m_lock;
  std::condition_variable m_ended;
  bool m_bStarted = false;
  bool m_bRunning = false;
};
