// One hint of a tool-hint container: for a control (by its window) or for a
// rectangle of the owner window (by its key). The text is the tip alone, or a
// status-bar text, a line feed and the tip.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxWWindowT.h"

class KxWToolHintInfo {
 public:
  KxString m_text;
  KxWWindowT<KxWindow> m_control;
  int32_t m_nKey = 0;
};
