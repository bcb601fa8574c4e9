// Opens the digitizers the preferences allow, subclasses the active page
// window and delivers pen packets to it with message 1125: from the tablet
// interface while it has packets, else by sampling the cursor on a thread of
// its own. Only one window in the process is attached at a time.
#pragma once

#include "KxString.h"
#include "KxTArray.h"
#include "PKDigitizer.h"

class PKDigiManager {
 public:
  PKDigiManager();
  ~PKDigiManager();
  // Copies share the digitizers: only one copy may be closed or destroyed.
  PKDigiManager(const PKDigiManager& other);
  PKDigiManager& operator=(const PKDigiManager& other);

  int Open(int useWintab, int useTabletPC);
  // Initialises a digitizer made by the caller (a Tablet PC digitizer over
  // other ink components) and lists it; 0, and the digitizer deleted, on failure.
  int OpenWith(PKDigitizer* digitizer);
  // Stops the stroke timer and the sampling thread, deletes the digitizers and
  // detaches the window.
  void Close();
  int Attach(HWND hwnd);
  int Enable(int enable);
  void DigitizingMode(int mode);
  static int IsTabletPCComponentsSupported();

  int IsDigitizingMode() const { return m_nDigitizingMode; }
  HWND GetAttachWindow() const { return m_hWnd; }
  int GetStrokeDevice() const { return m_nStrokeDevice; }
  PKDigitizer* GetDigitizer(int kind);
  void SetStrokeDevice(int device);
  static int GetStylusName(GeneralStylusType general, SpecificStylusType specific, KxString& out);

  // Samples waiting for the next tick (tests watch the sampling thread with it).
  static int WaitingSamples();

 protected:
  int AttachWindowImpl(HWND hwnd);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void StrokeStart();
  void StrokeTick();
  void StrokeEnd(int releaseX, int releaseY);
  // The cursor samples waiting since the last tick, as packets of device 1:
  // all of them, or with `until` up to the last one at that point (none when
  // no sample is there).
  void SendWaitingSamples(const POINT* until = nullptr);
  void SendPackets(PKPenPacket* packets, int count);

  HWND m_hWnd;
  KxTArray<PKDigitizer*> m_digitizers;
  int m_nStrokeDevice;
  int m_nDigitizingMode;
};
