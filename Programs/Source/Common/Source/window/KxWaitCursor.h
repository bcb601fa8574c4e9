// The hourglass for the length of a scope (from construction or Show to Hide
// or destruction); the previous cursor comes back afterwards.
#pragma once

#include "win32/base.h"

class KxWaitCursor {
 public:
  explicit KxWaitCursor(int show = 1);
  KxWaitCursor(const KxWaitCursor&) = default;
  KxWaitCursor& operator=(const KxWaitCursor&) = default;
  virtual ~KxWaitCursor();

  void Show();
  // Puts back the saved cursor (the arrow when none was saved).
  void Hide();

 private:
  HCURSOR m_hSaved = nullptr;
  int32_t m_bShown = 0;
};
