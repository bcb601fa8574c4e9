// The colour choice of the monochrome selection dialogs: three check-style
// flat buttons for black, white and transparent, of which the layer allows
// some; exactly one is checked.
#pragma once

#include <cstdint>

#include "KxWFlatButton.h"
#include "win32/base.h"

namespace PKTOOL {

class PKSelectColorChoice {
 public:
  enum : int { kBlackId = 1210, kWhiteId = 1211, kClearId = 1212 };
  enum : int32_t { kBlack = 0, kWhite = 1, kClear = 2 };

  PKSelectColorChoice(int32_t black, int32_t white, int32_t clear);

  KxWFlatButton& Button(int index);
  // Disables the buttons whose colour is not allowed; with moveChoice a choice
  // that is not allowed moves to the first allowed one, else it stays as given.
  void Init(int moveChoice);
  // 1 when the click was on one of the three (it becomes the only one checked).
  int OnClicked(int id);
  // 0xFF000000 black, 0xFFFFFFFF white, 0 transparent.
  uint32_t ColorWord() const;

  int32_t choice = kBlack;
  int32_t allowed[3];

 private:
  void CheckOnly(int index);
  KxWFlatButton m_black, m_white, m_clear;
};

}  // namespace PKTOOL
