// The digitizer of kind 3: the Tablet PC's integrated digitizer through the
// ink components; it delivers through the sink's events, never by polling.
#pragma once

#include <memory>

#include "PKDigitizer.h"
#include "PKInkComponents.h"
#include "PKTabletPCEventSink.h"

class PKTabletPCDigitizer : public PKDigitizer {
 public:
  // Over the platform's own ink components.
  PKTabletPCDigitizer();
  explicit PKTabletPCDigitizer(std::unique_ptr<PKInkComponents> ink);
  ~PKTabletPCDigitizer() override;

  int Initialize() override;
  void Terminate() override;
  int Attach(HWND hwnd) override;
  int Enable(int enable) override;
  int IsReady() override { return m_bOverlay; }
  int ReadPackets(PKPenPacket* out, int max) override { return 0; }
  void DigitizingMode(int mode) override;

  void SetAccepting(int on) { m_sink.SetAccepting(on); }
  PKTabletPCEventSink& Sink() { return m_sink; }

 private:
  std::unique_ptr<PKInkComponents> m_pInk;
  bool m_bOverlay = false;
  PKTabletPCEventSink m_sink;
};
