/*
 * Maps list rows to pattern entries, with the optional current pattern held apart from the vector
 * as row 0. Entry does that mapping for drawing, names and hints, while renaming, deleting and
 * sorting work on the vector and subtract showCurrent themselves. Thumbnails and file dates are
 * fetched on first need and cached in the entries. Each entry owns its bitmap, so whatever removes
 * or replaces an entry must release the picture first.
 */
#include "PKBrushPatternListCtrl.h"

#include <cstdio>

#include "KxGdi.h"
#include "PKBrushPattern.h"
#include "PKToolPaletteWindows.h"
#include "PKWBrushHeadEditDlg.h"
#include "win32/gdi.h"
#include "win32/shell.h"
#include "win32/user.h"
#include "win32/user_menu.h"

namespace PKTOOL {

PKBrushPatternListCtrl::~PKBrushPatternListCtrl() {
  ClearItems();
  // The current pattern is not in items, so ClearItems does not reach its bitmap.
  DropImage(current);
}

void PKBrushPatternListCtrl::DropImage(PatternListItem& item) {
  if (item.image) ::DeleteObject(item.image);
  // Nulling the handle makes a second call harmless and tells DrawItemImage to build the picture
  // again.
  item.image = nullptr;
}

void PKBrushPatternListCtrl::ClearItems() {
  for (PatternListItem& item : items) DropImage(item);
  items.clear();
}

PKBrushPatternListCtrl::PatternListItem* PKBrushPatternListCtrl::Entry(int index) {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  if (showCurrent && index == 0) return &current;
  // showCurrent is 0 or 1 and serves as the offset: with a current pattern shown, row 3 is
  // items[2]; without one it is items[3].
  return &items[index - showCurrent];
}

void PKBrushPatternListCtrl::SetCurrentPattern(const PKBrushPattern::PATTERNFILEINFO& info) {
  // The bitmap has to go before the assignment below, which overwrites its handle.
  DropImage(current);
  current = PatternListItem();
  if (info.path.IsExistence()) {
    current.name = info.name;
    current.path = info.path;
    showCurrent = 1;
  } else {
    showCurrent = 0;
  }
}

void PKBrushPatternListCtrl::SetPatterns(const PKBrushPatternList& list) {
  ClearItems();
  for (const PKBrushPattern::PATTERNFILEINFO& info : list) {
    PatternListItem item;
    item.name = info.name;
    item.path = info.path;
    // The item is copied while its image is still null, so no two entries ever own the same bitmap
    // here.
    items.push_back(item);
  }
}

void PKBrushPatternListCtrl::GetPatterns(PKBrushPatternList& out) const {
  for (const PatternListItem& item : items) out.push_back(PKBrushPattern::PATTERNFILEINFO{item.name, item.path});
}

bool PKBrushPatternListCtrl::GetSelectedPattern(PKBrushPattern::PATTERNFILEINFO& out) const {
  // Entry is non-const because it hands out editable items; this method only reads through the
  // pointer.
  auto* self = const_cast<PKBrushPatternListCtrl*>(this);
  const PatternListItem* item = self->Entry(selected);
  if (!item) return false;
  out.name = item->name;
  out.path = item->path;
  return true;
}

void PKBrushPatternListCtrl::RenameSelected(const char* name, int save) {
  // With the current pattern shown and selected, at is 0 - 1 = -1, so the check below keeps that
  // row from being renamed.
  const int at = selected - showCurrent;
  if (selected < 0 || at < 0 || at >= static_cast<int>(items.size())) return;
  PatternListItem& item = items[at];
  item.name = name ? name : "";
  if (!save) return;
  // The file is opened afresh and saved back to its own path, so apart from the name it keeps what
  // was read from disk.
  PKBrushPattern pattern;
  KxFilePath path = item.path;
  pattern.OnOpenDocument(path);
  pattern.SetName(item.name.GetStr());
  pattern.LoadImage();
  pattern.OnSaveDocument(&path);
}

void PKBrushPatternListCtrl::DeleteSelected(int deleteFile) {
  const int at = selected - showCurrent;
  if (selected < 0 || at < 0 || at >= static_cast<int>(items.size())) return;
  if (deleteFile) std::remove(pkPathToKernel(items[at].path).c_str());
  // erase destroys the item without freeing its GDI bitmap, so the picture is released first.
  DropImage(items[at]);
  items.erase(items.begin() + at);
  // The selection stays on the same row, which now holds the next pattern, and steps back only at
  // the end: deleting row 2 of three selects row 1. Once nothing is left to show it becomes -1.
  if (items.empty() && !showCurrent)
    selected = -1;
  else if (selected >= GetItemCount())
    selected = GetItemCount() - 1;
}

KxString PKBrushPatternListCtrl::GetItemName(int index) {
  PatternListItem* item = Entry(index);
  return item ? item->name : KxString();
}

bool PKBrushPatternListCtrl::GetItemHint(KxString& out, int index) {
  // The current pattern has no hint.
  if (index < 0 || (showCurrent && index == 0)) return false;
  PatternListItem* item = Entry(index);
  if (!item) return false;
  // A negative date means not yet read; the file is asked once and the result is shared with
  // sorting by date.
  if (item->created < 0) item->created = FileTime(item->path);
  out = FormatDate(item->created);
  out += "  ";
  out += item->name;
  return true;
}

void PKBrushPatternListCtrl::SortItems() {
  // The selection stays on its pattern, wherever the order puts it.
  const int at = selected - showCurrent;
  const bool keep = selected >= showCurrent && at < static_cast<int>(items.size());
  // Sorting moves the entries, so the selected one is remembered by path rather than by index. A
  // selected current pattern gives keep false, and its row 0 needs no adjustment.
  const KxFilePath kept = keep ? items[static_cast<size_t>(at)].path : KxFilePath();
  const bool descending = Descending();
  // Missing dates are filled in before the sort, since the comparison receives const items and
  // cannot fetch them.
  if (SortKey() == kSortDate) {
    for (PatternListItem& item : items)
      if (item.created < 0) item.created = FileTime(item.path);
    SelectionSort<PatternListItem>(items, [descending](const PatternListItem& a, const PatternListItem& b) {
      // Descending order swaps the operands instead of negating the result, so equal dates compare
      // as true in both directions.
      return descending ? b.created <= a.created : a.created <= b.created;
    });
  } else if (SortKey() == kSortName) {
    SelectionSort<PatternListItem>(items, [descending](const PatternListItem& a, const PatternListItem& b) {
      return descending ? CompareNames(b.name.GetStr(), a.name.GetStr()) <= 0
                        : CompareNames(a.name.GetStr(), b.name.GetStr()) <= 0;
    });
  }
  if (!keep) return;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].path == kept) {
      selected = showCurrent + static_cast<int>(i);
      break;
    }
}

bool PKBrushPatternListCtrl::DrawItemImage(HDC dc, const RECT& whole, int index) {
  PatternListItem* item = Entry(index);
  if (!item) return false;
  const int inset = (viewMode & (kModePicture54 | kModePicture38)) ? 3 : 1;
  const RECT box{whole.left + inset, whole.top + inset, whole.right - inset, whole.bottom - inset};
  const int w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 0 || h <= 0) return false;
  // The cached picture is tied to the view mode, not to the box size, so boxes within one mode
  // must share a size.
  if (!item->image || item->imageMode != static_cast<int32_t>(viewMode)) {
    item->imageMode = static_cast<int32_t>(viewMode);
    DropImage(*item);
    HDC screen = ::GetDC(nullptr);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
    // one compatible with it would have no colours.
    HBITMAP picture = ::CreateCompatibleBitmap(screen, w, h);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(memory, picture);
    RECT all{0, 0, w, h};
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(memory, &all, white);
    ::DeleteObject(white);
    bool drawn = true;
    // Reading or drawing may throw; catching it here lets the code below still restore the old
    // bitmap and delete the DC.
    try {
      PKBrushPattern pattern;
      KxFilePath path = item->path;
      pattern.OnOpenDocument(path);
      KxGdi gdi(memory);
      pattern.DrawThumbnail(gdi, 0, 0, w, h, 0xFFFFFF, 0);
    } catch (...) {
      // An unreadable file leaves the box white.
      drawn = false;
    }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    imageBuilt = 1;
    if (!drawn) {
      ::DeleteObject(picture);
      // Nothing is cached after a failure, so the next draw tries the file again.
      return false;
    }
    // From here the entry owns the bitmap, and DropImage frees it.
    item->image = picture;
  }
  HDC memory = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(memory, item->image);
  ::BitBlt(dc, box.left, box.top, w, h, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  return true;
}

bool PKBrushPatternListCtrl::OnCommand(int id) {
  if (id == kCmdManagePatterns) {
    if (canManage) RunManageDialog();
    // The command counts as handled even when management is off, so it never reaches the base
    // class.
    return true;
  }
  return PKThumbnailListCtrl::OnCommand(id);
}

int PKBrushPatternListCtrl::RunManageDialog() {
  PKWBrushHeadEditDlg dialog;
  PKWBrushHeadEditDlg::List& list = dialog.GetList();
  PKBrushPatternList patterns;
  // The dialog's list is filled with copies, so edits there leave this list's items alone. The
  // modes are set before the selection is passed on by path, which holds whatever order the dialog
  // shows.
  GetPatterns(patterns);
  list.SetPatterns(patterns);
  list.SetViewMode(viewMode, 0);
  list.SetSortMode(sortMode, 0);
  PKBrushPattern::PATTERNFILEINFO chosen;
  if (GetSelectedPattern(chosen)) dialog.SelectPattern(chosen.path);
  // The pattern files are what the dialog changes; nothing comes back.
  dialog.DoModal(PKToolPaletteWindows::MainFrame());
  return 1;
}

void PKBrushPatternListCtrl::PrepareMenu(HMENU popup) {
  PKThumbnailListCtrl::PrepareMenu(popup);
  if (canManage) return;
  // The management item goes with the separator in front of it.
  for (int i = 0; i + 1 < ::GetMenuItemCount(popup); ++i)
    if (::GetMenuItemID(popup, i + 1) == static_cast<UINT>(kCmdManagePatterns)) {
      ::DeleteMenu(popup, i, MF_BYPOSITION);
      // Deleting the separator shifts the later positions, so the loop stops and the item itself
      // is removed by its command id.
      break;
    }
  ::DeleteMenu(popup, kCmdManagePatterns, MF_BYCOMMAND);
}

}  // namespace PKTOOL
