// The history palette's logic: the rows of the active page's undo steps (the
// base state, every step that can be undone from the oldest to the newest,
// then the steps that can be redone, greyed), their layout with a scroll
// offset in pixels, painting, hit tests and a click that jumps the page's
// history to the clicked row. Everything but the scroll offset and the last
// current step is read from the page's undo manager each time. The window
// class PKWHistoryPalette makes the tool bar and the scroll bar.
// User-interface thread only.
#pragma once

#include <vector>

#include "KxString.h"
#include "PKPaletteWindow.h"
#include "PKHistoryLink.h"
#include "win32/base.h"

namespace PKTOOL {

class PKDoItem;
class PKPageDocument;
class PKUndoManager;

class PKHistoryPalette : public PKPaletteWindow, public PKHistoryLink {
public:
  static constexpr int kRowPitch = 19;  // 18 for the row, 1 for its separator line
  static constexpr int kRowHeight = 18;
  static constexpr int kScrollBarId = 100;
  static constexpr int kMenuCommand = 1000;
  static constexpr int kUndoCommand = 31000, kRedoCommand = 31001;

  // One row: its step (null for the base row), its name, greyed for a step that can be redone.
  struct Row {
    PKDoItem* step;
    KxString name;
    int greyed;
  };

  PKHistoryPalette() : PKPaletteWindow(kHistory) {}
  ~PKHistoryPalette() override = default;
  // The logic alone has no window; its window class makes one.
  HWND CreateWindowHandle() override { return nullptr; }

  // The page the palette shows; the active page document unless a test says otherwise.
  virtual PKPageDocument* GetDocument() const;
  // The rows; the index of the current row, -1 without a page.
  int BuildRows(std::vector<Row>& rows) const;
  int GetRowCount() const;
  // The first visible row and the offset of its top from the list's top; 0
  // (first -1, offset 0) when no row lies at the scroll offset.
  int GetFirstVisibleRow(int& first, int& offset) const;
  // The current row's index (or -1), with the first and last visible rows.
  int GetVisibleRange(const RECT& area, int& first, int& offset, int& last) const;
  // The row under a point of the window, or -1.
  int HitTest(int x, int y) const;
  // Jumps the page's history to the row under the point; 1 when it changed.
  int OnClick(int x, int y);
  // Undoes or redoes the page until target is its newest step (null: before
  // every kept step), the views following as after one undo; 1 when the page changed.
  static int JumpTo(PKPageDocument& doc, PKDoItem* target);
  // Places the scroll bar and scrolls a new current row into view.
  void Layout();
  // Scrolls by rows or pixels; 1 when the offset changed.
  int Scroll(int delta, int byRow);
  void Paint(HDC dc);
  int GetScrollOffset() const { return m_scroll; }

  // The list area: the client less the tool bar.
  virtual RECT GetListRect() const = 0;
  virtual HWND GetScrollBar() const = 0;
  virtual void UpdateToolBar() {}
  virtual int IsPaletteShown() const = 0;
  // Refreshes the tool bar, the layout and the picture when shown.
  void Refresh();
  void RefreshHistory() override { Refresh(); }

protected:
  virtual void ReportError(int code) {}

private:
  int m_scroll = 0;
  const PKDoItem* m_lastCurrent = nullptr;
  int m_lastRows = -1;
};

}  // namespace PKTOOL
