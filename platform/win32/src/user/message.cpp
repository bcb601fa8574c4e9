// Sending and posting, the per-thread queue, message retrieval with its
// priorities (sent, posted, input, quit, paint, timer), translation, dispatch and
// timers.
#include <algorithm>
#include <cstring>

#include "UserState.h"
#include "win32/device_input.h"

namespace pkuser {

ThreadQueue& Queue(std::thread::id thread) {
  auto& q = S().queues[thread];
  if (!q) q = std::make_unique<ThreadQueue>();
  return *q;
}

DWORD Now() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return (DWORD)duration_cast<milliseconds>(steady_clock::now() - start).count() + 1000;
}

void WakeThread(std::thread::id thread) { Queue(thread).wake.notify_all(); }

void ProcessSentMessages(ThreadQueue& q, Lock& lk) {
  while (!q.sent.empty()) {
    auto sm = q.sent.front();
    q.sent.pop_front();
    Window* w = W(sm->hwnd);
    WNDPROC proc = w ? w->proc : nullptr;
    lk.unlock();
    LRESULT r = 0;
    ++q.inSend;
    try {
      r = w ? CallProc(proc, sm->hwnd, sm->message, sm->wParam, sm->lParam) : 0;
    } catch (...) {
      r = 0;
    }
    --q.inSend;
    lk.lock();
    sm->result = r;
    sm->done = true;
    // Wake every waiter; the sender checks its own record.
    for (auto& [id, other] : S().queues) other->wake.notify_all();
  }
}

namespace {

bool MatchesFilter(HWND msgWnd, HWND filter, UINT message, UINT lo, UINT hi) {
  if (lo || hi) {
    if (message < lo || message > hi) return false;
  }
  if (!filter) return true;
  if (filter == (HWND)-1) return msgWnd == nullptr;
  return msgWnd == filter || IsChild(filter, msgWnd);
}


// Where a window stands in the window tree's order (parents before children, siblings in
// Z order): its index among its siblings at each level from the top; empty when it or one
// of its ancestors is hidden or the chain does not reach the desktop.
bool TreePlace(HWND h, std::vector<size_t>& place) {
  auto& s = S();
  place.clear();
  for (;;) {
    Window* w = W(h);
    if (!w || !(w->style & WS_VISIBLE)) return false;
    Window* p = W(w->parent);
    if (!p) return false;
    const auto at = std::find(p->children.begin(), p->children.end(), h);
    if (at == p->children.end()) return false;
    place.push_back(size_t(at - p->children.begin()));
    if (w->parent == s.desktop) break;
    h = w->parent;
  }
  std::reverse(place.begin(), place.end());
  return true;
}

// A window of this thread that needs painting, parents before children: the first in the
// tree's order of the windows listed as pending (a shown window whose ancestors are all
// shown). Windows found clean or gone leave the list.
HWND FindPaintWindow(HWND filter) {
  auto& s = S();
  const std::thread::id self = std::this_thread::get_id();
  HWND best = nullptr;
  std::vector<size_t> bestPlace, place;
  auto& list = s.paintPending;
  for (size_t i = 0; i < list.size();) {
    const HWND h = list[i];
    Window* w = W(h);
    if (!w || !(HasUpdate(w) || w->internalPaint || w->framePending)) {
      if (w) w->paintListed = false;
      list[i] = list.back();
      list.pop_back();
      continue;
    }
    ++i;
    if (w->thread != self || h == s.desktop) continue;
    if (filter && filter != h && !IsChild(filter, h)) continue;
    if (!TreePlace(h, place)) continue;
    // Lexicographic: an ancestor's place is a prefix of its descendants' and comes first.
    if (!best || place < bestPlace) best = h, bestPlace.swap(place);
  }
  return best;
}

// The due timer that has waited longest: a timer whose handler outlasts its
// period is due again at once, and must not keep the others from firing.
Timer* FindDueTimer(HWND filter, std::chrono::steady_clock::time_point now) {
  Timer* first = nullptr;
  for (auto& t : S().timers) {
    if (t.thread != std::this_thread::get_id() || t.pending || t.due > now) continue;
    if (filter && filter != (HWND)-1 && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
    if (filter == (HWND)-1 && t.hwnd) continue;
    if (!first || t.due < first->due) first = &t;
  }
  return first;
}

// Timers are work to come or clocks. A timer set (or set again) and not fired
// since is work to come: a view's next drawing pass, a preview's next block, a
// stroke's undo step closed after the undo delay (a handler sets its timer
// again while work is left, or kills it). Below a second it holds the answer.
// A timer that fired and whose handler neither set it again nor killed it is a
// clock (the palettes' refresh, the selection's marching ants, a stroke's
// sampling): a clock of 100 ms or less samples
// (a stroke's pointer positions) and is awaited for one tick after the
// question; longer ones do not hold it.
constexpr UINT kWorkTimerMs = 1000, kSamplingClockMs = 100;

// One pass over the sources of messages in priority order. Answers true with a
// message in *msg when one was found.
bool FindMessage(MSG* msg, HWND filter, UINT lo, UINT hi, UINT flags, Lock& lk) {
  auto& s = S();
  ThreadQueue& q = Queue(std::this_thread::get_id());
  ProcessSentMessages(q, lk);
  bool remove = flags & PM_REMOVE;
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!MatchesFilter(it->hwnd, filter, it->message, lo, hi)) continue;
    *msg = *it;
    if (remove) q.posted.erase(it);
    q.lastTime = (LONG)msg->time;
    q.lastPos = MAKELONG((WORD)msg->pt.x, (WORD)msg->pt.y);
    return true;
  }
  size_t inputBefore = s.input.size();
  if (TakeInput(msg, filter, lo, hi, remove)) {
    q.lastTime = (LONG)msg->time;
    q.lastPos = MAKELONG((WORD)msg->pt.x, (WORD)msg->pt.y);
    return true;
  }
  // Input that produced no message (dropped, or eaten by activation) may have
  // posted something: look again from the top.
  if (s.input.size() < inputBefore) return FindMessage(msg, filter, lo, hi, flags, lk);
  if (q.quit && (!(lo || hi) || (WM_QUIT >= lo && WM_QUIT <= hi))) {
    *msg = {nullptr, WM_QUIT, (WPARAM)q.quitCode, 0, Now(), s.cursor};
    if (remove) q.quit = false;
    return true;
  }
  if (!(lo || hi) || (WM_PAINT >= lo && WM_PAINT <= hi)) {
    if (HWND h = FindPaintWindow(filter)) {
      // A paint message stays until the window is validated.
      *msg = {h, WM_PAINT, 0, 0, Now(), s.cursor};
      return true;
    }
  }
  if (!(lo || hi) || (WM_TIMER >= lo && WM_TIMER <= hi)) {
    auto now = std::chrono::steady_clock::now();
    if (Timer* t = FindDueTimer(filter, now)) {
      *msg = {t->hwnd, WM_TIMER, t->id, (LPARAM)t->proc, Now(), s.cursor};
      if (remove) {
        t->due = now + std::chrono::milliseconds(std::max<UINT>(t->elapse, 1));
        // Its last tick handled and the timer neither set again nor killed: a clock.
        q.clockTickedAt = t->fired > t->armed && t->elapse <= kSamplingClockMs ? t->fired : 0;
        t->fired = ++s.timerClock;
      }
      return true;
    }
  }
  return false;
}

// Whether a question asked at `asked` can be answered now, the thread having
// nothing left to take.
bool IdleSince(uint64_t asked) {
  for (const Timer& t : S().timers) {
    if (t.thread != std::this_thread::get_id()) continue;
    const bool clock = t.fired > t.armed;  // its handler ran and neither set it again nor killed it
    if (!clock && t.elapse < kWorkTimerMs) return false;
    if (clock && t.elapse <= kSamplingClockMs && t.fired < asked) return false;
  }
  return true;
}

// Answers the questions whether the thread is idle that can be answered (of
// those asked before `before`); true when some were (the caller looks for
// messages again).
bool AnswerIdleQuestions(ThreadQueue& q, Lock& lk, uint64_t before = UINT64_MAX) {
  std::vector<std::function<void()>> answers;
  for (auto it = q.idleQuestions.begin(); it != q.idleQuestions.end();) {
    if (it->asked >= before || !IdleSince(it->asked)) {
      ++it;
      continue;
    }
    answers.push_back(std::move(it->answer));
    it = q.idleQuestions.erase(it);
  }
  if (answers.empty()) return false;
  lk.unlock();
  for (auto& answer : answers) answer();
  lk.lock();
  return true;
}

}  // namespace

// A thread that polls a held mouse button over and over without taking a
// message follows a drag in a loop of its own: it sees the pointer as every
// event before a question left it (the cursor and the buttons change as the
// input arrives), so the question is answered there, the pixels it painted
// shown first. One poll in a message's handler never reaches the count.
void NoteButtonPoll(Lock& lk) {
  constexpr int kPollsOfALoop = 8;
  ThreadQueue& q = Queue(std::this_thread::get_id());
  if (q.idleQuestions.empty() || ++q.buttonPolls < kPollsOfALoop) return;
  q.buttonPolls = 0;
  std::vector<IdleQuestion> questions;
  questions.swap(q.idleQuestions);
  if (S().display) S().display->FlushSurfaces();
  lk.unlock();
  for (auto& question : questions) question.answer();
  lk.lock();
}

namespace {

std::chrono::steady_clock::time_point NextTimerDue() {
  auto best = std::chrono::steady_clock::time_point::max();
  for (auto& t : S().timers)
    if (t.thread == std::this_thread::get_id()) best = std::min(best, t.due);
  return best;
}

}  // namespace
}  // namespace pkuser

using namespace pkuser;

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Lock lk(S().lock);
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops = W(GetDesktopWindow())->children;
    lk.unlock();
    for (HWND h : tops) SendMessageA(h, message, wParam, lParam);
    return 0;
  }
  Window* w = W(hwnd);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  if (w->thread == std::this_thread::get_id()) {
    WNDPROC proc = w->proc;
    lk.unlock();
    return CallProc(proc, hwnd, message, wParam, lParam);
  }
  // Another thread's window: queue the message there and wait for the reply,
  // answering messages sent to this thread meanwhile (so two threads sending to
  // each other do not dead-lock).
  auto sm = std::make_shared<SentMessage>(SentMessage{hwnd, message, wParam, lParam});
  ThreadQueue& target = Queue(w->thread);
  target.sent.push_back(sm);
  target.wake.notify_all();
  ThreadQueue& mine = Queue(std::this_thread::get_id());
  while (!sm->done) {
    ProcessSentMessages(mine, lk);
    if (sm->done) break;
    if (!W(hwnd)) return 0;
    mine.wake.wait_for(lk, std::chrono::milliseconds(50));
  }
  return sm->result;
}

BOOL SendNotifyMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsRemote(hwnd)) return (BOOL)RemoteCall(hwnd, "NOTIFY", message, (long long)wParam, (long long)lParam);
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return FALSE;
  if (w->thread == std::this_thread::get_id()) {
    lk.unlock();
    SendMessageA(hwnd, message, wParam, lParam);
    return TRUE;
  }
  auto sm = std::make_shared<SentMessage>(SentMessage{hwnd, message, wParam, lParam});
  sm->notify = true;
  ThreadQueue& target = Queue(w->thread);
  target.sent.push_back(sm);
  target.wake.notify_all();
  return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsRemote(hwnd)) return (BOOL)RemoteCall(hwnd, "POST", message, (long long)wParam, (long long)lParam);
  Lock lk(S().lock);
  if (!hwnd) return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : W(GetDesktopWindow())->children) PostMessageA(h, message, wParam, lParam);
    return TRUE;
  }
  Window* w = W(hwnd);
  if (!w) {
    SetLastError(1400);
    return FALSE;
  }
  ThreadQueue& q = Queue(w->thread);
  q.posted.push_back({hwnd, message, wParam, lParam, Now(), S().cursor});
  q.wake.notify_all();
  return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  Lock lk(S().lock);
  for (auto& [id, q] : S().queues) {
    if (ThreadIdOf(id) != threadId) continue;
    q->posted.push_back({nullptr, message, wParam, lParam, Now(), S().cursor});
    q->wake.notify_all();
    return TRUE;
  }
  if (threadId == GetCurrentThreadId()) {
    ThreadQueue& q = Queue(std::this_thread::get_id());
    q.posted.push_back({nullptr, message, wParam, lParam, Now(), S().cursor});
    return TRUE;
  }
  SetLastError(1444);  // invalid thread id
  return FALSE;
}

void PostQuitMessage(int exitCode) {
  Lock lk(S().lock);
  ThreadQueue& q = Queue(std::this_thread::get_id());
  q.quit = true;
  q.quitCode = exitCode;
  q.wake.notify_all();
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT lo, UINT hi, UINT remove) {
  Lock lk(S().lock);
  MSG m{};
  if (!FindMessage(&m, hwnd, lo, hi, remove, lk)) {
    if (S().display) S().display->FlushSurfaces();
    return FALSE;
  }
  if (remove & PM_REMOVE) Queue(std::this_thread::get_id()).buttonPolls = 0;
  if (msg) *msg = m;
  return TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT lo, UINT hi) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (hwnd && hwnd != (HWND)-1 && !IsWindow(hwnd)) {
    SetLastError(1400);
    return -1;
  }
  Lock lk(S().lock);
  ThreadQueue& q = Queue(std::this_thread::get_id());
  for (;;) {
    q.clockTickedAt = 0;
    if (FindMessage(msg, hwnd, lo, hi, PM_REMOVE, lk)) {
      q.buttonPolls = 0;
      // Only a sampling clock's next tick was left, the clock having ticked
      // (its last tick handled) since a question came: a thread whose ticks
      // take longer than the clock's period never waits, and the question is
      // answered before this tick.
      if (msg->message == WM_TIMER && q.clockTickedAt && !q.idleQuestions.empty()) {
        if (S().display) S().display->FlushSurfaces();
        AnswerIdleQuestions(q, lk, q.clockTickedAt);
      }
      return msg->message != WM_QUIT;
    }
    if (S().display) S().display->FlushSurfaces();
    if (AnswerIdleQuestions(q, lk)) continue;
    auto due = NextTimerDue();
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    q.wake.wait_until(lk, std::min(due, limit));
  }
}

BOOL WaitMessage() {
  Lock lk(S().lock);
  ThreadQueue& q = Queue(std::this_thread::get_id());
  for (;;) {
    MSG m;
    if (FindMessage(&m, nullptr, 0, 0, PM_NOREMOVE, lk)) return TRUE;
    if (S().display) S().display->FlushSurfaces();
    if (AnswerIdleQuestions(q, lk)) continue;
    auto due = NextTimerDue();
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    q.wake.wait_until(lk, std::min(due, limit));
  }
}

BOOL pkAskWhenIdle(HWND hwnd, std::function<void()> answer) {
  Lock lk(S().lock);
  Window* w = hwnd ? W(hwnd) : nullptr;
  if ((hwnd && !w) || !answer) return FALSE;
  ThreadQueue& q = Queue(w ? w->thread : std::this_thread::get_id());
  q.idleQuestions.push_back({std::move(answer), ++S().timerClock});
  q.buttonPolls = 0;
  q.wake.notify_all();
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  Lock lk(S().lock);
  ThreadQueue& q = Queue(std::this_thread::get_id());
  DWORD st = 0;
  if (!q.posted.empty() || q.quit) st |= QS_POSTMESSAGE;
  if (!q.sent.empty()) st |= QS_SENDMESSAGE;
  for (auto& e : S().input) st |= e.keyboard ? QS_KEY : ((e.flags & ~MOUSEEVENTF_ABSOLUTE) == MOUSEEVENTF_MOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON);
  if (FindPaintWindow(nullptr)) st |= QS_PAINT;
  if (FindDueTimer(nullptr, std::chrono::steady_clock::now())) st |= QS_TIMER;
  return (st & flags) | ((st & flags) << 16);
}

BOOL InSendMessage() {
  Lock lk(S().lock);
  return Queue(std::this_thread::get_id()).inSend > 0;
}

BOOL ReplyMessage(LRESULT) { return FALSE; }

LONG GetMessageTime() {
  Lock lk(S().lock);
  return Queue(std::this_thread::get_id()).lastTime;
}

DWORD GetMessagePos() {
  Lock lk(S().lock);
  return Queue(std::this_thread::get_id()).lastPos;
}



namespace pkuser {

// US keyboard layout: the character of a virtual key without and with Shift.
char LayoutChar(UINT vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return shift ? (char)vk : (char)(vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : (char)vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return (char)('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
  }
  return 0;
}

}  // namespace pkuser

SHORT VkKeyScanA(CHAR ch) {
  if (ch == 0) return -1;
  // Numeric-pad keys come last so that a digit or operator answers its main key.
  for (int pass = 0; pass < 2; ++pass)
    for (UINT vk = 1; vk < 256; ++vk) {
      bool pad = vk >= VK_NUMPAD0 && vk <= VK_DIVIDE;
      if (pad != (pass == 1)) continue;
      for (int shift = 0; shift < 2; ++shift)
        if (pkuser::LayoutChar(vk, shift != 0) == ch) return (SHORT)(vk | (shift ? 0x100 : 0));
    }
  return -1;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  bool shift, ctrl, caps;
  {
    Lock lk(S().lock);
    // The display's input method types the text itself (pkTypeText).
    if (msg->message == WM_KEYDOWN && S().display && S().display->TypesText()) return FALSE;
    shift = S().keyState[VK_SHIFT] & 0x80;
    ctrl = S().keyState[VK_CONTROL] & 0x80;
    caps = S().keyState[VK_CAPITAL] & 0x01;
  }
  UINT vk = (UINT)msg->wParam;
  char ch = pkuser::LayoutChar(vk, shift);
  if (vk >= 'A' && vk <= 'Z' && caps) ch = (char)(shift ? vk - 'A' + 'a' : vk);
  if (ctrl && vk >= 'A' && vk <= 'Z') ch = (char)(vk - 'A' + 1);
  if (!ch) return FALSE;
  UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  Lock lk(S().lock);
  Window* w = W(msg->hwnd);
  if (!w) return FALSE;
  // The character is the next message the thread sees.
  ThreadQueue& q = Queue(w->thread);
  q.posted.push_front({msg->hwnd, charMsg, (WPARAM)(BYTE)ch, msg->lParam, msg->time, msg->pt});
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    Lock lk(S().lock);
    // Only a procedure that belongs to a live timer is called.
    bool live = false;
    for (auto& t : S().timers)
      if (t.hwnd == msg->hwnd && t.id == msg->wParam && (LPARAM)t.proc == msg->lParam) live = true;
    lk.unlock();
    if (live) ((TIMERPROC)msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, Now());
    return 0;
  }
  if (!msg->hwnd) return 0;
  Lock lk(S().lock);
  Window* w = W(msg->hwnd);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  WNDPROC proc = w->proc;
  lk.unlock();
  LRESULT r = CallProc(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) {
    // A window that did not validate its update region is validated here, so
    // that it is not asked again and again.
    Lock lk2(S().lock);
    if (Window* pw = W(msg->hwnd)) {
      pw->internalPaint = false;
      pw->framePending = false;
      if (HasUpdate(pw)) {
        lk2.unlock();
        ValidateRect(msg->hwnd, nullptr);
      }
    }
  }
  return r;
}

// --- Timers -------------------------------------------------------------------------

namespace pkuser {
void KillWindowTimers(HWND hwnd) {
  auto& t = S().timers;
  std::erase_if(t, [hwnd](const Timer& x) { return x.hwnd == hwnd; });
}
}  // namespace pkuser

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  Lock lk(S().lock);
  if (hwnd && !W(hwnd)) {
    SetLastError(1400);
    return 0;
  }
  // The period asked for is kept down to 1 ms: nothing here needs the 10 ms floor that other
  // window systems put under their timers, and the pen's stroke tick runs every 5 ms.
  if (elapse < 1) elapse = 1;
  if (elapse > 0x7FFFFFFF) elapse = 0x7FFFFFFF;
  auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(elapse);
  if (hwnd) {
    for (auto& t : S().timers)
      if (t.hwnd == hwnd && t.id == id) {
        t.elapse = elapse;
        t.proc = proc;
        t.due = due;
        t.armed = ++S().timerClock;
        return id;
      }
  } else {
    id = S().nextTimerId++;
  }
  S().timers.push_back({hwnd, id, elapse, proc, hwnd ? W(hwnd)->thread : std::this_thread::get_id(), due});
  S().timers.back().armed = ++S().timerClock;
  WakeThread(S().timers.back().thread);
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  Lock lk(S().lock);
  auto& t = S().timers;
  auto n = t.size();
  std::erase_if(t, [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
  // A WM_TIMER of the timer that waits in no queue needs no removal: timers are
  // generated on demand, so none is left behind.
  return t.size() != n;
}
