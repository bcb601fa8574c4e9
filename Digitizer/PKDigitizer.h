// One pen-input source of the digitizer library. Result codes of its
// operations: 1 success, 1000 a platform call failed, 2000 the component is
// missing or its context could not be opened, 2001 not ready.
#pragma once

#include "PKPenPacket.h"
#include "win32/windows.h"

enum {
  kDigiOk = 1,
  kDigiPlatformFailed = 1000,
  kDigiUnavailable = 2000,
  kDigiNotReady = 2001,
};

enum { kDigitizerWintab = 2, kDigitizerTabletPC = 3 };

class PKDigitizer {
 public:
  explicit PKDigitizer(int kind) : m_hWnd(nullptr), m_nKind(kind) {}
  PKDigitizer(const PKDigitizer&) = delete;
  PKDigitizer& operator=(const PKDigitizer&) = delete;

  virtual int Initialize() = 0;
  virtual void Terminate() = 0;
  virtual int Attach(HWND hwnd) = 0;
  virtual int Enable(int enable) = 0;
  virtual int IsReady() = 0;
  // Moves up to `max` queued packets into `out`; with `out` null, discards the queue.
  virtual int ReadPackets(PKPenPacket* out, int max) = 0;
  virtual void DigitizingMode(int mode) = 0;
  // Derived destructors call their own Terminate (a base destructor cannot).
  virtual ~PKDigitizer() = default;

  int GetKind() const { return m_nKind; }
  HWND GetWindow() const { return m_hWnd; }

 protected:
  HWND m_hWnd;
  int m_nKind;
};
