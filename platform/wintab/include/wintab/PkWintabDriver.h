// The tablet driver behind the built-in module "WINTAB32": the tablet's
// description, the open contexts in overlap order, and each context's packet
// queue. Pen samples come from the display's pen devices or from recorded
// streams (PkPenStream); they go to the topmost enabled context.
//
// Thread-safe: samples are injected from the display's event thread while the
// user-interface thread reads queues. A full queue drops its oldest packet, so
// injecting never waits.
#pragma once

#include <cstdint>
#include <memory>

#include "wintab/PkPenSample.h"
#include "wintab/PkTabletInfo.h"
#include "wintab/WintabTypes.h"

class PkWintabDriver {
 public:
  static constexpr int kDefaultQueueSize = 256;

  static PkWintabDriver& Instance();
  // Registers the module "WINTAB32" with the window system (once).
  static void Install();

  // A tablet makes the tablet service available; without one WTInfoA answers 0.
  // Either change posts WT_INFOCHANGE to each open context's window.
  void AttachTablet(const PkTabletInfo& info);
  void DetachTablet();
  bool HasTablet() const;

  // The pen entering or leaving the tablet's range (cursor: 1 tip, 2 eraser).
  // Each open context's window is posted WT_PROXIMITY; a pen that leaves with
  // its buttons down gets a lifted packet first, so that a stroke ends.
  void SetProximity(bool in, int cursor);
  bool InProximity() const;

  void Inject(const PkPenSample& sample);
  // A packet whose x and y are screen pixels; the context maps them.
  void InjectPacket(const WintabPacket& packet);
  // Packets dropped from full queues since the process started.
  uint64_t DroppedPackets() const;

  // Tilt in degrees as orientation in tenths of a degree (azimuth stored so that
  // the caller's "+180, wrap" reading gives the pen's azimuth clockwise from up).
  static void OrientationFromTilt(double tiltX, double tiltY, int32_t* azimuth, int32_t* altitude);

  // The entry points of the module.
  static UINT WTInfoA(UINT category, UINT index, LPVOID out);
  static HCTX WTOpenA(HWND window, LOGCONTEXTA* context, BOOL enable);
  static BOOL WTClose(HCTX context);
  static int WTPacketsGet(HCTX context, int max, LPVOID out);
  static BOOL WTPacket(HCTX context, UINT serial, LPVOID out);
  static BOOL WTEnable(HCTX context, BOOL enable);
  static BOOL WTOverlap(HCTX context, BOOL toTop);
  static BOOL WTQueueSizeSet(HCTX context, int size);

 private:
  PkWintabDriver();
  ~PkWintabDriver();
  struct State;
  std::unique_ptr<State> m_state;
};
