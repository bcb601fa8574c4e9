/*
 * Supports the transfer dialogs with a worker thread, a wrapper that turns exceptions into an
 * alert, and texts for size, time left and rate. A dialog starts the worker, whose body runs its
 * work through pkRunTransferStep, and later joins it from the window's thread. The text functions
 * take their formats from the material strings.
 */
#include "PKTransferSupport.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <string>

#include "KxException.h"
#include "KxString.h"
#include "PKMaterialModule.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

KxString MaterialString(uint32_t id) {
  KxString text;
  LoadMaterialString(text, id);
  return text;
}

}  // namespace

// The body must catch its own exceptions, because one that leaves a std::thread ends the program.
void PKTransferWorker::Start(std::function<void()> body) {
  // Assigning to a std::thread that is still joinable would end the program too.
  Join();
  // Set before the thread exists; set afterwards, it could overwrite the false of a body that has
  // already finished.
  m_running = true;
  m_thread = std::thread([this, body = std::move(body)] {
    body();
    m_running = false;
  });
}

void PKTransferWorker::Join() {
  if (!m_thread.joinable()) return;
  while (m_running.load()) {
    // PeekMessage delivers messages sent from other threads even though it removes no posted
    // message. Without it, a worker waiting in a send to this thread and this loop would wait for
    // each other.
    MSG m;
    ::PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  m_thread.join();
}

// When body returns false without throwing, alert stays untouched, so a cancelled step shows
// nothing.
bool pkRunTransferStep(KxAlert& alert, const std::function<bool()>& body) {
  try {
    return body();
  } catch (const KxException& e) {
    if (static_cast<unsigned int>(e.GetAlert()) != 0) alert = e.GetAlert();
  } catch (const std::bad_alloc&) {
    alert.SetAlertID(0xFFFFFFFFu, 8);
  } catch (...) {
    if (int code = qzGetLastError()) alert.SetAlertID(0xFFFFFFFFu, code);
  }
  return false;
}

void pkFormatByteSize(int64_t bytes, KxString& out) {
  if (bytes < 1024) {
    out.Format(MaterialString(9090).GetStr(), std::to_string(bytes).c_str());
    return;
  }
  static const uint32_t kUnits[] = {9091, 9092, 9093};
  double value = static_cast<double>(bytes) / 1024.0;
  int unit = 0;
  // Changes unit at 1000 rather than 1024 to keep three digits: 1048000 bytes are 1023.4 KB and
  // become "0.99" of the next unit. The third unit is the last and may show more digits.
  while (value >= 1000.0 && unit < 2) {
    value /= 1024.0;
    ++unit;
  }
  // Three significant digits, cut rather than rounded up, as the system shows them.
  char number[32];
  if (value >= 100.0)
    std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
  else if (value >= 10.0)
    std::snprintf(number, sizeof number, "%.1f", static_cast<int>(value * 10.0) / 10.0);
  else
    std::snprintf(number, sizeof number, "%.2f", static_cast<int>(value * 100.0) / 100.0);
  out.Format(MaterialString(kUnits[unit]).GetStr(), number);
}

bool pkFormatTransferTimes(uint32_t elapsedMs, int64_t total, int64_t done, KxString& remaining,
                                  KxString& rate) {
  remaining.Empty();
  rate.Empty();
  if (elapsedMs < 1000 || total < 0 || done <= 0) return false;
  const int64_t left = total > done ? total - done : 0;
  // Assumes the average speed so far: 1000000 of 3000000 bytes in 10000 ms leave 20000 ms.
  // Multiplying before dividing keeps the precision.
  const int64_t r = static_cast<int64_t>(elapsedMs) * left / done;
  KxString totalText, doneText, rateText;
  pkFormatByteSize(total, totalText);
  pkFormatByteSize(done, doneText);
  pkFormatByteSize(done * 1000 / elapsedMs, rateText);
  const int seconds = static_cast<int>(r / 1000);
  // 3723000 ms give 1, 2 and 3 for hours, minutes and seconds; exactly 60000 ms already uses the
  // minutes form.
  if (r >= 3600000)
    remaining.Format(MaterialString(9080).GetStr(), seconds / 3600, seconds / 60 % 60, seconds % 60,
                     totalText.GetStr(), doneText.GetStr());
  else if (r < 60000)
    remaining.Format(MaterialString(9082).GetStr(), seconds, totalText.GetStr(), doneText.GetStr());
  else
    remaining.Format(MaterialString(9081).GetStr(), seconds / 60, seconds % 60, totalText.GetStr(),
                     doneText.GetStr());
  rate.Format(MaterialString(9083).GetStr(), rateText.GetStr());
  return true;
}

}  // namespace PKTOOL
