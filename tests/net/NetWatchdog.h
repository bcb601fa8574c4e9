// A bound on a network call in a test: a watchdog fires an abort signal when
// the call has not ended after so many seconds, so that a client that waits
// without a deadline fails (0x81010008) instead of holding the test for
// minutes or hours.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "PKiSocket.h"

namespace pknet_test {

// Runs call(signal) with the signal's scope on this thread (a call that sets
// a scope of its own is handed the signal to pass on); the seconds it took.
inline double WithWatchdog(const std::function<void(PKiAbortSignal*)>& call, int most) {
  PKiRef<PKiAbortSignal> abort = PKiRef<PKiAbortSignal>::Adopt(new PKiAbortSignal);
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> hold(lock);
    if (!ended.wait_for(hold, std::chrono::seconds(most), [&] { return done; })) abort->Fire();
  });
  const auto start = std::chrono::steady_clock::now();
  {
    PKiAbortScope scope(abort.Get());
    call(abort.Get());
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  {
    std::lock_guard<std::mutex> hold(lock);
    done = true;
  }
  ended.notify_all();
  watchdog.join();
  return took;
}

}  // namespace pknet_test
