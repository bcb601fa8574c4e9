// The ruler menu's edits of the selected rulers: delete the selected points,
// insert points on the selected sides, make sides vertical or horizontal, align
// sides on a base side or parallel to it. Each hands its page operation the
// work (the checks, alerts, undo and redraw are the page's) and records itself
// when the page changed. No settings, no dialog of their own.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

// The shared Execute: runs the page's ruler operation of the command's number
// in perform mode.
class PKCommandRulerEditBase : public PKCommandBase {
public:
  int Execute(PKCommandContext* context) override;
};

// One edit: the command of its number.
template <int32_t Number>
class PKCommandRulerEdit : public PKCommandRulerEditBase {
public:
  static constexpr int32_t kNumber = Number;
  PKCommandRulerEdit() { SetupFromTable(kNumber); }
};

using PKCommandRulerDeletePoint = PKCommandRulerEdit<kNumRulerDeleteRulerPoint>;
using PKCommandRulerInsertPoint = PKCommandRulerEdit<kNumRulerInsertRulerPoint>;
using PKCommandRulerVertical = PKCommandRulerEdit<kNumRulerAlignVert>;
using PKCommandRulerHorizonal = PKCommandRulerEdit<kNumRulerAlignHorz>;
using PKCommandRulerAlignEdge = PKCommandRulerEdit<kNumRulerAlignSide>;
using PKCommandRulerAlignParallel = PKCommandRulerEdit<kNumRulerAlignParallel>;

}  // namespace PKTOOL
