/*
 * Forwards each call to the procedure installed in the matching static slot and skips null slots;
 * all objects share those slots, while m_bActive decides whether the destructor closes the window.
 */
#include "KxProgressBar.h"

KxProgressBar::CreateProc KxProgressBar::s_pCreateProc = nullptr;
KxProgressBar::StepProc KxProgressBar::s_pStepProc = nullptr;
KxProgressBar::DestroyProc KxProgressBar::s_pDestroyProc = nullptr;

KxProgressBar::KxProgressBar(int steps, const char* text) { Create(steps, text); }

KxProgressBar::~KxProgressBar() {
  if (m_bActive && s_pDestroyProc) s_pDestroyProc();
}

int KxProgressBar::Create(int steps, const char* text) {
  if (s_pDestroyProc) s_pDestroyProc();
  if (!s_pCreateProc) return 1;
  m_bActive = 1;
  return s_pCreateProc(steps, text);
}

void KxProgressBar::Step() {
  if (s_pStepProc) s_pStepProc();
}

void KxProgressBar::Destroy() {
  if (s_pDestroyProc) s_pDestroyProc();
}
