// What the thumbnail lists of the palettes share (the brush pattern list and
// the tool list): their entries laid out in a grid of equal cells, each a
// picture, a name or both by the display mode; scrolling by rows or pixels
// with the list's own scroll bar; hit testing, selection (a press on the
// selected entry chooses it) and the hover highlight with its hint; painting
// in two passes (the cells at once, then their pictures, built for at most a
// time budget per paint); sorting by date or name; and the right-click menu of
// display modes and sort orders. The entries' names, hints, pictures and menus
// are the derived lists'. The window that hosts a list
// (PKWThumbnailListCtrl) supplies the window operations.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "KxString.h"
#include "PKThumbnailListInterface.h"

namespace PKTOOL {

class PKThumbnailListCtrl : public ::PKThumbnailListInterface {
public:
  // Display mode bits: the text column and the picture sizes (the first set wins).
  enum : uint32_t { kModeText = 0x01, kModePicture54 = 0x10, kModePicture38 = 0x20, kModePicture16 = 0x40 };
  // The five modes the menu offers.
  enum : uint32_t { kViewText = 1, kViewLarge = 16, kViewSmall = 32, kViewLargeList = 33, kViewSmallList = 65 };
  // Sort keys (low 16 bits of the sort mode) and the descending bit.
  enum : int32_t { kSortDate = 1, kSortName = 2, kSortDescending = 0x10000 };
  // Menu commands.
  enum : int {
    kCmdViewText = 5110, kCmdViewLarge, kCmdViewSmall, kCmdViewLargeList, kCmdViewSmallList,
    kCmdBrushShape = 5115, kCmdToolIcon = 5116, kCmdSortDate = 5119, kCmdSortName = 5120, kCmdDescending = 5121,
    kCmdManagePatterns = 42001
  };
  // Notifications to the owner.
  enum : int { kNotifyChosen = 1, kNotifySelectionChanged = 2 };
  static constexpr int kTextWidth = 130, kTextIndent = 5;
  static constexpr uint32_t kHoverColor = 0xC0C0C0;

  // The layout, computed on demand.
  struct Layout {
    uint32_t viewMode = 0;
    RECT list{};
    int columns = 1, contentHeight = 0, cellWidth = 0, cellHeight = 0, pictureSize = 0;
  };

  PKThumbnailListCtrl() = default;
  ~PKThumbnailListCtrl() override = default;

  // ---- The entries, the derived lists' ----
  virtual KxString GetItemName(int index) = 0;
  // The hint text of the entry; false for none.
  virtual bool GetItemHint(KxString& out, int index) = 0;
  virtual void SortItems() {}
  // Draws the entry's picture into the box; true when drawn.
  virtual bool DrawItemImage(HDC dc, const RECT& box, int index) = 0;
  // A menu command; true when handled.
  virtual bool OnCommand(int id);
  // The context menu's resource and what the list removes or checks in it.
  virtual UINT GetMenuId() const = 0;
  virtual void PrepareMenu(HMENU popup);
  // The window class of the list's window.
  virtual void GetClassName(KxString* out) const = 0;

  // ---- For owners ----
  void SetViewMode(uint32_t mode, int redraw);
  void SetSortMode(int32_t mode, int redraw);
  Layout GetLayout();
  // The first entry of the first row that shows, and that row's top relative
  // to the list's top (0 or negative); -1 without entries or list area.
  int FirstVisible(int* rowOffset);
  // The scroll offset that brings the entry's row to the top, clamped; -1
  // when the list is empty.
  int ScrollPositionFor(int index);
  // The entry under the client point; -1 for none.
  int HitTest(int x, int y);
  // The colour of the selected entry's text box.
  virtual uint32_t GetSelectedColor() const;

  // ---- ::PKThumbnailListInterface ----
  void OnCreate() override;
  void OnDestroy() override {}
  void UpdateScrollBar() override;
  void OnEraseBackground(HDC dc) override;
  void OnMouseMove(POINT point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(POINT point, int doubleClick) override;
  void OnLButtonUp(POINT) override {}
  void OnRButtonDown(POINT, int) override {}
  void OnRButtonUp(POINT point) override;
  // Scrolls by rows (byRow: a step of one row whatever the delta's size) or
  // by pixels; true when the offset changed.
  bool Scroll(int delta, int byRow, int barId) override;
  int GetScrollBarId() const override { return scrollBarId; }
  int GetViewStyle() const override { return static_cast<int>(viewMode); }
  void SetViewByCommand(int commandId) override { OnCommand(commandId); }
  void ShowContextMenu(int x, int y, int flags) override;

  int32_t scrollBarId = 0;
  uint32_t viewMode = kViewText;
  int32_t sortMode = kSortDate;
  int32_t selected = -1;
  int32_t hover = -1;
  int32_t scrollOffset = 0;
  int32_t imageBuilt = 0;
  int32_t imageTimeBudget = 100;
  int32_t scrollAnchored = 0;

protected:
  // Orders the entries in place by notAfter(a, b) (a not after b): a
  // selection sort that swaps the best later entry into each place.
  template <class T>
  static void SelectionSort(std::vector<T>& items, const std::function<bool(const T&, const T&)>& notAfter) {
    for (size_t i = 0; i + 1 < items.size(); ++i) {
      size_t best = i;
      for (size_t j = i + 1; j < items.size(); ++j)
        if (!notAfter(items[best], items[j])) best = j;
      if (best != i) std::swap(items[i], items[best]);
    }
  }
  // The hint's date: "%04d/%02d/%02d %02d:%02d" of a local time.
  static KxString FormatDate(int64_t time);
  // The file's time as local seconds; the current time when it is missing.
  static int64_t FileTime(const char* path);
  // Name order, letter case aside.
  static int CompareNames(const char* a, const char* b);
  bool Descending() const { return (sortMode & kSortDescending) != 0; }
  int SortKey() const { return sortMode & 0xFFFF; }

private:
  void Paint(HDC dc, const Layout& layout);
};

}  // namespace PKTOOL
