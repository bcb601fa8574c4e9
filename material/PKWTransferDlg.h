// The half the material palette's three transfer windows share (the
// manuscript exchange, the extranet upload and the material download): the
// progress window of template 718 with its bar and its remaining-time and
// rate labels, one worker thread with its cancel flag, the worker's end told
// to the window as WM_COMMAND DoneId (high word 1 for success), the alert the
// worker kept shown by the window once the worker has ended, the bar's range
// and the time texts of a running transfer, timer TimerId, and the cancel
// button, which cancels the transfer and leaves the window open until the
// transfer reports back. Base is the window class (modal or modeless
// dialog). User-interface thread, but for what the workers call.
#pragma once

#include <atomic>
#include <cstdint>

#include "IKxAbort.h"
#include "KxAlert.h"
#include "KxString.h"
#include "KxWControl.h"
#include "PKMaterialModule.h"
#include "PKTransferSupport.h"
#include "win32/commctrl.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

template <class Base, int DoneId, int TimerId>
class PKWTransferDlgT : public Base, public IKxAbort {
 public:
  enum : int {
    kTemplateId = 718, kProgressId = 1362, kRemainLabelId = 1364, kRateLabelId = 1365, kRemainId = 1361,
    kRateId = 1363, kWorkerDoneId = DoneId, kTimerId = TimerId, kTimerMs = 1000,
  };

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override { return LoadMaterialTemplate(kTemplateId); }
  int32_t CheckAbort() override { return m_bCancel.load() ? 1 : 0; }

  // Stops the transfer (from the palette logic or the cancel button).
  virtual void Cancel() = 0;
  // The cancel button: the window ends when the transfer reports back.
  int OnCancel() override {
    Cancel();
    return 0;
  }
  int ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result, DWORD mapId) override {
    return mapId ? 0 : ProcessTransferMessage(message, wParam, result);
  }
  // The worker has ended (success 1 when its step succeeded).
  virtual void OnWorkerDone(int success) = 0;
  virtual void OnDestroy() = 0;

  int64_t Total() const { return m_total; }
  int64_t Done() const { return m_done; }

 protected:
  // The window's caption from the library's string (a worker may call it).
  void SetCaptionString(uint32_t id) {
    KxString text;
    LoadMaterialString(text, id);
    if (this->m_hWnd) ::SetWindowTextA(this->m_hWnd, text.GetStr());
  }
  // The remaining-time and rate labels with their values shown or hidden.
  void ShowLabels(bool show) {
    for (int id : {kRemainLabelId, kRateLabelId, kRemainId, kRateId})
      ::ShowWindow(::GetDlgItem(this->m_hWnd, id), show ? SW_SHOW : SW_HIDE);
  }
  // The bar from 0 of 100 and the transfer's start now.
  void ResetProgress() {
    HWND bar = ::GetDlgItem(this->m_hWnd, kProgressId);
    ::SendMessageA(bar, PBM_SETRANGE, 0, 0x640000);
    ::SendMessageA(bar, PBM_SETPOS, 0, 0);
    m_startTick = ::GetTickCount();
  }
  // The bar over the known total (32-bit steps; the service's sizes fit), at
  // the part done.
  void ApplyRange() {
    HWND bar = ::GetDlgItem(this->m_hWnd, kProgressId);
    ::SendMessageA(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(m_total.load()));
    ::SendMessageA(bar, PBM_SETSTEP, 1, 0);
    ::SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(m_done.load()), 0);
  }
  // The transfer's bytes began to move: its time counts from now, the labels
  // show and the timer runs.
  void StartTiming() {
    m_startTick = ::GetTickCount();
    ShowLabels(true);
    ::SetTimer(this->m_hWnd, kTimerId, kTimerMs, nullptr);
  }
  // The bytes done so far onto the bar (nothing while the total is unknown).
  void SetDone(uint32_t done) {
    if (m_total < 0) return;
    m_done = done;
    ::SendMessageA(::GetDlgItem(this->m_hWnd, kProgressId), PBM_SETPOS, static_cast<WPARAM>(done), 0);
  }
  // The remaining time and the rate since the start; nothing while they
  // cannot be known.
  void ShowTimes() {
    KxString remaining, rate;
    if (!pkFormatTransferTimes(::GetTickCount() - m_startTick, m_total, m_done, remaining, rate)) return;
    ::SetDlgItemTextA(this->m_hWnd, kRemainId, remaining.GetStr());
    ::SetDlgItemTextA(this->m_hWnd, kRateId, rate.GetStr());
  }
  // The messages every transfer window answers alike: the worker's end, the
  // timer and the window's end; 1 when handled.
  int ProcessTransferMessage(UINT message, WPARAM wParam, LRESULT* result) {
    switch (message) {
      case WM_COMMAND:
        if (LOWORD(wParam) != kWorkerDoneId) return 0;
        *result = 0;
        OnWorkerDone(HIWORD(wParam));
        return 1;
      case WM_TIMER:
        if (wParam != static_cast<WPARAM>(kTimerId)) return 0;
        *result = 0;
        this->OnTimer(kTimerId);
        return 1;
      case WM_DESTROY:
        OnDestroy();
        return 0;
      default: return 0;
    }
  }
  // The worker's last act: the window is told of its end (1 in the high word
  // for success); the worker touches the window no more.
  void PostWorkerEnd(bool success) {
    HWND window = this->m_hWnd;
    m_worker.MarkEnded();
    if (window)
      ::PostMessageA(window, WM_COMMAND, static_cast<WPARAM>((success ? 1u : 0u) << 16 | unsigned(kWorkerDoneId)), 0);
  }
  // Waits for the worker (answering what it sends), then shows the alert it
  // kept, once.
  void JoinWorkerAndAlert() {
    m_worker.Join();
    if (static_cast<unsigned int>(m_workerAlert) == 0) return;
    KxAlert alert = m_workerAlert;
    m_workerAlert.InitializeAlertID();
    alert.doAlert(this->m_hWnd);
  }

  KxWControl m_progress;
  PKTransferWorker m_worker;
  std::atomic<bool> m_bCancel{false};
  uint32_t m_startTick = 0;
  std::atomic<int64_t> m_total{-1};  // -1: not known
  std::atomic<int64_t> m_done{0};
  KxAlert m_workerAlert;  // written by the worker, shown after it ended
};

// The messages a network session posts to its transfer window: its range
// (those of the range the window does not act on are answered and ignored),
// the start of the bytes' move, the progress (the bytes done in wParam), the
// end, the end by cancelling and the failure.
struct PKTransferSessionMessages {
  UINT first, last;
  UINT started, progress, finished, cancelled, error;
};

// A transfer window whose bytes move through a network session (the extranet
// upload and the manuscript exchange): the session's messages are answered
// here, its progress goes onto the bar, and the window acts on the session's
// start and on its end.
template <class Base, int DoneId, int TimerId>
class PKWSessionTransferDlgT : public PKWTransferDlgT<Base, DoneId, TimerId> {
 public:
  explicit PKWSessionTransferDlgT(const PKTransferSessionMessages& messages) : m_messages(messages) {}

  int ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result, DWORD mapId) override {
    if (mapId) return 0;
    if (this->ProcessTransferMessage(message, wParam, result)) return 1;
    if (message < m_messages.first || message > m_messages.last) return 0;
    *result = 0;
    if (message == m_messages.started) OnSessionStarted();
    else if (message == m_messages.progress) this->SetDone(static_cast<uint32_t>(wParam));
    else if (message == m_messages.finished) OnSessionEnded(SessionEnd::kFinished);
    else if (message == m_messages.cancelled) OnSessionEnded(SessionEnd::kCancelled);
    else if (message == m_messages.error) OnSessionEnded(SessionEnd::kFailed);
    return 1;
  }

 protected:
  enum class SessionEnd { kFinished, kCancelled, kFailed };
  // The session's reports: the bytes began to move; the session ended.
  virtual void OnSessionStarted() = 0;
  virtual void OnSessionEnded(SessionEnd end) = 0;
  // The session's bytes done and total (0xFFFFFFFF while the total is not
  // known); false without a session to ask.
  virtual bool QuerySessionProgress(uint32_t* done, uint32_t* total) = 0;

  // The bar over the session's total and at its bytes done, when the session
  // knows its total; answers whether it does.
  bool TakeSessionProgress() {
    uint32_t done = 0, total = 0;
    if (!QuerySessionProgress(&done, &total) || total == 0xFFFFFFFFu) return false;
    this->m_total = total;
    this->m_done = done;
    this->ApplyRange();
    return true;
  }

 private:
  PKTransferSessionMessages m_messages;
};

}  // namespace PKTOOL
