// The digitizer of kind 2: polls the queue of a tablet-interface context
// opened on the attached window and turns its 32-byte packets into pen packets.
#pragma once

#include "PKDigitizer.h"
#include "wintab/WintabTypes.h"

class PKWintabDigitizer : public PKDigitizer {
 public:
  PKWintabDigitizer();
  ~PKWintabDigitizer() override;

  int Initialize() override;
  void Terminate() override;
  int Attach(HWND hwnd) override;
  int Enable(int enable) override;
  int IsReady() override;
  int ReadPackets(PKPenPacket* out, int max) override;
  void DigitizingMode(int mode) override {}

  // The specific stylus type of a cursor type word.
  static SpecificStylusType SpecificType(uint32_t cursorType);

 private:
  void CloseContext();

  HCTX m_hContext;
  LOGCONTEXTA m_context;
  HMODULE m_hModule;
  WTPACKET m_pWTPacket;
  WTPACKETSGET m_pWTPacketsGet;
  WTOVERLAP m_pWTOverlap;
  WTENABLE m_pWTEnable;
  WTCLOSE m_pWTClose;
  WTQUEUESIZESET m_pWTQueueSizeSet;
  WTINFOA m_pWTInfoA;
  WTOPENA m_pWTOpenA;
};
