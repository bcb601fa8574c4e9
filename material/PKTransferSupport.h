// What the transfer windows of the exchange share: the worker thread that a
// window waits for without blocking the messages the worker sends it, the
// guard that turns a worker's failure into the alert the window shows, and
// the remaining-time and rate texts.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "KxAlert.h"

class KxString;

namespace PKTOOL {

class PKTransferWorker {
 public:
  PKTransferWorker() = default;
  ~PKTransferWorker() { Join(); }
  PKTransferWorker(const PKTransferWorker&) = delete;
  PKTransferWorker& operator=(const PKTransferWorker&) = delete;

  void Start(std::function<void()> body);
  // Waits for the worker to end while answering the messages sent to this
  // thread (the worker may be inside a send to one of its windows).
  void Join();
  bool IsRunning() const { return m_running.load(); }
  // The worker's last act: it no longer touches the window after this.
  void MarkEnded() { m_running = false; }

 private:
  std::thread m_thread;
  std::atomic<bool> m_running{false};
};

// Runs body on a worker; a failure it throws becomes the alert to show: an
// exception's own alert when it asks to be shown, out of memory as error code
// 8, any other failure the utility library's last error when one is set.
// Answers body's result, false after a failure.
bool pkRunTransferStep(KxAlert& alert, const std::function<bool()>& body);

// The remaining-time and rate texts; false (both empty) while they cannot be
// known: under a second elapsed, the total unknown (negative) or nothing done.
bool pkFormatTransferTimes(uint32_t elapsedMs, int64_t total, int64_t done, KxString& remaining, KxString& rate);
// A byte count in the short form the labels use ("532 字节", "1.23 KB", "12.3 MB").
void pkFormatByteSize(int64_t bytes, KxString& out);

}  // namespace PKTOOL
