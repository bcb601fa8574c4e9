// A thread that runs one task. The thread holds a reference to its PKiThread
// until the task returns, so the object outlives the run. A thread starts once.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <mutex>

#include "PKiObject.h"

class PKiRunnable : public PKiObject {
 public:
  // 0 for success, anything else for failure.
  virtual int Run() = 0;
};

class PKiThreadImpl;

class PKiThread : public PKiObject {
 public:
  // Made with its platform implementation (PKiThreadWinImpl).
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
  PKiThreadImpl* m_pImpl;    // owned; NULL only when it could not be made
  PKiRunnable* m_pRunnable;  // retained
  uint32_t m_nResult = 0;
};

// The platform side of a thread: start and wait.
class PKiThreadImpl : public PKiObject {
 public:
  virtual int Start() = 0;
  virtual int Wait(int ms) = 0;
};

// A POSIX thread whose entry runs the owning PKiThread. The thread is detached:
// its end is seen through the running flag, which the entry clears last.
class PKiThreadWinImpl : public PKiThreadImpl {
 public:
  explicit PKiThreadWinImpl(PKiThread* owner) : m_pOwner(owner) {}
  // Retains the owner for the thread, which releases it at its end. A second
  // start or a failed creation records 0x80110001 and gives -1.
  int Start() override;
  // 0 when the thread has ended (or never started), 1 when ms ran out; -1 waits without limit.
  int Wait(int ms) override;

 private:
  static void* Entry(void* self);

  pthread_t m_thread{};
  bool m_bStarted = false;
  bool m_bRunning = false;
  PKiThread* m_pOwner;  // not retained: it owns this object
  std::mutex m_lock;
  std::condition_variable m_ended;
};
