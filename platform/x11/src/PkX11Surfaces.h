// The window surfaces as the X server sees them: surfaces the window system keeps
// in shared-memory segments the server reads directly, per-window segments that
// other surfaces are copied through, and the changed parts waiting to be shown.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "PkX11Link.h"

struct ShmLink;
struct SurfaceSegment;

class PkX11Surfaces {
public:
  explicit PkX11Surfaces(PkX11Link& link);
  ~PkX11Surfaces();

  // Called once the painting connection is known.
  void Connected();
  // The connection is lost: segments only unmap their memory from now on.
  void MarkLost();
  // The display closes: segments still alive keep their memory, and the server
  // lets go of them with the connection.
  void Disconnect();

  // A surface of width x height in a new shared segment the server has
  // attached; null when the server or the visual cannot take one (the window
  // system then allocates the surface itself and Present copies from it).
  std::shared_ptr<void> MakeSegment(int width, int height);
  // Frees the window's own segment (made again at the next put that needs it).
  void FreeImage(XWin& w);

  // Marks `r` (window coordinates) of the window to be shown; true when the
  // oldest change waiting has waited kDamageDelay.
  bool AddDamage(HWND hwnd, const RECT& r);
  // How long the event thread may wait before changes are due (-1: none waiting).
  int DamageDueIn();
  // Shows every change waiting. Called with the window system's lock held.
  void FlushDamage();
  // A window going away has nothing left to show.
  void Forget(HWND hwnd);

private:
  void MakeImage(XWin& w, int width, int height);
  std::shared_ptr<SurfaceSegment> SegmentOf(const void* bits);
  // Shows the part `r` (window coordinates) of the window's surface. Called with
  // the window system's lock held.
  void Present(XWin& w, RECT r);

  PkX11Link& m_link;
  // Surfaces in shared memory, by their first pixel's address.
  std::shared_ptr<ShmLink> m_shmLink;
  std::mutex m_segmentLock;
  std::map<const void*, std::weak_ptr<SurfaceSegment>> m_segments;

  // Parts of the surfaces changed since they were last shown (window
  // coordinates). They are put together when the painting thread runs out of
  // messages, or after kDamageDelay when it keeps painting (or is busy and the
  // event thread shows them), so a start or a redraw of many windows puts each
  // top-level window once instead of once per painted control.
  static constexpr std::chrono::milliseconds kDamageDelay{16};
  std::mutex m_damageLock;
  std::map<HWND, RECT> m_damage;
  std::chrono::steady_clock::time_point m_damageSince;
  // The event connection's next request number when Present last flushed it
  // (read and written under that connection's lock).
  unsigned long m_eventRequestsSent = 0;
};
