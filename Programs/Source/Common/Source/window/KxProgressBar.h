// A handle-less front for the progress window that the main program supplies
// through three process-wide procedures (each may be null).
#pragma once

#include "win32/base.h"

class KxProgressBar {
 public:
  typedef int (*CreateProc)(int steps, const char* text);
  typedef void (*StepProc)();
  typedef void (*DestroyProc)();

  KxProgressBar() = default;
  KxProgressBar(int steps, const char* text);
  KxProgressBar(const KxProgressBar&) = default;
  KxProgressBar& operator=(const KxProgressBar&) = default;
  virtual ~KxProgressBar();

  // Closes any earlier progress window, then opens one; 1 when no create
  // procedure is installed (the object then stays inactive).
  int Create(int steps, const char* text);
  void Step();
  // Closes the window; the active flag stays, so the destructor closes again.
  void Destroy();

  static void SetCreateProc(CreateProc proc) { s_pCreateProc = proc; }
  static void SetStepProc(StepProc proc) { s_pStepProc = proc; }
  static void SetDestroyProc(DestroyProc proc) { s_pDestroyProc = proc; }

  static CreateProc s_pCreateProc;
  static StepProc s_pStepProc;
  static DestroyProc s_pDestroyProc;

 private:
  int32_t m_bActive = 0;
};
