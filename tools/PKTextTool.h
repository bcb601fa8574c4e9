// The text tool: a click on empty paper makes a new text layer there and opens
// the property palette's text page on it; a press on a text or a balloon
// picks it (it becomes the current layer) and dragging moves it, all the drag
// steps one history entry; a double click opens the picked text in the
// property palette. Shift held at the press always makes a new text.
#pragma once

#include "KxRect.h"
#include "PKTool.h"

namespace PKTOOL {

class PKDoItemMulti;
class PKLayerArray;
class PKTextParam;

class PKTextTool : public PKTool {
public:
  // The cursors: text (over paper, or with Shift) and move (over a text).
  enum : int { kTextCursorId = 353, kMoveCursorId = 292 };
  // The hit probe reaches this many window pixels below the pointer: about
  // one text line.
  static constexpr int kProbeHeight = 14;

  PKTextTool();
  ~PKTextTool() override;

  // 0 while the page is in quick mask mode.
  int CanStart() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  int OnDoubleClick(PKToolEvent* event) override;
  void SetCursor(KxCursor& cursor, int x, int y) override;

  // The topmost visible text layer (by its frame) or balloon (by its last
  // text's frame first, by its own rectangle in a second pass) meeting the
  // page rectangle; with select it becomes the current layer. Null: none.
  PKLayer* FindTextLayerAt(int select, const KxRect& pageRect);
  // The thin probe of a window point: from the point to one text line below.
  KxRect HitRect(int windowX, int windowY);
  PKLayer* GetPickedLayer() const { return m_picked; }

private:
  // Moves the picked layer by the page step (from -> to) as one undo item of
  // the open group and redraws the changed area.
  void MoveTextStep(KxPoint from, KxPoint to);
  // Puts every text folder holding layer into (1) or out of (0) editing;
  // answers how many folders there were.
  int SetHoldingFoldersEditing(PKLayerArray* list, PKLayer* layer, int on);
  // The property palette on the text page of layer (a new text's or a double
  // clicked one's).
  void OpenInPropertyPalette(PKLayer* layer);
  PKTextParam* TextParam();

  PKLayer* m_picked = nullptr;          // not owned: the layer array's
  PKDoItemMulti* m_undoGroup = nullptr;  // owned while a move is open
  int32_t m_invalidateAll = 0;
  int32_t m_relayout = 0;
};

}  // namespace PKTOOL
