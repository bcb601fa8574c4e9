// The line push tool (kind 22): bends the vector lines of the current vector
// layer by dragging. The press grabs every line passing within half the push
// size of the pointer; each drag deforms fresh working copies of them around
// the grabbed point (or moves them whole) and shows them as a green XOR
// preview; the release replaces the grabbed lines by the deformed copies,
// cut to the layer, as one vector undo step. Long pieces of the copies are
// split first so that the bend follows the curve. Points are vector units
// (1/4800 inch) of the layer. User-interface thread only.
#pragma once

#include <vector>

#include "KxPoint.h"
#include "PKDrawTool.h"
#include "PKVectorDataBase.h"
#include "win32/base.h"

namespace PKTOOL {

class PKVectorPushParam;

class PKLinePushTool : public PKDrawTool {
public:
  enum : int { kCursor = 649 };
  // Pieces longer than this (vector units, 0.2 inch) are split before a push.
  static constexpr int kLongPiece = 960;

  PKLinePushTool();
  ~PKLinePushTool() override;

  // ---- PKTool ----
  int CanStart() override;
  int ShowsBrushCursor() override { return 1; }
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  // 51117 and 51124 step the push size.
  int OnToolCommand(int command) override;
  void DrawCursorShape(KxGdi* dc, int x, int y) override;

  // ---- The push ----
  // Grabs the lines within r page pixels of the page point; their count.
  int GrabLines(const KxPoint& pagePoint, int r);
  // Copies the grabbed lines afresh into the working store and deforms them
  // by (dx, dy) around the point (vector units); magnet: window pixels.
  void PushLines(int power, const KxPoint& at, int dx, int dy, int mode, int magnet);
  // Splits the pieces of a line longer than kLongPiece in two, again and
  // again; 1 when any was split.
  static int SplitLongPieces(PKVectorDataBase& db, int stroke);
  // Replaces the grabbed lines by their working copies as one undo step.
  int CommitPush();

  const PKVectorDataBase& Working() const { return working; }
  const std::vector<int>& Grabbed() const { return grabbed; }
  int IsPushing() const { return pushing; }
  // The magnet reach of the record in window pixels (0: off).
  int MagnetStrength() const;

private:
  PKVectorPushParam* Params() const;
  KxPoint WindowToVector(const KxPoint& window);
  void DrawPreview();
  void ResetWorking();

  PKVectorDataBase working;
  std::vector<int> grabbed;
  int32_t pushing = 0;
  int32_t previewDrawn = 0;
  KxPoint pressWindow, lastWindow;
  KxPoint pressVector;
};

}  // namespace PKTOOL
