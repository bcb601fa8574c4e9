// The object tree of the 3D layer property page's object and scene pages: a
// subclassed tree view in which Ctrl and Shift mark several items besides the
// tree's single caret. An item is marked when its selected-state bit is set;
// the marks are the items' own state, the tree keeps no list. Every walk goes
// over the visible items only (from the root, next visible item each step), so
// items inside collapsed branches are never marked, cleared or found. Presses
// and keys are handled first here and then (except Shift+Up/Down) go on to the
// tree control.
#pragma once

#include "KxWTreeViewCtrl.h"

namespace PKTOOL {

// The page that owns the tree: told whenever a press changed the marks.
class PKWMultipleTreeOwner {
 public:
  virtual void OnTreeSelectionChanged() = 0;

 protected:
  ~PKWMultipleTreeOwner() = default;
};

class PKWMultipleTreeView : public KxWTreeViewCtrl {
 public:
  PKWMultipleTreeView() = default;
  ~PKWMultipleTreeView() override = default;

  void OnAttach() override {}
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void SetOwner(PKWMultipleTreeOwner* owner) { m_owner = owner; }

  HTREEITEM GetFirstMarkedItem() const;
  HTREEITEM GetNextMarkedItem(HTREEITEM item) const;
  void ClearMarks();
  // Unmarks the visible items above the first end met, moves the caret to
  // `to`, marks from the first end met through the other, unmarks the rest;
  // 0 (and no caret move) when neither end is a visible item.
  int MarkRange(HTREEITEM from, HTREEITEM to);
  // The Ctrl-press rule for an item given from outside (a Ctrl pick in the viewport).
  void ToggleItem(HTREEITEM item);

  bool IsMarked(HTREEITEM item) const;
  void SetMark(HTREEITEM item, bool marked);

  HTREEITEM m_anchor = nullptr;
  PKWMultipleTreeOwner* m_owner = nullptr;

 private:
  HTREEITEM NextVisible(HTREEITEM item) const;
  void TellOwner();
  void OnButtonDown(WPARAM flags, LPARAM point);
  // Answers true when the key is consumed.
  bool OnKeyDown(WPARAM key);
};

}  // namespace PKTOOL
