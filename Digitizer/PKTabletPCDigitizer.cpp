#include "PKTabletPCDigitizer.h"

PKTabletPCDigitizer::PKTabletPCDigitizer() : PKTabletPCDigitizer(PKInkComponents::System()) {}

PKTabletPCDigitizer::PKTabletPCDigitizer(std::unique_ptr<PKInkComponents> ink)
    : PKDigitizer(kDigitizerTabletPC), m_pInk(std::move(ink)), m_sink(m_pInk.get()) {}

PKTabletPCDigitizer::~PKTabletPCDigitizer() { Terminate(); }

int PKTabletPCDigitizer::Initialize() {
  if (!m_pInk->IsTabletPC()) return kDigiUnavailable;
  if (!m_pInk->CreateOverlay()) return kDigiUnavailable;
  m_bOverlay = true;
  m_sink.ListTablets();
  DigitizingMode(1);
  m_pInk->SetInvisible();
  return kDigiOk;
}

void PKTabletPCDigitizer::Terminate() {
  if (!m_bOverlay) return;
  m_pInk->SetEnabled(false);
  m_pInk->ReleaseOverlay();
  m_bOverlay = false;
}

int PKTabletPCDigitizer::Attach(HWND hwnd) {
  if (!m_bOverlay) return kDigiNotReady;
  if (hwnd == m_sink.GetWindow()) return kDigiOk;
  bool wasEnabled = m_pInk->Enabled();
  if (wasEnabled) m_pInk->SetEnabled(false);
  if (!m_pInk->SetWindow(hwnd)) return kDigiPlatformFailed;
  for (int e : {kInkInterestMouseMove, kInkInterestCursorButtonDown, kInkInterestCursorButtonUp,
                kInkInterestCursorInRange, kInkInterestCursorOutOfRange, kInkInterestNewPackets})
    m_pInk->SetEventInterest(e, true);
  m_sink.SetWindow(hwnd);
  m_hWnd = hwnd;
  if (wasEnabled) m_pInk->SetEnabled(true);
  return kDigiOk;
}

int PKTabletPCDigitizer::Enable(int enable) {
  if (!m_bOverlay) return kDigiNotReady;
  m_pInk->SetEnabled(enable != 0);
  return kDigiOk;
}

void PKTabletPCDigitizer::DigitizingMode(int mode) {
  if (m_pInk->Enabled()) m_pInk->SetEnabled(false);
  m_sink.SetDigitizing(mode);
  if (mode) {
    m_pInk->SetCollectionMode(0);
    m_pInk->SetEnabled(true);
  } else {
    m_pInk->SetCollectionMode(1);
  }
}
