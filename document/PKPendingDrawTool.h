// What the undo manager asks of a drawing tool that keeps an undo item open
// while the user draws (strokes joined into one item).
#pragma once

namespace PKTOOL {

class PKPendingDrawTool {
public:
  virtual ~PKPendingDrawTool() = default;
  // Closes the open item (at once with force 1); 1 when the tool is done
  // with the manager and may be forgotten.
  virtual int FinishPendingDraw(int force) = 0;
};

}  // namespace PKTOOL
