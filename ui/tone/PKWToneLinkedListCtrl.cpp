/*
 * Keeps one heap record per list row, holding the row's tone, its image index and its sort
 * position. Rows store the record pointer as item data and draw through callbacks, so a change to
 * a record needs no more than a redraw. Additions go through InsertRow, while removals are
 * completed in OnRowDeleted when the control reports LVN_DELETEITEM. Between them they keep the
 * order numbers and image indexes without gaps, and code that adds or deletes a row by another way
 * must do the same.
 */
#include "PKWToneLinkedListCtrl.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "KxAlert.h"
#include "KxWaitCursor.h"
#include "PKCmdUI.h"
#include "PKServices.h"
#include "PKTone.h"
#include "PKToneListShared.h"
#include "PKToneUIModule.h"
#include "PKWToneDesigner.h"
#include "PKWToneListCtrl.h"
#include "qzw/qzLastError.h"
#include "win32/commctrl.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// A list view sends WM_NOTIFY to its parent; ProcessWindowMessage expects it sent back to the list
// with 0x2000 added to the message number.
constexpr UINT kReflectedNotify = 0x2000 + WM_NOTIFY;
constexpr int kIconSpacing = 64;

}  // namespace

void PKWToneLinkedItem::Clear() {
  delete tone;
  tone = nullptr;
  image = -1;
}

// The old tone is deleted first, so given must not be the tone this record already holds. In copy
// mode the new tone stays in a unique_ptr until it is complete: if a step throws, it is freed and
// the record stays empty. A null tone just leaves the record clear.
void PKWToneLinkedItem::SetTone(PKTone* given, int copy) {
  Clear();
  if (!copy) {
    tone = given;
    return;
  }
  if (!given) return;
  auto made = std::make_unique<PKTone>();
  made->Assign(*given);
  made->description = given->description;
  KxFilePath path;
  if (given->GetDocumentFilePath(path)) made->SetDocumentFilePath(path);
  tone = made.release();
}

// LVM_SORTITEMS passes the rows' item data rather than row numbers, so each row needs a non-null
// record before a sort.
int CALLBACK CompareLinkedOrder(LPARAM first, LPARAM second, LPARAM) {
  const int a = reinterpret_cast<const PKWToneLinkedItem*>(first)->order;
  const int b = reinterpret_cast<const PKWToneLinkedItem*>(second)->order;
  return a < b ? -1 : (a > b ? 1 : 0);
}

int IsWindowsXPOrLater() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!::GetVersionExA(&version)) return 0;
  // Version 5.0 gives 0, 5.1 gives 1, and 6.0 gives 1 through the major number alone, whatever its
  // minor number.
  return version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1) ? 1 : 0;
}

PKTone* GetListTone(const PKWToneLinkedListCtrl& list, int index) {
  PKWToneLinkedItem* item = list.ItemOf(index);
  return item ? item->tone : nullptr;
}

// Also answers 0 for a tone that has no file path yet, so FindPath passes over such a row.
int GetListTonePath(const PKWToneLinkedListCtrl& list, KxFilePath& path, int index) {
  PKTone* tone = GetListTone(list, index);
  KxFilePath own;
  if (!tone || !tone->GetDocumentFilePath(own)) return 0;
  path = own;
  return 1;
}

// The result tells whether a row was selected, not whether a tone was shown: it is 1 even when no
// showToneInDesigner service is set.
int ShowSelectedTone(PKWToneLinkedListCtrl& list, int activate) {
  const int row = list.FirstSelectedRow();
  if (row < 0) return 0;
  // The designer is the property palette's; tones of these lists are shown read-only.
  if (auto show = pkServices().showToneInDesigner) show(GetListTone(list, row), 1, list.GetHandle(), activate);
  return 1;
}

PKWToneLinkedListCtrl::PKWToneLinkedListCtrl(uint16_t options) : m_options(options) {}

PKWToneLinkedListCtrl::~PKWToneLinkedListCtrl() {
  // Records of rows the window took down with it without telling are freed here.
  for (PKWToneLinkedItem* item : m_records) {
    // Must come before the delete, which frees the tone the designers may still refer to.
    pkReleaseToneFromDesigners(item->tone);
    delete item;
  }
}

void PKWToneLinkedListCtrl::OnAttach() {
  ::SendMessageA(m_hWnd, LVM_SETICONSPACING, 0, MAKELONG(kIconSpacing, kIconSpacing));
  // Starts empty: images are added with the rows, and each record remembers the index of its own.
  // The share style set below keeps the control from destroying this list, which m_images owns.
  m_images.Attach(ImageList_Create(kToneIconEdge, kToneIconEdge, ILC_COLOR24 | ILC_MASK, 0, 0), 1);
  ImageList_SetBkColor(m_images, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  ::SendMessageA(m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images.GetHandle()));
}

// The record returned is borrowed: m_records owns it, and it is gone once its row is deleted.
PKWToneLinkedItem* PKWToneLinkedListCtrl::ItemOf(int row) const {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!::SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<PKWToneLinkedItem*>(item.lParam);
}

int PKWToneLinkedListCtrl::GetRowCount() const {
  return m_hWnd ? static_cast<int>(::SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

int PKWToneLinkedListCtrl::GetTonePath(int row, KxFilePath& out) const { return GetListTonePath(*this, out, row); }

// An empty path matches no row. FindTone relies on this for a tone without a file, and AddTone
// therefore never treats such a tone as a duplicate.
int PKWToneLinkedListCtrl::FindPath(const KxFilePath& path) const {
  if (path.IsEmpty()) return -1;
  for (int row = 0, n = GetRowCount(); row < n; ++row) {
    KxFilePath own;
    if (GetListTonePath(*this, own, row) && own == path) return row;
  }
  return -1;
}

int PKWToneLinkedListCtrl::FindTone(const PKTone& tone) const {
  KxFilePath path;
  tone.GetDocumentFilePath(path);
  return FindPath(path);
}

void PKWToneLinkedListCtrl::ClearSelection() {
  LVITEMA none{};
  // With no state bits set and only the selected bit in the mask, this deselects rows but leaves
  // the focus where it is.
  none.stateMask = LVIS_SELECTED;
  ::SendMessageA(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
}

int PKWToneLinkedListCtrl::FirstSelectedRow() const {
  return static_cast<int>(::SendMessageA(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Takes ownership of tone, which must not be null, whether or not the insertion works: on failure
// the record deletes it on return.
int PKWToneLinkedListCtrl::InsertRow(PKTone* tone, int select, int focus) {
  auto record = std::make_unique<PKWToneLinkedItem>();
  record->SetTone(tone, 0);  // the record owns the tone from here
  // Puts the row last: with three rows ordered 0, 1 and 2, the new one gets 3.
  record->order = GetRowCount();
  record->image = pkAddToneImage(m_images, pkMakeToneIcon(*tone, 0));
  if (select) {
    LVITEMA none{};
    none.stateMask = LVIS_SELECTED;
    ::SendMessageA(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  }
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  item.iItem = GetRowCount();
  // Text and image are asked for at drawing time through OnGetDispInfo, so the control holds no
  // copy that could become stale.
  item.pszText = LPSTR_TEXTCALLBACKA;
  item.iImage = I_IMAGECALLBACK;
  item.lParam = reinterpret_cast<LPARAM>(record.get());
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = select ? (LVIS_SELECTED | (focus ? LVIS_FOCUSED : 0)) : 0;
  const int row = static_cast<int>(::SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) {
    // The image was added last, so removing it shifts no other record's index.
    if (record->image >= 0) ImageList_Remove(m_images, record->image);
    return 0;
  }
  m_records.push_back(record.release());
  if (IsWindowsXPOrLater()) SortByOrder();
  return 1;
}

int PKWToneLinkedListCtrl::AddTone(const PKTone& tone, int select, int focus) {
  if (FindTone(tone) >= 0) return 0;
  PKWToneLinkedItem copy;
  // The cast leads to no write, since copy mode just reads the tone.
  copy.SetTone(const_cast<PKTone*>(&tone), 1);
  PKTone* made = copy.tone;
  // Detached so that copy's destructor does not delete the tone that InsertRow is about to own.
  copy.tone = nullptr;
  return InsertRow(made, select, focus);
}

int PKWToneLinkedListCtrl::AddToneFile(const KxFilePath& path, int select, int focus) {
  if (!path.IsExistence() || !path.IsExtensionFile("tne") || FindPath(path) >= 0) return 0;
  auto tone = std::make_unique<PKTone>();
  try {
    KxFilePath open = path;
    if (!tone->OnOpenDocument(open)) return 0;
    // InsertRow owns the tone from here on, so it must be released even though the insertion can
    // still fail.
    return InsertRow(tone.release(), select, focus);
  } catch (...) {
    return 0;  // a file that does not load is not listed, without a message
  }
}

// The row was found by its tone's path, so the record surely has a tone, and the path itself needs
// no update.
int PKWToneLinkedListCtrl::UpdateTone(const PKTone& tone) {
  const int row = FindTone(tone);
  PKWToneLinkedItem* item = row >= 0 ? ItemOf(row) : nullptr;
  if (!item) return 0;
  item->tone->Assign(tone);
  item->tone->description = tone.description;
  HBITMAP icon = pkMakeToneIcon(*item->tone, 0);
  if (item->image >= 0) {
    // Replacing in place keeps the indexes in the other records valid. The image list copies the
    // bitmap, so the icon is deleted here.
    ImageList_Replace(m_images, item->image, icon, nullptr);
    ::DeleteObject(icon);
  } else {
    item->image = pkAddToneImage(m_images, icon);
  }
  ::SendMessageA(m_hWnd, LVM_REDRAWITEMS, row, row);
  return 1;
}

// Leaves the tone's file on disk, unlike DeleteSelectedRows. The message makes the control send
// LVN_DELETEITEM, and OnRowDeleted then frees the record.
int PKWToneLinkedListCtrl::RemoveTone(const PKTone& tone) {
  const int row = FindTone(tone);
  if (row < 0) return 0;
  ::SendMessageA(m_hWnd, LVM_DELETEITEM, row, 0);
  return 1;
}

void PKWToneLinkedListCtrl::SortByOrder() {
  ::SendMessageA(m_hWnd, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&CompareLinkedOrder));
}

// Runs while the control is deleting the row, which may still be listed, hence the test for item
// itself. With orders and images 0 to 3, deleting row 1 turns 2 and 3 into 1 and 2 in both. The
// images must follow because ImageList_Remove moves later ones down.
void PKWToneLinkedListCtrl::OnRowDeleted(int row, PKWToneLinkedItem* item) {
  if (!item) return;
  // The rows after it move up one place, and so do the images after its own.
  for (int i = 0, n = GetRowCount(); i < n; ++i) {
    PKWToneLinkedItem* other = ItemOf(i);
    if (!other || other == item) continue;
    if (i > row) --other->order;
    if (item->image >= 0 && other->image > item->image) --other->image;
  }
  if (item->image >= 0) ImageList_Remove(m_images, item->image);
  // Taken out of m_records before the delete, or the destructor would free it a second time.
  std::erase(m_records, item);
  pkReleaseToneFromDesigners(item->tone);
  delete item;
}

void PKWToneLinkedListCtrl::DeleteSelectedRows() {
  // Searches from the top again after each deletion, because the rows below move up: with rows 1
  // and 2 selected, the second is row 1 by the time it is deleted.
  for (int row = FirstSelectedRow(); row >= 0; row = FirstSelectedRow()) {
    // The file goes first, since deleting the row frees the tone that knows its path.
    if (PKTone* tone = GetListTone(*this, row)) DeleteRecordFile(*tone);
    ::SendMessageA(m_hWnd, LVM_DELETEITEM, row, 0);
  }
}

// With no history folder set, nothing is deleted. The answer comes from looking for the file
// afterwards, so it is also 1 when the file was already gone.
int PKWToneLinkedListCtrl::DeleteRecordFile(const PKTone& tone) const {
  KxFilePath path, folder;
  if (m_historyFolder.IsEmpty() || !tone.GetDocumentFilePath(path)) return 0;
  path.GetFolderPath(folder);
  if (!(folder == m_historyFolder)) return 0;
  path.Delete();
  return path.IsExistence() ? 0 : 1;
}

// Splits the rows into three groups and numbers them anew from 0. For A B C D E with B and D
// selected and insertAt 4, the groups are A C, B D and E, which gives A C B D E. insertAt counts
// rows as they stand before the move, selected ones included.
void PKWToneLinkedListCtrl::MoveSelectedRows(int insertAt) {
  std::vector<PKWToneLinkedItem*> before, selected, after;
  for (int row = 0, n = GetRowCount(); row < n; ++row) {
    PKWToneLinkedItem* item = ItemOf(row);
    if (!item) continue;
    if (::SendMessageA(m_hWnd, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED)
      selected.push_back(item);
    else if (row < insertAt)
      before.push_back(item);
    else
      after.push_back(item);
  }
  int order = 0;
  for (auto* group : {&before, &selected, &after})
    for (PKWToneLinkedItem* item : *group) item->order = order++;
  SortByOrder();
}

// Enables commands but never disables them: a hidden list or one without a selection leaves ui as
// it was.
void PKWToneLinkedListCtrl::UpdateCommandState(PKCmdUI* ui) const {
  if (!ui || !m_hWnd || !::IsWindowVisible(m_hWnd) || FirstSelectedRow() < 0) return;
  ui->Enable(kCmdChangeSettings, 1, 1);
  ui->Enable(kCmdDelete, 1, 1);
}

int PKWToneLinkedListCtrl::OnCommand(int id) {
  if (id == kCmdChangeSettings) {
    ShowSelectedTone(*this, 1);
    return 1;
  }
  if (id != kCmdDelete) return 0;
  KxAlert ask;
  ask.SetAlertID(kAskDelete, 0);
  // Any answer but Yes keeps the rows; the command still counts as handled.
  if (ask.doAlert(kxwGetMainWnd()) == IDYES) DeleteSelectedRows();
  return 1;
}

int PKWToneLinkedListCtrl::OnGetDispInfo(NMLVDISPINFOA* info) {
  qzSetLastError(0);
  pkToneGuard([&] {
    auto* item = reinterpret_cast<PKWToneLinkedItem*>(info->item.lParam);
    // Falls back to looking the record up by row when the notification carries no item data.
    if (!item) item = ItemOf(info->item.iItem);
    if (!item) return;
    if (info->item.mask & LVIF_IMAGE) {
      info->item.state = 0;
      info->item.stateMask = 0;
      info->item.iImage = item->image;
    }
    if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0)
      std::snprintf(info->item.pszText, info->item.cchTextMax, "%s", item->tone ? item->tone->description.GetStr() : "");
  });
  return 0;
}

// Follows the mouse until the button is released, then acts on the place of the drop: a page
// first, then the partner list, then this list. A page receives just the dragged row's tone, while
// the other two take all selected rows.
void PKWToneLinkedListCtrl::DragRows(int row, POINT grab) {
  PKWToneLinkedItem* dragged = ItemOf(row);
  if (!dragged || !dragged->tone) return;
  ::ShowCursor(FALSE);
  POINT release{};
  const int dropped = pkFollowPrimaryButton(m_hWnd, &release, [](POINT) {});
  ::ShowCursor(TRUE);
  if (!dropped) return;
  KxWaitCursor wait;
  const PKTone& tone = *dragged->tone;
  if (pkIsOverTopPageWindow(release)) {
    // History is recorded only after a successful paste. AddTone refuses a path that is already
    // listed, so laying the same tone file twice adds one row.
    if (pkPasteToneOnTopPage(tone, pkIsReplacingDrop()) && m_history) m_history->AddTone(tone, 0, 0);
    return;
  }
  HWND under = ::WindowFromPoint(release);
  if ((m_options & kOptionCopyToPartner) && m_partner && under == m_partner->GetHandle()) {
    std::vector<KxFilePath> files;
    for (int i = FirstSelectedRow(); i >= 0;
         i = static_cast<int>(::SendMessageA(m_hWnd, LVM_GETNEXTITEM, i, LVNI_SELECTED))) {
      KxFilePath path;
      if (GetListTonePath(*this, path, i)) files.push_back(path);
    }
    m_partner->CopyToneFiles(files);
    return;
  }
  if (under != m_hWnd) return;
  // A drop inside the list reorders: the selected rows go before the row
  // under the point (after the last row below every row).
  POINT local = release;
  ::ScreenToClient(m_hWnd, &local);
  LVHITTESTINFO hit{};
  hit.pt = local;
  int at = static_cast<int>(::SendMessageA(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // The hit test also gives -1 in the gaps between icons, so a drop there moves the rows to the
  // end too.
  if (at < 0) at = GetRowCount();
  (void)grab;
  MoveSelectedRows(at);
}

// Answers 1 for a message that is finished here and 0 to let it go on. WM_SETFOCUS gets 0, as
// clearing the partner's selection is just a side effect.
int PKWToneLinkedListCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result,
                                                DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_SETFOCUS) {
    // Only one of the palette's lists shows a selection at a time.
    if (m_partner) m_partner->ClearSelection();
    return 0;
  }
  if (message != kReflectedNotify || !lParam) return 0;
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  switch (header->code) {
    case LVN_GETDISPINFOA:
      *result = OnGetDispInfo(reinterpret_cast<NMLVDISPINFOA*>(lParam));
      return 1;
    case LVN_DELETEITEM: {
      auto* view = reinterpret_cast<NMLISTVIEW*>(lParam);
      // The guard keeps a failure inside the notification, so that no exception passes through the
      // control's own code.
      pkToneGuard([&] { OnRowDeleted(view->iItem, reinterpret_cast<PKWToneLinkedItem*>(view->lParam)); });
      *result = 0;
      return 0;  // the palette hears of it too
    }
    case LVN_BEGINDRAG: {
      auto* view = reinterpret_cast<NMLISTVIEW*>(lParam);
      pkToneGuard([&] { DragRows(view->iItem, view->ptAction); });
      *result = 0;
      return 1;
    }
    case NM_DBLCLK: {
      auto* activate = reinterpret_cast<NMITEMACTIVATE*>(lParam);
      // A double click on empty space has iItem -1 and is ignored. Otherwise the first selected
      // row is shown, which need not be the row clicked if several are selected.
      if (activate->iItem >= 0) pkToneGuard([&] { ShowSelectedTone(*this, 1); });
      *result = 0;
      return 1;
    }
  }
  return 0;
}

}  // namespace PKTOOL
