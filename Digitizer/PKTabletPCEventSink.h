// Receives the ink overlay's events (by their dispatch identifiers) and turns
// a stroke of the Tablet PC's own digitizer into packets sent to the window
// one at a time with message 1126, closed by a packet of pressure 0.
#pragma once

#include <vector>

#include "PKInkComponents.h"
#include "PKPenPacket.h"
#include "PKTabletRecord.h"

// Arguments of one event, as far as the sink reads them.
struct PKInkEventArgs {
  int cursor = 0;
  // NewPackets: the packet data (values per packet = size / packetCount).
  // Stroke: the stroke's last packet (x, y first).
  std::vector<int32_t> values;
  int packetCount = 0;
  bool isArray = true;  // the packet data came as an array
  int x = 0, y = 0;     // MouseMove, client pixels
};

enum {
  kInkEventStroke = 1,
  kInkEventCursorDown = 2,
  kInkEventNewPackets = 3,
  kInkEventCursorButtonDown = 5,
  kInkEventCursorInRange = 7,
  kInkEventMouseMove = 31,
};

class PKTabletPCEventSink {
 public:
  explicit PKTabletPCEventSink(PKInkComponents* ink) : m_pInk(ink) {}

  // Handles the event; every identifier is answered (S_OK), unknown ones do nothing.
  long Invoke(int dispatchId, const PKInkEventArgs& args);

  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  HWND GetWindow() const { return m_hWnd; }
  void SetDigitizing(int on) { m_nDigitizing = on; }
  int IsDigitizing() const { return m_nDigitizing; }
  void SetAccepting(int on) { m_nAccepting = on; }
  int IsAccepting() const { return m_nAccepting; }
  int GetCurrentTablet() const { return m_nCurrentTablet; }
  // Builds the tablet records from the components' tablet list.
  void ListTablets();
  const std::vector<PKTabletRecord>& Tablets() const { return m_tablets; }

 private:
  void CursorButtonDown(const PKInkEventArgs& args);
  void NewPackets(const PKInkEventArgs& args);
  void Stroke(const PKInkEventArgs& args);
  void MouseMove(const PKInkEventArgs& args);
  void Send(PKPenPacket& packet, int x, int y, HDC dc);

  PKInkComponents* m_pInk;
  HWND m_hWnd = nullptr;
  int m_nDigitizing = 0;
  int m_nAccepting = 0;
  int m_nCurrentTablet = -1;
  std::vector<PKTabletRecord> m_tablets;
};
