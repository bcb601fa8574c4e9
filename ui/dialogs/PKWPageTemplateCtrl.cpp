/*
 * Fills a folder tree from the library roots and a list from the folder selected in that tree, and
 * answers the messages of both. A tree selection runs OnTreeSelChanged and FillList, which
 * rebuilds, marks and sorts the entries, then updates the tool bar and tells the parent. Tree
 * nodes and list entries own heap records through their lParam; the controls' delete notifications
 * free them. A focus change in the list loads the thumbnail that the host reads. The splitter code
 * at the end resizes the two panes in its own mouse loop.
 */
#include "PKWPageTemplateCtrl.h"

#include <cstdio>
#include <memory>

#include "KxFindFile.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKDialogsModule.h"
#include "PKPagePreviewParts.h"
#include "PKJpegImage.h"
#include "PKPageTemplateFolder.h"
#include "PKPageTemplateItem.h"
#include "kxThrowError.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/shlobj.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Deeper folder nesting is not followed: a template library is a few levels
// of categories, and a link cycle must not recurse for ever.
constexpr int kMaxTreeDepth = 16;
// Indexed by list column, so the order has to match the titles and widths in OnInitDialog and the
// cases in GetColumnText. The keys are single bits, which lets OnColumnClick test for the current
// key with an AND.
constexpr int kColumnKeys[6] = {PKWPageTemplateCtrl::kByName,   PKWPageTemplateCtrl::kByPaper,
                                PKWPageTemplateCtrl::kByResolution, PKWPageTemplateCtrl::kByFinish,
                                PKWPageTemplateCtrl::kByFrame,  PKWPageTemplateCtrl::kByBleed};

double Mm(const KxLength& l) { return l.GetAs(KxLength::kUnitMillimeter); }

// The paper's name by its size in whole millimetres.
void PaperName(KxString& out, const PKPageInfo& info) {
  struct Named {
    int w, h;
    const char* name;
    int stringId;
  };
  // Sizes are compared with their fraction cut off and in one orientation: 210.6 by 297.3 mm
  // becomes 210 by 297 and gives A4, while 297 by 210 matches no row and ends at string 15011. A
  // row without a name takes its text from the dialog strings.
  static const Named kNames[] = {{100, 148, nullptr, 15010}, {105, 148, "A6", 0}, {128, 182, "B6", 0},
                                 {148, 210, "A5", 0},        {182, 257, "B5", 0}, {210, 297, "A4", 0},
                                 {257, 364, "B4", 0},        {297, 420, "A3", 0}, {329, 483, "A3_2", 0}};
  const int w = static_cast<int>(Mm(info.GetPageWidth())), h = static_cast<int>(Mm(info.GetPageHeight()));
  for (const Named& n : kNames) {
    if (n.w != w || n.h != h) continue;
    if (n.name) out = n.name;
    else LoadDialogsString(out, n.stringId);
    return;
  }
  LoadDialogsString(out, 15011);
}

int Sign(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

// Finish and frame sizes for sorting: widths count as 0 without crop marks,
// heights are what the page info answers.
double FinishWidthForSort(const PKPageInfo& i) { return i.GetFinishDimensions() ? Mm(i.GetFinishWidth()) : 0.0; }
double FrameWidthForSort(const PKPageInfo& i) { return i.GetFinishDimensions() ? Mm(i.GetFrameWidth()) : 0.0; }

// Bit 0 of m_nKind marks the factory library (kFactoryRoot is 1). Entries of the user root (0) and
// the older root (2) therefore count as equal here and are ordered by the next criterion.
int FactoryFirst(const PKPageTemplateItem& a, const PKPageTemplateItem& b) {
  const bool fa = (a.m_nKind & 1) != 0, fb = (b.m_nKind & 1) != 0;
  if (fa == fb) return 0;
  return fa ? -10 : 10;
}

int Names(const PKPageTemplateItem& a, const PKPageTemplateItem& b) {
  KxString na, nb;
  a.GetDisplayName(na);
  b.GetDisplayName(nb);
  const int c = na.Compare(nb);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Decides between entries that are equal in the sorted column. The entries of a list come from one
// folder, so their paths normally differ and the order is repeatable.
int TieBreak(const PKPageTemplateItem& a, const PKPageTemplateItem& b) {
  const int c = a.m_folder.GetPathString().CompareNoCase(b.m_folder.GetPathString());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// GetAsyncKeyState reports physical buttons. With the buttons swapped in the system settings, the
// press that arrives as WM_LBUTTONDOWN comes from the physical right button.
int PrimaryButton() { return ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON; }

// The system's folder icon (closed, or open) of the small or large size.
void AddFolderIcon(HIMAGELIST list, bool small, bool open) {
  SHFILEINFOA info{};
  // With SHGFI_USEFILEATTRIBUTES the shell goes by the directory attribute passed in and does not
  // look at the path, so "/" merely stands for some folder.
  const UINT flags = SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON) |
                     (open ? SHGFI_OPENICON : 0);
  auto system = (HIMAGELIST)::SHGetFileInfoA("/", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info, flags);
  // The image list belongs to the system and is left alone; the icon taken from it is a copy that
  // has to be destroyed after it was added.
  HICON icon = system ? ::ImageList_GetIcon(system, info.iIcon, 0) : nullptr;
  if (!icon) return;
  ::ImageList_AddIcon(list, icon);
  ::DestroyIcon(icon);
}

// An image list of the size with the two template pictures and the folder.
HIMAGELIST TemplateImages(int size, uint16_t userBitmap, uint16_t factoryBitmap) {
  HIMAGELIST list = ::ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 3, 1);
  if (!list) return nullptr;
  ::ImageList_SetBkColor(list, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  // The order of adding fixes the image indexes that LVN_GETDISPINFO answers: 0 user template, 1
  // factory template, then 2 for the folder icon added after the loop. Magenta pixels of the
  // bitmaps become transparent.
  for (uint16_t id : {userBitmap, factoryBitmap}) {
    if (HBITMAP picture = ::LoadBitmapA(pkDialogsModule(), MAKEINTRESOURCEA(id))) {
      ::ImageList_AddMasked(list, picture, RGB(255, 0, 255));
      ::DeleteObject(picture);
    }
  }
  AddFolderIcon(list, size <= 16, false);
  return list;
}

// LVM_SORTITEMS passes the lParams of two entries, not their indexes, so both arguments are the
// item records that AppendEntry stored.
int CALLBACK SortCallback(LPARAM a, LPARAM b, LPARAM key) {
  return PKWPageTemplateCtrl::CompareItems(*reinterpret_cast<const PKPageTemplateItem*>(a),
                                           *reinterpret_cast<const PKPageTemplateItem*>(b), static_cast<int>(key));
}

}  // namespace

PKWPageTemplateCtrl::PKWPageTemplateCtrl() = default;

PKWPageTemplateCtrl::~PKWPageTemplateCtrl() {
  FreeThumbnail();
  for (HIMAGELIST list : {m_treeImages, m_largeImages, m_smallImages})
    if (list) ::ImageList_Destroy(list);
}

const PkDialogTemplate* PKWPageTemplateCtrl::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWPageTemplateCtrl::BindControls() {
  RegisterControl(&m_tree, kTreeId);
  RegisterControl(&m_list, kListId);
}

// Takes a copy of the layout, so the caller's object may go away. The list is not refilled here;
// the filter works from the next FillList on.
void PKWPageTemplateCtrl::SetFilter(int on, const PKPageInfo* layout) {
  if (on && layout) {
    m_filter = *layout;
    m_bFilter = 1;
  } else {
    m_bFilter = 0;
  }
}

int PKWPageTemplateCtrl::OnInitDialog() {
  // 1.
  m_olderFolder = m_roots.olderVersion;
  // A path that is missing or is not a folder is cleared once here. The empty path then keeps the
  // older root out of the tree below and makes GetState report it as not shown.
  if (!m_olderFolder.IsEmpty() && !(m_olderFolder.IsExistence() && m_olderFolder.IsFolder())) m_olderFolder.Empty();
  // 2. The tool bar, docked at the top for good.
  if (AddDialogBar(&m_toolBarHost, &m_toolBar, m_pLoop, m_hWnd, kToolBarBarId, 0, KxWDialogBar::kStyleFixed, "")) {
    KxWDialogBarPlacement top{0, 0, 0, 0, 1, 1, 0};
    m_toolBarHost.SetPlacement(&top);
  }
  // The image lists have to be in place before a tree node is selected below, because that
  // selection fills the list.
  MakeImageLists();
  // 3. The list.
  HWND list = m_list.GetHandle();
  if (!m_state.listRect.IsRectEmpty())
    ::MoveWindow(list, m_state.listRect.left, m_state.listRect.top, m_state.listRect.Width(),
                 m_state.listRect.Height(), TRUE);
  // Widths and string ids by column. The ids do not run in column order: the resolution column is
  // the third one but uses 15005.
  static const int kWidths[6] = {150, 120, 80, 120, 120, 120};
  static const int kTitles[6] = {15000, 15001, 15005, 15002, 15003, 15004};
  for (int c = 0; c < 6; ++c) {
    KxString title;
    LoadDialogsString(title, kTitles[c]);
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = kWidths[c];
    column.pszText = const_cast<char*>(title.GetStr());
    column.iSubItem = c;
    ::SendMessageA(list, LVM_INSERTCOLUMNA, c, (LPARAM)&column);
  }
  // 4. The tree and its roots.
  if (!m_state.treeRect.IsRectEmpty())
    ::MoveWindow(m_tree.GetHandle(), m_state.treeRect.left, m_state.treeRect.top, m_state.treeRect.Width(),
                 m_state.treeRect.Height(), TRUE);
  struct Root {
    const KxFilePath* folder;
    int stringId, kind;
  };
  // The kind given to a root is inherited by its sub-folders in InsertFolder and reaches the list
  // entries through FillList, where it decides their picture and their place in the sort order.
  const Root roots[] = {{&m_roots.factory, 650, kFactoryRoot}, {&m_roots.user, 651, kUserRoot},
                        {&m_olderFolder, 652, kOlderRoot}};
  HTREEITEM after = TVI_LAST;
  for (const Root& r : roots) {
    if (r.folder->IsEmpty()) continue;
    if (r.kind == kOlderRoot && !m_state.showOlderVersion) continue;
    auto* record = new PKPageTemplateFolder;
    record->folder = *r.folder;
    LoadDialogsString(record->name, r.stringId);
    record->kind = r.kind;
    after = InsertFolder(record, TVI_ROOT, TVI_LAST);
  }
  (void)after;
  // 5.
  HTREEITEM remembered = nullptr;
  // The remembered folder may have been deleted since the state was saved, or may lie outside the
  // shown roots. In both cases remembered stays null and the first root is selected instead.
  if (!m_state.currentFolder.IsEmpty() && m_state.currentFolder.IsExistence() && m_state.currentFolder.IsFolder())
    remembered = FindFolderNode(m_state.currentFolder, nullptr, 1);
  if (remembered) {
    // Selecting the node sends TVN_SELCHANGED during the call, which runs FillList, so the entries
    // searched below are already there and sorted.
    m_tree.SelectItem(remembered);
    const int count = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      PKPageTemplateItem* item = ItemAt(i);
      if (!item || item->m_folder.IsEmpty() || item->m_folder != m_state.selectedTemplate) continue;
      LVITEMA state{};
      // Setting the focus bit also raises LVN_ITEMCHANGED, and OnItemChanged then loads the
      // thumbnail of the restored template.
      state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
      ::SendMessageA(list, LVM_SETITEMSTATE, i, (LPARAM)&state);
      ::SendMessageA(list, LVM_ENSUREVISIBLE, i, FALSE);
      break;
    }
  } else if (HTREEITEM first = m_tree.GetRootItem()) {
    m_tree.SelectItem(first);
  }
  // 6.
  UpdateToolBar();
  Notify();
  return 1;
}

void PKWPageTemplateCtrl::MakeImageLists() {
  m_largeImages = TemplateImages(32, 417, 418);
  m_smallImages = TemplateImages(16, 419, 416);
  ::SendMessageA(m_list.GetHandle(), LVM_SETIMAGELIST, LVSIL_NORMAL, (LPARAM)m_largeImages);
  ::SendMessageA(m_list.GetHandle(), LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)m_smallImages);
  m_treeImages = ::ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1);
  if (m_treeImages) {
    ::ImageList_SetBkColor(m_treeImages, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    // Closed folder first, open folder second: InsertFolder uses index 0 for a normal node and
    // index 1 for the selected one.
    AddFolderIcon(m_treeImages, true, false);
    AddFolderIcon(m_treeImages, true, true);
    ::SendMessageA(m_tree.GetHandle(), TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)m_treeImages);
  }
}

void PKWPageTemplateCtrl::UpdateToolBar() {
  // The list and tree handlers call this too, and they can run without a tool bar, for instance
  // when AddDialogBar failed.
  if (!m_toolBar.GetHandle()) return;
  HTREEITEM selected = m_tree.GetSelectedItem();
  const PKPageTemplateItem* focused = GetFocusedItem();
  ::EnableWindow(m_toolBar.GetButton(kUpCommand)->GetHandle(),
                 selected && m_tree.GetNextItem(selected, TVGN_PARENT) ? TRUE : FALSE);
  ::EnableWindow(m_toolBar.GetButton(kDownCommand)->GetHandle(), focused && !focused->IsTemplate() ? TRUE : FALSE);
  // The pressed button is read back from the list's window style, so no separate view setting has
  // to be kept in step. A style that is neither list nor report shows as the icon view.
  const DWORD view = (DWORD)::GetWindowLongA(m_list.GetHandle(), GWL_STYLE) & LVS_TYPEMASK;
  const int shown = view == LVS_LIST ? kListView : view == LVS_REPORT ? kDetailView : kIconView;
  for (int id : {kIconView, kListView, kDetailView}) m_toolBar.GetButton(id)->SetCheck(id == shown ? 1 : 0, 1);
}

int PKWPageTemplateCtrl::IsCut(const PKPageTemplateItem& item) const {
  // After a copy the clipboard holds paths as well, but those entries are not to look cut;
  // m_bCutPending tells the two cases apart.
  if (!m_bCutPending) return 0;
  for (const KxFilePath& cut : m_clipboard)
    if (cut == item.m_folder) return 1;
  return 0;
}

// Sets or clears the cut look of the entries from the clipboard. FillList calls it because freshly
// inserted entries have no state yet, even if their folder was cut before the refill.
void PKWPageTemplateCtrl::MarkCutEntries() {
  HWND list = m_list.GetHandle();
  const int count = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    const PKPageTemplateItem* item = ItemAt(i);
    LVITEMA state{};
    state.stateMask = LVIS_CUT;
    state.state = item && IsCut(*item) ? LVIS_CUT : 0;
    // Only a real change is set: every change is told to the host.
    if ((UINT)::SendMessageA(list, LVM_GETITEMSTATE, i, LVIS_CUT) != state.state)
      ::SendMessageA(list, LVM_SETITEMSTATE, i, (LPARAM)&state);
  }
}

// Adds the record at the end of the list and returns its index, or -1. On failure the unique_ptr
// still owns the record and frees it on return; on success the ownership passes to the entry.
int PKWPageTemplateCtrl::AppendEntry(std::unique_ptr<PKPageTemplateItem> item) {
  HWND list = m_list.GetHandle();
  LVITEMA entry{};
  entry.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  entry.iItem = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  // Text and image are asked for through LVN_GETDISPINFO when they are drawn, so the list stores
  // just the record pointer.
  entry.pszText = LPSTR_TEXTCALLBACKA;
  entry.iImage = I_IMAGECALLBACK;
  entry.lParam = (LPARAM)item.get();
  const int at = (int)::SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&entry);
  if (at < 0) return -1;
  item.release();  // the entry owns it now; LVN_DELETEITEM frees it
  // Sub-items need the callback text set one by one, otherwise the detail view would leave columns
  // 1 to 5 blank.
  for (int column = 1; column < 6; ++column) {
    LVITEMA sub{};
    sub.iSubItem = column;
    sub.pszText = LPSTR_TEXTCALLBACKA;
    ::SendMessageA(list, LVM_SETITEMTEXTA, at, (LPARAM)&sub);
  }
  return at;
}

// Inserts a node for the record and, recursively, nodes for the folders below it. The record
// belongs to this function from the call on: it is deleted if the insertion fails, and otherwise
// lives until TVN_DELETEITEM for its node.
HTREEITEM PKWPageTemplateCtrl::InsertFolder(PKPageTemplateFolder* record, HTREEITEM parent, HTREEITEM after) {
  KxString text = record->name;
  // The roots bring a name from the dialog strings; sub-folders have none and show their file
  // name.
  if (text.IsEmpty()) record->folder.GetFileName(text);
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<char*>(text.GetStr());
  insert.item.iImage = 0;
  insert.item.iSelectedImage = 1;
  insert.item.lParam = (LPARAM)record;
  HTREEITEM node = m_tree.InsertItem(&insert);
  if (!node) {
    delete record;
    return nullptr;
  }
  // Counts the ancestors of the new node: a root has depth 0, its children 1. A node at depth 16
  // is still inserted, but its sub-folders are not read.
  int depth = 0;
  for (HTREEITEM p = parent; p && p != TVI_ROOT; p = m_tree.GetNextItem(p, TVGN_PARENT)) ++depth;
  if (depth >= kMaxTreeDepth) return node;
  KxFindFile find;
  HTREEITEM previous = TVI_FIRST;
  for (bool more = find.First(record->folder); more; more = find.Next()) {
    if (!find.IsFolder() || find.IsHidden() || find.IsParentFolder()) continue;
    KxString name;
    find.GetName(name);
    if (name == "." || name == "..") continue;
    KxFilePath sub(record->folder);
    sub += name;
    // Template folders are content, not places to browse: they appear in the list on the right and
    // get no tree node.
    if (IsPageTemplateFolder(sub)) continue;
    auto* child = new PKPageTemplateFolder;
    child->folder = sub;
    child->kind = record->kind;
    if (HTREEITEM added = InsertFolder(child, node, previous)) previous = added;
  }
  // Tells the tree whether to draw an expand button. It is set after the loop, when it is known
  // whether a sub-folder was really inserted.
  TVITEMA children{};
  children.mask = TVIF_CHILDREN;
  children.hItem = node;
  children.cChildren = m_tree.GetChildItem(node) ? 1 : 0;
  m_tree.SetItem(&children);
  ::SendMessageA(m_tree.GetHandle(), TVM_SORTCHILDREN, 0, (LPARAM)node);
  return node;
}

// Searches depth first and compares a node before its children. Without recursion just one level
// is looked at, which is what the Down command and the test for the older root need.
HTREEITEM PKWPageTemplateCtrl::FindFolderNode(const KxFilePath& folder, HTREEITEM parent, int recursive) {
  HTREEITEM child = parent ? m_tree.GetChildItem(parent) : m_tree.GetRootItem();
  for (; child; child = m_tree.GetNextSiblingItem(child)) {
    auto* record = reinterpret_cast<PKPageTemplateFolder*>(m_tree.GetItemData(child));
    if (record && record->folder == folder) return child;
    if (recursive)
      if (HTREEITEM found = FindFolderNode(folder, child, 1)) return found;
  }
  return nullptr;
}

PKPageTemplateFolder* PKWPageTemplateCtrl::SelectedFolder() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  return selected ? reinterpret_cast<PKPageTemplateFolder*>(m_tree.GetItemData(selected)) : nullptr;
}

// Returns the record behind an entry, or null for a negative or unknown index. The entry keeps the
// ownership, so the pointer ends with the next refill of the list.
PKPageTemplateItem* PKWPageTemplateCtrl::ItemAt(int index) {
  if (index < 0) return nullptr;
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (!::SendMessageA(m_list.GetHandle(), LVM_GETITEMA, 0, (LPARAM)&item)) return nullptr;
  return reinterpret_cast<PKPageTemplateItem*>(item.lParam);
}

PKPageTemplateItem* PKWPageTemplateCtrl::GetFocusedItem() {
  if (!m_hWnd) return nullptr;
  // Starting from -1 searches the whole list. If no entry has the focus the answer is -1, which
  // ItemAt turns into null.
  return ItemAt((int)::SendMessageA(m_list.GetHandle(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED));
}

// Rebuilds the list from the direct sub-folders of the folder. Deleting the old entries raises
// LVN_DELETEITEM, which frees their records, and the thumbnail goes too because it belonged to one
// of them.
void PKWPageTemplateCtrl::FillList(const KxFilePath& folder, int kind) {
  HWND list = m_list.GetHandle();
  ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  FreeThumbnail();
  KxFindFile find;
  for (bool more = find.First(folder); more; more = find.Next()) {
    // Unlike the tree, the list does not leave out hidden folders.
    if (!find.IsFolder() || find.IsParentFolder()) continue;
    KxString name;
    find.GetName(name);
    if (name == "." || name == "..") continue;
    KxFilePath sub(folder);
    sub += name;
    auto item = std::make_unique<PKPageTemplateItem>();
    item->Init(sub);
    if (const PKPageInfo* info = item->GetPageInfo()) {
      // Leaves out templates beyond 420 mm or 1200 dpi. The limits themselves still pass: an A3
      // page, 297 by 420 mm, stays in the list. Entries without page info skip both this test and
      // the filter.
      if (static_cast<int>(Mm(info->GetPageWidth())) > 420 || static_cast<int>(Mm(info->GetPageHeight())) > 420 ||
          info->GetBaseResolution() > 1200.0)
        continue;
      if (m_bFilter && !PKPageInfo::IsSameLayout(m_filter, *info)) continue;
    }
    // Has to be set before the sort below, since FactoryFirst reads it.
    item->m_nKind = static_cast<int16_t>(kind);
    if (AppendEntry(std::move(item)) < 0) kxThrowError(87);
  }
  MarkCutEntries();
  SortList();
  UpdateToolBar();
  Notify();
}

void PKWPageTemplateCtrl::SortList() {
  ::SendMessageA(m_list.GetHandle(), LVM_SORTITEMS, (WPARAM)m_nSortKey, (LPARAM)&SortCallback);
}

// Orders templates before plain folders, then by the key. Plain folders are compared by name
// whichever column is chosen, because they have no paper data to compare.
int PKWPageTemplateCtrl::CompareItems(const PKPageTemplateItem& a, const PKPageTemplateItem& b, int key) {
  int result = 0;
  if (a.IsTemplate() != b.IsTemplate()) {
    result = a.IsTemplate() ? -10 : 10;
  } else if (!a.IsTemplate() || (key & 0x7FFF) == kByName) {
    // By name, the factory entries form a block ahead of the others, and the name counts inside
    // each block.
    result = FactoryFirst(a, b);
    if (!result) result = Names(a, b);
    if (!result) result = TieBreak(a, b);
  } else {
    const PKPageInfo& x = *a.GetPageInfo();
    const PKPageInfo& y = *b.GetPageInfo();
    // The mask removes kDescending: 0x8002 becomes 2 and is handled as kByPaper.
    switch (key & 0x7FFF) {
      case kByPaper:
        // Width decides first and height after it: 182 by 257 comes before 210 by 297, and of two
        // pages 210 wide the lower one comes first.
        result = Sign(Mm(x.GetPageWidth()), Mm(y.GetPageWidth()));
        if (!result) result = Sign(Mm(x.GetPageHeight()), Mm(y.GetPageHeight()));
        break;
      case kByResolution: result = Sign(x.GetBaseResolution(), y.GetBaseResolution()); break;
      case kByFinish:
        result = Sign(FinishWidthForSort(x), FinishWidthForSort(y));
        if (!result) result = Sign(Mm(x.GetEffectiveFinishHeight()), Mm(y.GetEffectiveFinishHeight()));
        break;
      case kByFrame:
        result = Sign(FrameWidthForSort(x), FrameWidthForSort(y));
        if (!result) result = Sign(Mm(x.GetEffectiveFrameHeight()), Mm(y.GetEffectiveFrameHeight()));
        break;
      case kByBleed: result = Sign(Mm(x.GetEffectiveBleed()), Mm(y.GetEffectiveBleed())); break;
      default: break;
    }
    if (!result) result = TieBreak(a, b);
  }
  // Descending turns the whole result round, the grouping included: a template against a folder
  // gives -10, becomes 10, and the folders move to the top.
  return (key & kDescending) ? -result : result;
}

void PKWPageTemplateCtrl::GetColumnText(const PKPageTemplateItem& item, int column, KxString& out) {
  out.Empty();
  if (column == 0) {
    item.GetDisplayName(out);
    return;
  }
  const PKPageInfo* info = item.GetPageInfo();
  // Without page info the columns after the name stay empty.
  if (!info) return;
  char text[64];
  switch (column) {
    case 1: {
      KxString paper;
      out = pkPageSizeText(info->GetPageWidth(), info->GetPageHeight());
      PaperName(paper, *info);
      out += " ";
      out += paper;
      return;
    }
    case 2:
      std::snprintf(text, sizeof text, "%d dpi", static_cast<int>(info->GetBaseResolution()));
      out = text;
      return;
    case 3:
      // Finish, frame and bleed are shown just for templates with finish dimensions; for the
      // others the cell is left blank instead of showing a size.
      if (info->GetFinishDimensions())
        out = pkPageSizeText(info->GetEffectiveFinishWidth(), info->GetEffectiveFinishHeight());
      return;
    case 4:
      if (info->GetFinishDimensions())
        out = pkPageSizeText(info->GetEffectiveFrameWidth(), info->GetEffectiveFrameHeight());
      return;
    case 5:
      if (info->GetFinishDimensions()) {
        std::snprintf(text, sizeof text, "%4.2f", Mm(info->GetEffectiveBleed()));
        out = text;
      }
      return;
    default: return;
  }
}

void PKWPageTemplateCtrl::GetState(PKPageTemplateState& state) {
  if (!m_hWnd) return;
  // Window rectangles come in screen coordinates. They are converted to the dialog's client
  // coordinates because OnInitDialog passes the saved ones to MoveWindow for child windows.
  auto rectOf = [this](HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return KxRect(r.left, r.top, r.right, r.bottom);
  };
  state.treeRect = rectOf(m_tree.GetHandle());
  state.listRect = rectOf(m_list.GetHandle());
  PKPageTemplateFolder* folder = SelectedFolder();
  state.currentFolder = folder ? folder->folder : KxFilePath();
  PKPageTemplateItem* item = GetFocusedItem();
  state.selectedTemplate = item ? item->m_folder : KxFilePath();
  // Read from the tree itself, not from m_state, so it follows a root that was added or removed
  // since creation. Searching the top level is enough for a root.
  state.showOlderVersion = (!m_olderFolder.IsEmpty() && FindFolderNode(m_olderFolder, nullptr, 0)) ? 1 : 0;
}

// Clears the pointer as well, so GetThumbnail answers null until a new picture is loaded. A
// pointer the host got earlier ends here.
void PKWPageTemplateCtrl::FreeThumbnail() {
  if (m_pThumbnail) KxVOffscreen::DeleteOffscreen(m_pThumbnail);
  m_pThumbnail = nullptr;
}

void PKWPageTemplateCtrl::OnTreeSelChanged() {
  PKPageTemplateFolder* folder = SelectedFolder();
  if (folder) FillList(folder->folder, folder->kind);
}

void PKWPageTemplateCtrl::OnItemChanged(const NMLISTVIEW& change) {
  // The notification also comes for selection and cut changes. The picture is loaded again just
  // when an entry gains the focus, which avoids decoding the file for the others.
  if ((change.uNewState & LVIS_FOCUSED) && (change.uChanged & LVIF_STATE)) {
    FreeThumbnail();
    PKPageTemplateItem* item = ItemAt(change.iItem);
    if (item && item->IsTemplate() && !item->m_thumbnail.IsEmpty() && item->m_thumbnail.IsExistence()) {
      // A thumbnail that does not decode leaves the preview without a picture;
      // the template itself stays usable.
      try {
        m_pThumbnail = ReadJpegFileToOffscreen(item->m_thumbnail, -1);
      } catch (...) {
        m_pThumbnail = nullptr;
      }
    }
  }
  UpdateToolBar();
  Notify();
}

void PKWPageTemplateCtrl::OnColumnClick(int column) {
  if (column < 0 || column > 5) return;
  const int key = kColumnKeys[column];
  // A click on the current column turns the direction, a click on another one starts ascending.
  // With kByPaper, 2 becomes 0x8002 and on the next click 2 again.
  if (m_nSortKey & key) m_nSortKey ^= kDescending;
  else m_nSortKey = key;
  SortList();
}

void PKWPageTemplateCtrl::OnDoubleClick() {
  PKPageTemplateItem* item = GetFocusedItem();
  if (!item) return;
  if (item->IsTemplate()) EditTemplate();
  else RunCommand(kDownCommand);
}

void PKWPageTemplateCtrl::RunCommand(int id) {
  switch (id) {
    case kUpCommand: {
      HTREEITEM selected = m_tree.GetSelectedItem();
      // Moving the selection is enough: the tree's notification then refills the list and updates
      // the buttons.
      if (HTREEITEM parent = selected ? m_tree.GetNextItem(selected, TVGN_PARENT) : nullptr) m_tree.SelectItem(parent);
      return;
    }
    case kDownCommand: {
      PKPageTemplateItem* item = GetFocusedItem();
      HTREEITEM selected = m_tree.GetSelectedItem();
      if (!item || item->IsTemplate() || item->m_folder.IsEmpty() || !selected) return;
      // Looks among the direct children of the selected node. A folder that is listed but has no
      // tree node, such as a hidden one, is not found, and the command does nothing.
      if (HTREEITEM child = FindFolderNode(item->m_folder, selected, 0)) m_tree.SelectItem(child);
      return;
    }
    case kIconView:
    case kListView:
    case kDetailView: {
      const DWORD view = id == kIconView ? LVS_ICON : id == kListView ? LVS_LIST : LVS_REPORT;
      HWND list = m_list.GetHandle();
      // Replaces just the view bits and keeps the other style bits. UpdateToolBar reads this style
      // back, so it has to run after the change.
      const DWORD style = (DWORD)::GetWindowLongA(list, GWL_STYLE);
      ::SetWindowLongA(list, GWL_STYLE, (LONG)((style & ~LVS_TYPEMASK) | view));
      ::InvalidateRect(list, nullptr, TRUE);
      UpdateToolBar();
      return;
    }
    default: return;
  }
}

void PKWPageTemplateCtrl::Notify() {
  // SendMessage returns after the parent has handled the message, so the host reads the focused
  // item and the thumbnail as they are at this moment.
  if (m_hWnd) ::SendMessageA(::GetParent(m_hWnd), kPageSettingChanged, 1, (LPARAM)m_hWnd);
}

// Stretches both panes to the bottom and the list to the right edge, with a margin of 4. The
// tree's width and the splitter position stay: in a client area 400 wide, a list starting at 150
// becomes 246 wide.
void PKWPageTemplateCtrl::PlaceControls() {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  RECT tree{}, list{};
  ::GetWindowRect(m_tree.GetHandle(), &tree);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&tree), 2);
  ::GetWindowRect(m_list.GetHandle(), &list);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&list), 2);
  const int bottom = client.bottom - 4;
  if (m_toolBarHost.GetHandle()) m_toolBarHost.Relayout();
  ::MoveWindow(m_tree.GetHandle(), tree.left, tree.top, tree.right - tree.left, bottom - tree.top, TRUE);
  ::MoveWindow(m_list.GetHandle(), list.left, list.top, (client.right - 4) - list.left, bottom - list.top, TRUE);
}

int PKWPageTemplateCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                              DWORD mapId) {
  if (mapId) return 0;
  switch (message) {
    case WM_SIZE:
      // WM_SIZE can arrive before the child controls are bound; there is nothing to place then.
      if (m_tree.GetHandle() && m_list.GetHandle()) PlaceControls();
      return 0;
    case WM_MOUSEMOVE:
      SplitterMouseMove(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
      return 0;
    // The splitter cursor is set on the window class, which other windows of the class share, so
    // it is put back to the arrow when the mouse leaves and when the window goes.
    case WM_MOUSELEAVE:
    case WM_DESTROY:
      ::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, (LONG_PTR)::LoadCursorA(nullptr, IDC_ARROW));
      return 0;
    case WM_LBUTTONDOWN:
      SplitterDrag(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
      return 0;
    case WM_COMMAND:
      // An lParam of 0 means a menu or accelerator command; otherwise the message comes from a
      // control, and of those just button clicks are taken.
      if (lParam == 0 || HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        if (id == kUpCommand || id == kDownCommand || id == kIconView || id == kListView || id == kDetailView) {
          RunCommand(id);
          return 1;
        }
        switch (id) {
          case kEditCommand: EditTemplate(); return 1;
          case kNewTemplateCommand: NewTemplate(); return 1;
          case kNewFolderCommand: NewFolder(); return 1;
          case kDeleteCommand: DeleteSelected(); return 1;
          case kCutCommand: CopySelected(1); return 1;
          case kCopyCommand: CopySelected(0); return 1;
          case kPasteCommand: Paste(); return 1;
          case kMenuButton: {
            // Below the menu button, at its left edge.
            RECT button{};
            // GetWindowRect gives screen coordinates, the same kind that WM_CONTEXTMENU passes to
            // ShowContextMenu.
            if (KxWFlatButton* menu = m_toolBar.GetButton(kMenuButton)) ::GetWindowRect(menu->GetHandle(), &button);
            ShowContextMenu(button.left, button.bottom);
            return 1;
          }
          default: break;
        }
      }
      return 0;
    case WM_CONTEXTMENU:
      // The casts to short keep the sign: monitors left of or above the main one have negative
      // coordinates, and a menu opened from the keyboard arrives as -1, -1.
      ShowContextMenu((short)LOWORD(lParam), (short)HIWORD(lParam));
      return 1;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header) return 0;
      if (header->idFrom == kTreeId) {
        if (header->code == TVN_SELCHANGEDA) {
          OnTreeSelChanged();
          *result = 0;
          return 1;
        }
        if (header->code == TVN_DELETEITEMA) {
          const auto* nm = reinterpret_cast<const NMTREEVIEWA*>(lParam);
          // Frees the record given to the node in InsertFolder; for a deletion the tree passes it
          // in itemOld.
          delete reinterpret_cast<PKPageTemplateFolder*>(nm->itemOld.lParam);
          *result = 0;
          return 1;
        }
        return 0;
      }
      if (header->idFrom != kListId) return 0;
      switch (header->code) {
        case LVN_GETDISPINFOA: {
          auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
          const auto* item = reinterpret_cast<const PKPageTemplateItem*>(info->item.lParam);
          if (!item) return 1;
          if (info->item.mask & LVIF_TEXT) {
            KxString text;
            GetColumnText(*item, info->item.iSubItem, text);
            // The text goes into the list's own buffer, cut to its size and terminated. The "%s"
            // keeps a percent sign in a folder name from being read as a format.
            if (info->item.pszText && info->item.cchTextMax > 0)
              std::snprintf(info->item.pszText, (size_t)info->item.cchTextMax, "%s", text.GetStr());
          }
          if (info->item.mask & LVIF_IMAGE)
            info->item.iImage = item->IsTemplate() ? ((item->m_nKind & 1) ? kImageFactoryTemplate : kImageUserTemplate)
                                                   : kImageFolder;
          *result = 0;
          return 1;
        }
        case LVN_DELETEITEM: {
          const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
          // The counterpart of the release in AppendEntry. It runs for single deletions and for
          // the clearing in FillList.
          delete reinterpret_cast<PKPageTemplateItem*>(nm->lParam);
          *result = 0;
          return 1;
        }
        case LVN_ITEMCHANGED:
          OnItemChanged(*reinterpret_cast<const NMLISTVIEW*>(lParam));
          *result = 0;
          return 1;
        case LVN_COLUMNCLICK:
          OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
          *result = 0;
          return 1;
        case LVN_BEGINLABELEDITA:
          *result = OnBeginLabelEdit(*reinterpret_cast<const NMLVDISPINFOA*>(lParam));
          return 1;
        case LVN_ENDLABELEDITA:
          OnEndLabelEdit(*reinterpret_cast<const NMLVDISPINFOA*>(lParam));
          *result = 0;  // the list supplies its texts itself
          return 1;
        case LVN_BEGINDRAG:
          DragSelected();
          *result = 0;
          return 1;
        case NM_DBLCLK:
          OnDoubleClick();
          *result = 0;
          return 1;
        default: return 0;
      }
    }
    default: return 0;
  }
}

}  // namespace PKTOOL

namespace PKTOOL {

RECT PKWPageTemplateCtrl::GetSplitterRect() {
  RECT tree{}, list{};
  ::GetWindowRect(m_tree.GetHandle(), &tree);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&tree), 2);
  ::GetWindowRect(m_list.GetHandle(), &list);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&list), 2);
  return RECT{tree.right, tree.top, list.left, tree.bottom};
}

// Moves both edges or none. The list's left edge and width change by opposite amounts, so its
// right edge stays in place.
int PKWPageTemplateCtrl::MoveSplitter(int dx) {
  RECT tree{}, list{};
  ::GetWindowRect(m_tree.GetHandle(), &tree);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&tree), 2);
  ::GetWindowRect(m_list.GetHandle(), &list);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&list), 2);
  // With a tree 150 wide, a dx of -130 leaves 20 and is accepted, while -131 would leave 19 and is
  // refused.
  const int treeWidth = tree.right - tree.left + dx, listWidth = list.right - list.left - dx;
  if (!dx || treeWidth < kMinPaneWidth || listWidth < kMinPaneWidth) return 0;
  ::MoveWindow(m_tree.GetHandle(), tree.left, tree.top, treeWidth, tree.bottom - tree.top, TRUE);
  ::MoveWindow(m_list.GetHandle(), list.left + dx, list.top, listWidth, list.bottom - list.top, TRUE);
  return 1;
}

void PKWPageTemplateCtrl::SplitterMouseMove(POINT client) {
  const RECT gap = GetSplitterRect();
  const bool over = ::PtInRect(&gap, client) != 0;
  ::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, (LONG_PTR)::LoadCursorA(nullptr, over ? IDC_SIZEWE : IDC_ARROW));
  // A leave request is used up once WM_MOUSELEAVE has been sent, so it is made again on each move.
  TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&leave);
}

void PKWPageTemplateCtrl::SplitterDrag(POINT client) {
  const RECT gap = GetSplitterRect();
  if (!::PtInRect(&gap, client)) return;
  // The edges follow the mouse until the button is let go; a press released
  // at once still takes the last position.
  POINT last = client;
  // The loop polls the mouse and does not return to the message loop during the drag, which is why
  // the window is repainted directly after a move.
  do {
    POINT now{};
    ::GetCursorPos(&now);
    ::ScreenToClient(m_hWnd, &now);
    // After a refused move, last keeps the last accepted position. If the edge stops at x = 30 and
    // the mouse goes on to 5 and returns to 40, the next step is 10, so the edge meets the mouse
    // again.
    if (now.x != last.x && MoveSplitter(now.x - last.x)) {
      last = now;
      ::UpdateWindow(m_hWnd);
    }
    // The high bit says that the button is down at this moment.
    if (!(::GetAsyncKeyState(PrimaryButton()) & 0x8000)) break;
    ::Sleep(5);
  } while (true);
}

}  // namespace PKTOOL
