// The ruler menu's edits of the selected rulers: delete the selected points,
// insert points on the selected sides, make sides vertical or horizontal, align
// sides on a base side or parallel to it. Each hands its page operation the
// work (the checks, alerts, undo and redraw are the page's) and records itself
// when the page changed. No settings, no dialog of their own.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKPageDocument;

// The shared Execute: runs the page operation in perform mode.
class PKCommandRulerEditBase : public PKCommandBase {
public:
  int Execute(PKCommandContext* context) override;

protected:
  virtual int Perform(PKPageDocument& page) = 0;
};

class PKCommandRulerDeletePoint : public PKCommandRulerEditBase {
public:
  static constexpr int32_t kNumber = kNumRulerDeleteRulerPoint;
  PKCommandRulerDeletePoint() { SetupFromTable(kNumber); }

protected:
  int Perform(PKPageDocument& page) override;
};

class PKCommandRulerInsertPoint : public PKCommandRulerEditBase {
public:
  static constexpr int32_t kNumber = kNumRulerInsertRulerPoint;
  PKCommandRulerInsertPoint() { SetupFromTable(kNumber); }

protected:
  int Perform(PKPageDocument& page) override;
};

class PKCommandRulerVertical : public PKCommandRulerEditBase {
public:
  static constexpr int32_t kNumber = kNumRulerAlignVert;
  PKCommandRulerVertical() { SetupFromTable(kNumber); }

protected:
  int Perform(PKPageDocument& page) override;
};

class PKCommandRulerHorizonal : public PKCommandRulerEditBase {
public:
  static constexpr int32_t kNumber = kNumRulerAlignHorz;
  PKCommandRulerHorizonal() { SetupFromTable(kNumber); }

protected:
  int Perform(PKPageDocument& page) override;
};

class PKCommandRulerAlignEdge : public PKCommandRulerEditBase {
public:
  static constexpr int32_t kNumber = kNumRulerAlignSide;
  PKCommandRulerAlignEdge() { SetupFromTable(kNumber); }

protected:
  int Perform(PKPageDocument& page) override;
};

class PKCommandRulerAlignParallel : public PKCommandRulerEditBase {
public:
  static constexpr int32_t kNumber = kNumRulerAlignParallel;
  PKCommandRulerAlignParallel() { SetupFromTable(kNumber); }

protected:
  int Perform(PKPageDocument& page) override;
};

}  // namespace PKTOOL
