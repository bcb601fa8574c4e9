// The page's effect-line filter control: edits the effect-line filter's centre and range on the canvas.
// Its behaviour belongs to its own subsystem; until then it takes no input.
#pragma once

#include "PKBitmapControl.h"

namespace PKTOOL {

class PKFilterControl : public PKBitmapControl {
public:
  explicit PKFilterControl(PKPageDocument* owner) : PKBitmapControl(owner) {}

  // 1: pointer drags are ignored (the stream-line page's move modes move
  // the effect itself); 0: drags move the effect's reference points.
  void SetDragLocked(int locked) { m_bDragLocked = locked ? 1 : 0; }
  int IsDragLocked() const { return m_bDragLocked; }

private:
  int32_t m_bDragLocked = 0;
};

}  // namespace PKTOOL
