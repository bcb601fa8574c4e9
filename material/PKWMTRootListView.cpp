/*
 * Mirrors the children of one palette item as list rows and keeps those rows in step with the
 * folders the palette knows. ShowItem empties the list and calls Fill, which drops stale folder
 * rows and appends children that have no row yet, so Fill can be repeated at will. The lParam of a
 * row holds the owning pointer to its _ENTRY. Code that frees an entry early must zero that
 * lParam, because deleting a row comes back as LVN_DELETEITEM, which frees whatever it finds
 * there. Commands and double clicks lead from a row to the palette and its tree.
 */
#include "PKWMTRootListView.h"

#include <cstdio>
#include <memory>

#include "KxString.h"
#include "KxWaitCursor.h"
#include "PKCmdUI.h"
#include "PKMaterialInternal.h"
#include "PKMaterialPaletteMenu.h"
#include "kxThrowError.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kNameColumnText = 9050;
// WM_NOTIFY is 0x4E, so a list notification handed back to this window arrives as message 0x204E.
constexpr UINT kReflectedNotify = 0x2000 + WM_NOTIFY;
}  // namespace

PKWMTRootListView::~PKWMTRootListView() {
  if (m_images) ::ImageList_Destroy(m_images);
}

void PKWMTRootListView::OnAttach() {
  KxString name;
  LoadMaterialString(name, kNameColumnText);
  LVCOLUMNA column{};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  column.fmt = LVCFMT_LEFT;
  column.cx = 150;
  column.pszText = const_cast<char*>(name.GetStr());
  ::SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  // The list is made once and kept if the view is attached again. LVS_SHAREIMAGELISTS below stops
  // the control from destroying it with the window, so the destructor has to.
  if (!m_images) {
    m_images = ::ImageList_Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                  ILC_COLOR24 | ILC_MASK, 1, 999);
    if (m_images) ::ImageList_SetBkColor(m_images, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  }
  ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | LVS_REPORT | LVS_SHAREIMAGELISTS);
  ::SendMessageA(m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
}

PKWMTRootListView::_ENTRY* PKWMTRootListView::EntryOf(int row) const {
  if (!m_hWnd || row < 0) return nullptr;
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  // Without a window, for a negative row or for a row the control does not have, the answer is
  // null, so callers can pass any row number.
  if (!::SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<_ENTRY*>(item.lParam);
}

PKWMTItem* PKWMTRootListView::ItemOf(int row) const {
  const _ENTRY* entry = EntryOf(row);
  return entry ? entry->item.get() : nullptr;
}

int PKWMTRootListView::CountSelected() const {
  int n = 0;
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) ++n;
  return n;
}

bool PKWMTRootListView::IsListedUserFolder(const PKWMTItem* item) const {
  // The kind is tested before the cast, since only a folder item has a path to look up.
  return item && (item->GetKind() & PKWMTItem::kKindFolder) && m_palette &&
         m_palette->FindFolder(static_cast<const PKWMTFolderItem*>(item)->GetPath()) >= 0;
}

void PKWMTRootListView::ShowItem(PKWMTItem* item) {
  // The entries are freed and their lParams zeroed before the rows go, so the delete notifications
  // that follow find nothing to free a second time.
  ForgetRows();
  ::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0);
  if (m_images) ::ImageList_Remove(m_images, -1);
  m_shown = item;
  Fill();
}

void PKWMTRootListView::Fill() {
  if (!m_shown || !m_hWnd) return;
  // Runs from the last row upward, because dropping a row shifts the numbers of those below it.
  for (int row = GetItemCount() - 1; row >= 0; --row) {
    const PKWMTItem* item = ItemOf(row);
    if (item && (item->GetKind() & PKWMTItem::kKindFolder) &&
        static_cast<const PKWMTFolderItem*>(item)->IsUserAdded() && !IsListedUserFolder(item))
      DropRow(row);
  }
  for (int i = 0, n = m_shown->GetChildCount(); i < n; ++i) {
    std::unique_ptr<PKWMTItem> child(m_shown->GetChild(i));
    if (!child) continue;
    bool listed = false;
    for (int row = 0, rows = GetItemCount(); row < rows && !listed; ++row) {
      const PKWMTItem* item = ItemOf(row);
      // A child counts as listed only when both kind and identity match; it is then freed here and
      // the present row keeps its own copy.
      listed = item && item->GetKind() == child->GetKind() && item->IsSame(*child);
    }
    if (listed) continue;
    auto entry = std::make_unique<_ENTRY>();
    if (m_images) {
      // The index is read before the icon is added: with three images in the list (0 to 2) the new
      // one becomes 3.
      entry->image = ::ImageList_GetImageCount(m_images);
      if (HICON icon = child->GetIcon()) {
        ::ImageList_AddIcon(m_images, icon);
        ::DestroyIcon(icon);
      }
    }
    entry->item = std::move(child);
    LVITEMA row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    row.iItem = GetItemCount();
    row.pszText = LPSTR_TEXTCALLBACKA;
    row.iImage = I_IMAGECALLBACK;
    row.lParam = reinterpret_cast<LPARAM>(entry.get());
    // When the insertion fails the entry still belongs to the unique_ptr, which frees it as the
    // error is thrown. Only after success does the row take it over through release.
    if (::SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row)) < 0) kxThrowError(87);
    entry.release();
  }
}

void PKWMTRootListView::OpenInTree(int row) {
  const PKWMTItem* item = ItemOf(row);
  if (!item || !m_palette) return;
  PKWMaterialTreeView& tree = m_palette->GetTree();
  HTREEITEM current = tree.GetSelectedItem();
  if (!current) return;
  // The current node is opened before the search beneath it; when nothing matches, the selection
  // stays as it was.
  tree.Expand(current, TVE_EXPAND);
  if (HTREEITEM found = tree.FindItem(*item, current)) tree.SelectItem(found);
}

void PKWMTRootListView::UpdateCommandUI(PKCmdUI* ui, int group) {
  if (!ui || group != PKMaterialPalette::kCommandGroup) return;
  bool removable = false;
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0 && !removable; row = GetNextItem(row, LVNI_SELECTED))
    removable = IsListedUserFolder(ItemOf(row));
  ui->Enable(kCmdRemoveFolder, 1, removable ? 1 : 0);
  ui->Enable(PKWMaterialPalette::kCmdForward, 1, CountSelected() == 1 ? 1 : 0);
  for (int id : {44000, 44001, 44002, 44003, 44005, 44006, 44007, 44009, 44010, 44013, 44014, 44017, 44018, 44019,
                 44050, 44051, 44052, 44053, 44101, 44102, 44153, 44500})
    ui->Enable(id, 1, 0);
}

int PKWMTRootListView::ExecuteCommand(int id) {
  if (id == PKWMaterialPalette::kCmdForward) {
    if (CountSelected() == 1) OpenInTree(GetNextItem(-1, LVNI_SELECTED));
    return 1;
  }
  if (id != kCmdRemoveFolder || !m_palette) return 0;
  KxWaitCursor wait;
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;) {
    PKWMTItem* item = ItemOf(row);
    if (IsListedUserFolder(item)) {
      // The path is copied because DropRow deletes the item that holds it.
      const KxFilePath path = static_cast<PKWMTFolderItem*>(item)->GetPath();
      m_palette->RemoveFolder(path);
      m_palette->GetTree().RemoveUserFolder(path);
      DropRow(row);
      // The search starts again from the top, since the rows below the dropped one have moved up.
      // It still ends, as each pass removes a selected row or steps past one.
      row = GetNextItem(-1, LVNI_SELECTED);
    } else {
      row = GetNextItem(row, LVNI_SELECTED);
    }
  }
  m_palette->GetTree().RefreshItems(TVI_ROOT);
  Fill();
  return 1;
}

void PKWMTRootListView::ShowContextMenu(int x, int y) {
  if (m_palette) m_palette->ShowContextMenu(x, y);
}

void PKWMTRootListView::DropRow(int row) {
  // Frees the entry first, then clears the lParam, so that the LVN_DELETEITEM sent by DeleteItem
  // deletes a null pointer.
  delete EntryOf(row);
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  ::SendMessageA(m_hWnd, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  DeleteItem(row);
}

void PKWMTRootListView::ForgetRows() {
  for (int row = 0, n = GetItemCount(); row < n; ++row) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (::SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) && item.lParam) {
      delete reinterpret_cast<_ENTRY*>(item.lParam);
      item.lParam = 0;
      ::SendMessageA(m_hWnd, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
}

int PKWMTRootListView::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result, DWORD) {
  if (message == WM_DESTROY) {
    // The control drops its rows after the wrapper let go of the window.
    ForgetRows();
    // Zero leaves the message to the normal handling as well.
    return 0;
  }
  if (message == WM_CONTEXTMENU) {
    ShowContextMenu(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    *result = 0;
    return 1;
  }
  if (message != kReflectedNotify || !lParam) return 0;
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header->code == LVN_GETDISPINFOA) {
    OnGetDispInfo(reinterpret_cast<NMLVDISPINFOA*>(lParam));
    *result = 0;
    return 1;
  }
  if (header->code == LVN_DELETEITEM) {
    OnDeleteItem(reinterpret_cast<NMLISTVIEW*>(lParam));
    *result = 0;
    return 1;
  }
  if (header->code == NM_DBLCLK) {
    OnDblClk();
    *result = 0;
    return 1;
  }
  return 0;
}

void PKWMTRootListView::OnDeleteItem(NMLISTVIEW* view) { delete reinterpret_cast<_ENTRY*>(view->lParam); }

void PKWMTRootListView::OnGetDispInfo(NMLVDISPINFOA* info) {
  const _ENTRY* entry = reinterpret_cast<const _ENTRY*>(info->item.lParam);
  // The notification may come without the row's data, in which case it is read from the row
  // itself.
  if (!entry) entry = EntryOf(info->item.iItem);
  if (!entry || !entry->item) return;
  if (info->item.mask & LVIF_IMAGE) info->item.iImage = entry->image;
  if ((info->item.mask & LVIF_TEXT) && info->item.iSubItem == 0 && info->item.pszText && info->item.cchTextMax > 0) {
    KxString text;
    entry->item->GetText(text);
    // A text longer than the control's buffer is cut and still terminated.
    std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s", text.GetStr());
  }
}

void PKWMTRootListView::OnDblClk() {
  LVHITTESTINFO hit{};
  ::GetCursorPos(&hit.pt);
  ::ScreenToClient(m_hWnd, &hit.pt);
  // The cursor's place is tested, not the selection, so a double click on empty space opens
  // nothing.
  const int row = static_cast<int>(::SendMessageA(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (row >= 0 && (hit.flags & LVHT_ONITEM)) pkMaterialGuard(::GetParent(m_hWnd), [&] { OpenInTree(row); });
}

}  // namespace PKTOOL
