/*
 * Fills a list control with the sub-folders and materials of one folder on disk and carries out
 * the commands, label edits and sorting for its rows. A row's lParam points to a heap record
 * holding an opened material or an opened folder; the record is freed on LVN_DELETEITEM, or in
 * WM_DESTROY for rows still there. ShowItem empties the list, sets the folder, fills and sorts;
 * commands that add entries on disk call Fill again, which appends just the paths not yet listed.
 * Cut and copy put copies of the selected objects in a buffer that Paste works through. Messages
 * and reflected notifications enter through ProcessWindowMessage.
 */
#include "PKWMTFolderListView.h"

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "KxAlert.h"
#include "KxString.h"
#include "KxWFileDialog.h"
#include "KxWaitCursor.h"
#include "PKAppHost.h"
#include "PKCmdUI.h"
#include "PKDocWindow.h"
#include "PKFPIManager.h"
#include "PKMaterialInternal.h"
#include "PKMaterialPaletteMenu.h"
#include "PKWModelessHost.h"
#include "PKWindow.h"
#include "kxThrowError.h"
#include "kxwBrowseForFolder.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/shell.h"
#include "win32/shlobj.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// A list control sends its notifications to its parent; they come back here as WM_NOTIFY raised by
// 0x2000, that is 0x204E, the number ProcessWindowMessage tests for.
constexpr UINT kReflectedNotify = 0x2000 + WM_NOTIFY;
// Pixels of this magenta become transparent when ImageList_AddMasked takes a bitmap.
constexpr COLORREF kIconMask = RGB(255, 0, 255);
// Texts of the list (the library's strings).
constexpr uint32_t kColumnTexts[3] = {9050, 9051, 9052};
constexpr int kColumnWidths[3] = {150, 100, 300};
constexpr uint32_t kFolderTypeText = 9100;
constexpr uint32_t kExportTitle = 9012;
// The register dialog's filters: documents, 3D models, all files.
constexpr uint32_t kDocumentFilter = 500, kModelFilter = 511, kAllFilesFilter = 509;

void ShowAlert(uint32_t id, const char* text = "", HWND owner = nullptr) {
  KxAlert alert;
  alert.SetAlertID(id, 0, text);
  alert.doAlert(owner);
}

int CompareText(const KxString& a, const KxString& b) { return ::strcasecmp(a.GetStr(), b.GetStr()); }

// Type is tested first, then description; any other key, 0 included, sorts by name.
KxString KeyText(const PKMaterial& m, uint32_t key) {
  if (key & PKWMTFolderListView::kSortType) return m.GetKindText();
  if (key & PKWMTFolderListView::kSortDescription) return m.GetDescription();
  return m.GetName();
}

// Called by the control with the two rows' lParam values and the sort key. Folders come before
// materials, and two materials compare by the key's text. Equal texts and pairs of folders fall
// back to the path, so the order does not depend on how the rows were inserted.
int CALLBACK CompareFolderRows(LPARAM a, LPARAM b, LPARAM key) {
  const auto* x = reinterpret_cast<const PKWMaterialListRow*>(a);
  const auto* y = reinterpret_cast<const PKWMaterialListRow*>(b);
  const uint32_t k = static_cast<uint32_t>(key);
  int result = 0;
  if (!x || !y) {
    // A row without a record sorts behind one that has it; two such rows are equal.
    result = x ? -1 : (y ? 1 : 0);
  } else if (x->folder && y->material) {
    result = -10;
  } else if (x->material && y->folder) {
    result = 10;
  } else {
    if (x->material && y->material) result = CompareText(KeyText(*x->material, k), KeyText(*y->material, k));
    if (result == 0) result = ::strcasecmp(x->path.GetPathString().GetStr(), y->path.GetPathString().GetStr());
  }
  // The sign is turned for the whole result, so a descending sort also puts folders behind
  // materials: -10 becomes 10.
  return (k & PKWMTFolderListView::kSortDescending) ? -result : result;
}

KxFilePath ParentOf(const KxFilePath& path) {
  KxFilePath parent;
  path.GetFolderPath(parent);
  return parent;
}

// Asks the object itself for its path, not the path stored in the record; empty when the row holds
// neither material nor folder.
KxFilePath ObjectPath(const PKWMaterialListRow& row) {
  if (row.material) {
    KxFilePath folder;
    row.material->GetFolderPath(folder);
    return folder;
  }
  return row.folder ? row.folder->GetPath() : KxFilePath();
}

// The layer list's kind pictures are the palettes library's resources: found
// at run time (this library does not link the palettes), null without them.
HMODULE LayerPicturesModule() {
  // The lookup runs once, on the first call, and its result is kept, a null one included. A
  // palettes library loaded after that is not noticed.
  static HMODULE module = [] {
    using Accessor = const PkResourceModule* (*)();
    auto accessor = reinterpret_cast<Accessor>(::dlsym(RTLD_DEFAULT, "pk_resources_pkPalettes"));
    return accessor ? pkResourceModule(accessor()) : HMODULE(nullptr);
  }();
  return module;
}

}  // namespace

PKWMTFolderListView::PKWMTFolderListView(PKWMaterialPalette* palette) : PKWMaterialListView(palette) {}

PKWMTFolderListView::~PKWMTFolderListView() {
  m_copyBuffer.clear();
  ResetDrag();
  // The control has LVS_SHAREIMAGELISTS and leaves both lists alone when it is destroyed, so they
  // are freed here.
  if (m_large) ::ImageList_Destroy(m_large);
  if (m_small) ::ImageList_Destroy(m_small);
}

// Sets up the control once its window exists: three columns, both image lists with the folder icon
// at index 0, editable labels and acceptance of dropped files. The image lists must be there
// before Fill, because AddImage puts each row's picture into one of them.
void PKWMTFolderListView::OnAttach() {
  for (int c = 0; c < 3; ++c) {
    KxString text;
    LoadMaterialString(text, kColumnTexts[c]);
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = kColumnWidths[c];
    column.pszText = const_cast<char*>(text.GetStr());
    ::SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
  }
  const auto makeList = [](int cx, int cy) {
    HIMAGELIST list = ::ImageList_Create(cx, cy, ILC_COLOR24 | ILC_MASK, 1, 999);
    if (list) ::ImageList_SetBkColor(list, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    return list;
  };
  // Lists from an earlier attach are used again. The count test below then keeps the folder icon
  // from being added twice.
  if (!m_large) m_large = makeList(kMaterialIconEdge, kMaterialIconEdge);
  if (!m_small) m_small = makeList(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON));
  // Index 0 of both: the folder icon (sub-folder rows in details mode).
  PKWMTFolderItem folderIcon;
  for (HIMAGELIST list : {m_large, m_small})
    if (list && ::ImageList_GetImageCount(list) == 0) {
      HICON icon = folderIcon.GetIcon();
      ::ImageList_AddIcon(list, icon);
      // The image list holds its own copy of the icon, so this handle can go.
      DestroyIconHandle(&icon);
    }
  ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | LVS_SHAREIMAGELISTS | LVS_EDITLABELS);
  ::SendMessageA(m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_large));
  ::SendMessageA(m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_small));
  ::DragAcceptFiles(m_hWnd, TRUE);
}

// ---- Rows ----

bool PKWMTFolderListView::InFactory() const { return m_item && m_item->IsInFactoryFolder(); }
bool PKWMTFolderListView::InReceived() const { return m_item && m_item->IsInReceivedFolder(); }
bool PKWMTFolderListView::InVersion2() const { return m_item && m_item->IsInVersion2Folder(); }

// Every view style other than the report view counts as icon mode. AddImage uses this to choose
// between the large and the small list.
int PKWMTFolderListView::IsIconMode() const {
  return m_hWnd && (::GetWindowLongA(m_hWnd, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT ? 1 : 0;
}

int PKWMTFolderListView::CountSelected() const {
  return m_hWnd ? static_cast<int>(::SendMessageA(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

std::vector<int> PKWMTFolderListView::GetSelectedRows() const { return Rows(true); }

std::vector<KxFilePath> PKWMTFolderListView::GetSelectedSubFolders() {
  std::vector<KxFilePath> folders;
  for (int row : GetSelectedRows())
    if (IsFolderRow(row)) folders.push_back(GetItemData(row)->path);
  return folders;
}

void PKWMTFolderListView::ClearRows() {
  // The records go with the rows (LVN_DELETEITEM).
  if (m_hWnd) ::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0);
}

// Removes all pictures but the folder icon at index 0. Going from the end keeps the remaining
// indices valid. Call it only after ClearRows, since the records of shown rows hold indices into
// these lists.
void PKWMTFolderListView::TrimImages() {
  for (HIMAGELIST list : {m_large, m_small})
    if (list)
      for (int n = ::ImageList_GetImageCount(list) - 1; n >= 1; --n) ::ImageList_Remove(list, n);
}

// The order matters: the old rows go before their pictures, and the new folder is set before Fill
// reads m_path. Fill appends in the order the disk gives, so the sort comes last.
void PKWMTFolderListView::ShowItem(PKWMTItem* item) {
  ClearRows();
  TrimImages();
  SetFolder(item);
  Fill(0);
  SortBy(m_sortKey, 1);
}

// Anything but a folder item, null included, leaves path, folder and item empty, and Fill then
// returns at once.
void PKWMTFolderListView::SetFolder(PKWMTItem* item) {
  m_path.Empty();
  m_folder.reset();
  m_item.reset();
  if (item && (item->GetKind() & PKWMTItem::kKindFolder)) {
    // The list keeps its own clone, so it does not depend on how long the caller's item lives.
    m_item.reset(static_cast<PKWMTFolderItem*>(item->Clone()));
    if (m_item) {
      m_path = m_item->GetPath();
      auto folder = std::make_unique<PKMaterialFolder>();
      try {
        if (folder->Open(m_path, 0)) m_folder = std::move(folder);
      } catch (...) {
        // A folder that cannot be listed shows no rows.
      }
    }
  }
}

// Same folder, new rows and pictures. Needed after a change of view, because a record's image
// index belongs to the list of the mode it was made in.
void PKWMTFolderListView::Rebuild() {
  ClearRows();
  TrimImages();
  Fill(0);
  SortBy(m_sortKey, 1);
}

// Compares with every row, which lets Fill run again on a filled list without doubling entries.
bool PKWMTFolderListView::ContainsPath(const KxFilePath& path) const {
  for (int row = 0, n = GetItemCount(); row < n; ++row)
    if (const PKWMaterialListRow* record = GetItemData(row); record && record->path == path) return true;
  return false;
}

// Adds the row's picture to the image list of the present view and returns its index, or -1 when
// there is none. In details mode sub-folders share the icon at index 0, while a material gets its
// layer kind picture or, without one, the shell's small icon.
int PKWMTFolderListView::AddImage(const PKWMaterialListRow& row) {
  if (IsIconMode()) {
    if (!m_large) return -1;
    // The bitmap belongs to this method: the image list copies it, and it is deleted right after.
    HBITMAP bitmap = row.material ? row.material->GetIconBitmap() : row.folder->GetIconBitmap();
    if (!bitmap) return -1;
    const int index = ::ImageList_AddMasked(m_large, bitmap, kIconMask);
    ::DeleteObject(bitmap);
    return index;
  }
  if (!row.material) return 0;
  if (!m_small) return -1;
  HMODULE pictures = LayerPicturesModule();
  if (HBITMAP picture = pictures ? row.material->LoadKindPicture(pictures) : nullptr) {
    const int index = ::ImageList_AddMasked(m_small, picture, kIconMask);
    ::DeleteObject(picture);
    return index;
  }
  HICON icon = row.material->GetShellSmallIcon();
  if (!icon) return -1;
  const int index = ::ImageList_AddIcon(m_small, icon);
  DestroyIconHandle(&icon);
  return index;
}

// Appends what is on disk and not yet listed, and leaves existing rows alone; it neither removes
// nor sorts rows. With selectNew the new rows are selected and the last one is scrolled into view.
void PKWMTFolderListView::Fill(int selectNew) {
  if (!m_hWnd || m_path.IsEmpty() || !IsExistingFolder(m_path)) return;
  KxWaitCursor wait;
  KxFilePath pattern = m_path;
  pattern += "*";
  WIN32_FIND_DATAA found{};
  HANDLE find = ::FindFirstFileA(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return;
  // Closes the search on every way out, including the throw after a failed insertion.
  struct Closer {
    HANDLE h;
    ~Closer() { ::FindClose(h); }
  } closer{find};
  int last = -1;
  do {
    if (!std::strcmp(found.cFileName, ".") || !std::strcmp(found.cFileName, "..")) continue;
    // Only visible folders count, for a material is itself a folder on disk. Plain files are
    // passed over.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      continue;
    const KxFilePath path = JoinPath(m_path, found.cFileName);
    if (ContainsPath(path)) continue;
    auto record = std::make_unique<PKWMaterialListRow>();
    record->path = path;
    try {
      // A folder recognised as a material gets a material object, any other a folder object. A
      // record therefore holds exactly one of the two, which the row methods rely on.
      if (PKMaterial::IsMaterialFolder(path)) {
        auto material = std::make_unique<PKMaterial>();
        if (!material->Open(path)) continue;
        record->material = std::move(material);
      } else {
        auto folder = std::make_unique<PKMaterialFolder>();
        if (!folder->Open(path, 0)) continue;
        record->folder = std::move(folder);
      }
    } catch (...) {
      continue;  // a damaged material is left out
    }
    record->image = AddImage(*record);
    LVITEMA row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    row.iItem = GetItemCount();
    // The control stores no text and asks OnGetDispInfo whenever it draws. A changed name or
    // description thus needs a redraw, not a new row.
    row.pszText = LPSTR_TEXTCALLBACKA;
    row.cchTextMax = 260;
    row.iImage = I_IMAGECALLBACK;
    row.lParam = reinterpret_cast<LPARAM>(record.get());
    if (selectNew) {
      row.mask |= LVIF_STATE;
      row.state = LVIS_SELECTED;
      row.stateMask = LVIS_SELECTED;
    }
    const int at = static_cast<int>(::SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row)));
    if (at < 0) kxThrowError(87);
    // From here the row owns the record through its lParam, and LVN_DELETEITEM frees it. Until the
    // insertion has succeeded the unique_ptr keeps it, so the throw above does not leak it.
    record.release();
    // The details' columns come by callback as well.
    SetItemText(at, 1, LPSTR_TEXTCALLBACKA);
    SetItemText(at, 2, LPSTR_TEXTCALLBACKA);
    last = at;
  } while (::FindNextFileA(find, &found));
  if (selectNew && last >= 0) ::SendMessageA(m_hWnd, LVM_ENSUREVISIBLE, last, FALSE);
}

// The buffer holds copies of the objects, so rows are matched by folder path and by sort of
// object, not by pointer.
bool PKWMTFolderListView::IsCutRow(int row) const {
  if (!m_cut || m_copyBuffer.empty()) return false;
  const PKWMaterialListRow* record = GetItemData(row);
  if (!record) return false;
  for (const _COPYBUFFER& entry : m_copyBuffer) {
    if (record->material && entry.material) {
      KxFilePath a, b;
      record->material->GetFolderPath(a);
      entry.material->GetFolderPath(b);
      if (a == b) return true;
    } else if (record->folder && entry.folder && record->folder->GetPath() == entry.folder->GetPath()) {
      return true;
    }
  }
  return false;
}

void PKWMTFolderListView::OnGetDispInfo(NMLVDISPINFOA* info) {
  LVITEMA& item = info->item;
  const auto* record = reinterpret_cast<const PKWMaterialListRow*>(item.lParam);
  // When the notification carries no record, the row's own data is looked up.
  if (!record) record = GetItemData(item.iItem);
  if (!record) return;
  if (item.mask & LVIF_IMAGE) {
    item.iImage = record->image;
    item.state = 0;
    item.stateMask = 0;
    if (IsCutRow(item.iItem)) {
      item.state |= LVIS_CUT;
      item.stateMask |= LVIS_CUT;
      item.mask |= LVIF_STATE;
    }
  }
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    KxString text;
    if (record->material) {
      if (item.iSubItem == 0) text = record->material->GetName();
      else if (item.iSubItem == 1) text = record->material->GetKindText();
      else if (item.iSubItem == 2) text = record->material->GetDescription();
    } else if (record->folder) {
      if (item.iSubItem == 0) text = record->folder->GetName();
      else if (item.iSubItem == 1) LoadMaterialString(text, kFolderTypeText);
    }
    // Longer texts are cut to the control's buffer and always end with a zero.
    std::snprintf(item.pszText, static_cast<size_t>(item.cchTextMax), "%s", text.GetStr());
  }
}

// ---- Sorting ----

void PKWMTFolderListView::SortBy(uint32_t key, int exact) {
  // With exact the key is taken as it is. Otherwise the present direction is kept: a list sorted
  // by name descending and switched to type stays descending.
  m_sortKey = exact ? key : (key & ~kSortDescending) | (m_sortKey & kSortDescending);
  if (m_hWnd)
    ::SendMessageA(m_hWnd, LVM_SORTITEMS, static_cast<WPARAM>(m_sortKey),
                   reinterpret_cast<LPARAM>(&CompareFolderRows));
}

// Clicking the column already sorted by turns the direction; another column starts ascending. A
// column outside the three gives key 0, which compares by name and checks no sort command.
void PKWMTFolderListView::OnColumnClick(int column) {
  static constexpr uint32_t kKeys[3] = {kSortName, kSortType, kSortDescription};
  const uint32_t key = column >= 0 && column < 3 ? kKeys[column] : 0;
  if (key && (m_sortKey & key))
    SortBy(m_sortKey ^ kSortDescending, 1);
  else
    SortBy(key, 1);
}

// ---- Rows changed ----

void PKWMTFolderListView::UpdateRow(int row, int what) {
  PKWMaterialListRow* record = GetItemData(row);
  if (!record) return;
  // A sub-folder's name also shows in the tree, so the tree is refreshed with it.
  if (record->folder && (what & kUpdateName)) RefreshTreeFromCurrent();
  // The picture is replaced at its old index, so the row keeps its image number. This applies to
  // icon mode only, where the index points into m_large.
  if ((what & kUpdateIcon) && IsIconMode() && m_large && record->image >= 0) {
    HBITMAP bitmap = record->material ? record->material->GetIconBitmap() : record->folder->GetIconBitmap();
    if (bitmap) {
      ::ImageList_Replace(m_large, record->image, bitmap, nullptr);
      ::DeleteObject(bitmap);
    }
  }
  // Read again because a rename may have changed it. ContainsPath compares this field, and an
  // outdated one would let Fill list the same folder twice.
  record->path = ObjectPath(*record);
  for (int column : {0, 1, 2}) {
    // The name is reset in both views, type and description only in the details view. Setting the
    // callback marker again makes the control ask for the new text.
    const bool reset = column == 0 ? (what & kUpdateName) : (!IsIconMode() && (what & (column == 1 ? kUpdateType
                                                                                                 : kUpdateDescription)));
    if (reset) SetItemText(row, column, LPSTR_TEXTCALLBACKA);
  }
  ::SendMessageA(m_hWnd, LVM_REDRAWITEMS, row, row);
  ::UpdateWindow(m_hWnd);
}

void PKWMTFolderListView::RefreshTreeFromCurrent() {
  if (!m_palette || !m_item) return;
  m_palette->GetTree().RefreshFromItem(*m_item);
}

void PKWMTFolderListView::RefreshTreeFromRoot() {
  if (!m_palette) return;
  PKWMaterialTreeView& tree = m_palette->GetTree();
  tree.RefreshItems(TVI_ROOT);
  ::InvalidateRect(tree.GetHandle(), nullptr, TRUE);
}

// ---- Opening ----

void PKWMTFolderListView::OpenFolderRow(int row) {
  // Opens a sub-folder by way of the tree: the selected node is expanded so that its children
  // exist, the child with the row's path is looked up, and that node is selected. Nothing happens
  // without a palette or a selected node.
  const PKWMaterialListRow* record = GetItemData(row);
  if (!record || !record->folder || !m_palette) return;
  PKWMaterialTreeView& tree = m_palette->GetTree();
  HTREEITEM current = tree.GetSelectedItem();
  if (!current) return;
  tree.Expand(current, TVE_EXPAND);
  PKWMTFolderItem wanted;
  wanted.SetPath(record->path);
  if (HTREEITEM child = tree.GetChildItem(current))
    if (HTREEITEM found = tree.FindItem(wanted, child)) tree.SelectItem(found);
}

void PKWMTFolderListView::OnDoubleClick() {
  LVHITTESTINFO hit{};
  ::GetCursorPos(&hit.pt);
  ::ScreenToClient(m_hWnd, &hit.pt);
  const int row = static_cast<int>(::SendMessageA(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // The row must be hit on the item itself; a double click on blank space does nothing.
  if (row < 0 || !(hit.flags & LVHT_ONITEM)) return;
  if (IsFolderRow(row))
    OpenFolderRow(row);
  else if (PKWMaterialListRow* record = GetItemData(row); record && record->material)
    record->material->OpenItem();
}

// ---- Label editing ----

int PKWMTFolderListView::OnBeginLabelEdit(int row) {
  // A result of 1 refuses the edit. Factory and version 2 folders allow no renaming.
  if (InFactory() || InVersion2()) return 1;
  // The control makes its edit box after this answer: it is taken over then.
  m_editRow = row;
  ::PostMessageA(m_hWnd, kAttachLabelEdit, 0, 0);
  return 0;
}

void PKWMTFolderListView::AttachLabelEdit() {
  HWND edit = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, LVM_GETEDITCONTROL, 0, 0));
  // This is reached twice when the rename command starts the edit, once directly and once by the
  // posted message. The second call finds the box already subclassed and leaves.
  if (!edit || m_labelEdit.IsSubclassed()) return;
  m_labelEdit.SubclassWindow(edit);
  // Folder names refuse the characters no file name takes.
  m_labelEdit.SetMode(IsFolderRow(m_editRow) ? KxWEdit::kFileName : KxWEdit::kText, 0);
  // Tells the modeless host which edit box takes text now; OnEndLabelEdit withdraws it with null.
  if (PKWModelessHost* host = pkGetModelessHost()) host->SetTextEntryEdit(edit);
}

// The host and the subclass are released first, on every ending. A null text (a cancelled edit) or
// an empty one then changes nothing. A material stores its name in its info, while a sub-folder is
// renamed on disk and so needs the check for an existing path.
void PKWMTFolderListView::OnEndLabelEdit(int row, const char* text) {
  if (PKWModelessHost* host = pkGetModelessHost()) host->SetTextEntryEdit(nullptr);
  // The control has let go of its edit box (and destroyed it) by now.
  m_labelEdit.UnsubclassWindow();
  m_editRow = -1;
  PKWMaterialListRow* record = GetItemData(row);
  if (!record || !text || !*text) return;
  if (record->material) {
    record->material->SetName(KxString(text));
    record->material->SaveInfo();
    UpdateRow(row, kUpdateName);
    return;
  }
  if (!record->folder) return;
  const KxFilePath renamed = JoinPath(ParentOf(record->folder->GetPath()), text);
  // An unchanged name has to leave here, or the folder would find itself on disk and raise the
  // alert.
  if (renamed == record->folder->GetPath()) return;
  if (renamed.IsExistence()) {
    ShowAlert(kAlertMaterialFolderExists, text);
    return;
  }
  if (record->folder->Rename(text)) UpdateRow(row, kUpdateName);
}

// ---- Command states ----

HWND PKWMTFolderListView::SuitingWindow(int row) const {
  // The first document window, if the material in this row fits it, else null. A page window takes
  // layers, images, 3D materials and layer links; a document window of another kind takes only
  // page materials.
  const PKWMaterialListRow* record = GetItemData(row);
  if (!record || !record->material) return nullptr;
  PKDocWindow* top = GetFirstDocWindow(0);
  if (!top) return nullptr;
  const uint16_t kind = record->material->GetKind();
  const bool suits = top->kind == PKWindow::kPageWindow
                         ? (kind == kMaterialLayer || kind == kMaterialImage || kind == kMaterial3D ||
                            kind == kMaterialLayerLink)
                         : kind == kMaterialPage;
  return suits ? top->GetHandle() : nullptr;
}

// Enables and checks the palette's commands from the number of selected rows and the kind of
// folder shown. It answers for the material palette's command group only.
void PKWMTFolderListView::UpdateCommandUI(PKCmdUI* ui, int group) {
  if (!ui || group != PKMaterialPalette::kCommandGroup) return;
  const int n = CountSelected();
  const bool F = InFactory(), R = InReceived(), V = InVersion2();
  // This is -1 without a selection, so the conditions below test n == 1 before they look at the
  // row.
  const int first = GetNextItem(-1, LVNI_SELECTED);
  const auto set = [&](int id, bool on) { ui->Enable(id, 1, on ? 1 : 0); };
  for (int id : {kCmdCut, kCmdCopy, kCmdDelete}) set(id, n > 0 && !F);
  set(kCmdPaste, !F && !R && !V && !m_copyBuffer.empty());
  set(kCmdAddToSendQueue, n > 0 && !F && !R);
  for (int id : {44005, 44006, 44007, 44012}) set(id, false);
  set(kCmdUploadBox, n == 1 && !F && !R && IsMaterialRow(first));
  set(kCmdNewFolder, !F && !R && !V);
  set(kCmdRegister, !F && !R && !V);
  set(kCmdOpen, n == 1);
  set(kCmdExport, n > 0);
  set(kCmdSettings, n == 1 && !F && !V);
  set(kCmdRename, n == 1 && !F && !V);
  set(PKWMaterialPalette::kCmdForward, n == 1 && IsFolderRow(first));
  for (int id : {int(kCmdSortType), int(kCmdSortName), int(kCmdSortDescription), int(kCmdSortDescending),
                 static_cast<int>(PKWMaterialPalette::kCmdIconView), static_cast<int>(PKWMaterialPalette::kCmdDetailsView)})
    set(id, true);
  ui->Enable(4, 0, 1);
  ui->Enable(5, 0, 1);
  set(PKWMaterialPalette::kCmdPaste, n == 1 && SuitingWindow(first) != nullptr);
  ui->Check(kCmdSortName, 1, (m_sortKey & kSortName) ? 1 : 0);
  ui->Check(kCmdSortType, 1, (m_sortKey & kSortType) ? 1 : 0);
  ui->Check(kCmdSortDescription, 1, (m_sortKey & kSortDescription) ? 1 : 0);
  ui->Check(kCmdSortDescending, 1, (m_sortKey & kSortDescending) ? 1 : 0);
  ui->Check(PKWMaterialPalette::kCmdIconView, 1, IsIconMode());
  ui->Check(PKWMaterialPalette::kCmdDetailsView, 1, IsIconMode() ? 0 : 1);
}

// ---- Commands ----

int PKWMTFolderListView::ExecuteCommand(int id) {
  // Returns 1 for a command that belongs to this list, even when its conditions fail and nothing
  // is done, and 0 for the rest. The conditions are tested here again, so a command does not rely
  // on UpdateCommandUI having run.
  const int n = CountSelected();
  const bool F = InFactory(), R = InReceived(), V = InVersion2();
  const int first = GetNextItem(-1, LVNI_SELECTED);
  switch (id) {
    case kCmdCut:
    case kCmdCopy:
      if (n > 0 && !F) CopySelection(id == kCmdCut);
      return 1;
    case kCmdPaste:
      if (!m_copyBuffer.empty()) Paste();
      return 1;
    case kCmdAddToSendQueue:
      if (n > 0 && !F) AddToSendQueue(GetSelectedRows(), false);
      return 1;
    case kCmdNewFolder:
      if (!F && !R && !V) NewFolder();
      return 1;
    case kCmdOpen:
      if (n == 1) {
        if (IsFolderRow(first))
          OpenFolderRow(first);
        else if (PKWMaterialListRow* record = GetItemData(first); record && record->material)
          record->material->OpenItem();
      }
      return 1;
    case kCmdRegister:
      if (!F && !R && !V) RegisterFiles();
      return 1;
    case kCmdExport:
      if (n > 0) ExportSelection();
      return 1;
    case kCmdSettings:
      if (n == 1 && !F && !V) EditSettings();
      return 1;
    case kCmdRename:
      if (n == 1 && !F && !V) {
        ::SetFocus(m_hWnd);
        // The message returns the edit box, or 0 when the edit was refused. The box already exists
        // then and is taken over at once.
        if (::SendMessageA(m_hWnd, LVM_EDITLABELA, first, 0)) AttachLabelEdit();
      }
      return 1;
    case kCmdDelete:
      if (!F) DeleteSelection();
      return 1;
    case kCmdSortType: SortBy(kSortType, 0); return 1;
    case kCmdSortName: SortBy(kSortName, 0); return 1;
    case kCmdSortDescription: SortBy(kSortDescription, 0); return 1;
    case kCmdSortDescending: SortBy(m_sortKey ^ kSortDescending, 1); return 1;
    case PKWMaterialPalette::kCmdIconView:
    case PKWMaterialPalette::kCmdDetailsView: {
      const bool details = id == PKWMaterialPalette::kCmdDetailsView;
      // The view asked for is already shown, so the rows need not be built again.
      if (details == !IsIconMode()) return 1;
      const LONG style = ::GetWindowLongA(m_hWnd, GWL_STYLE) & ~LVS_TYPEMASK;
      ::SetWindowLongA(m_hWnd, GWL_STYLE, style | (details ? LVS_REPORT : LVS_ICON));
      Rebuild();
      return 1;
    }
    case PKWMaterialPalette::kCmdForward:
      if (n == 1 && IsFolderRow(first)) {
        OpenFolderRow(first);
        return 1;
      }
      // Unlike the commands above, this one reports itself as not handled when there is no single
      // sub-folder to open.
      return 0;
    case kCmdUploadBox:
      if (!F && !R && n == 1 && IsMaterialRow(first)) AddToUploadBox(first);
      return 1;
    case PKWMaterialPalette::kCmdPaste:
      if (n == 1) PasteIntoWindow();
      return 1;
    default: return 0;
  }
}

// Copies the selected objects into the buffer, so the buffer stays usable when the list shows
// another folder and its rows are gone. Nothing on disk changes before Paste, for a cut as well.
void PKWMTFolderListView::CopySelection(int cut) {
  KxWaitCursor wait;
  m_copyBuffer.clear();
  try {
    for (int row : GetSelectedRows()) {
      const PKWMaterialListRow* record = GetItemData(row);
      if (!record) continue;
      _COPYBUFFER entry;
      if (record->material) entry.material = std::make_unique<PKMaterial>(*record->material);
      if (record->folder) entry.folder = std::make_unique<PKMaterialFolder>(*record->folder);
      m_copyBuffer.push_back(std::move(entry));
    }
  } catch (...) {
    // A half-filled buffer is not kept.
    m_copyBuffer.clear();
    throw;
  }
  // The mode and source are set only once all copies are made. The repaint that follows lets
  // OnGetDispInfo show cut rows as cut.
  m_cut = cut;
  m_copySource = m_path;
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Copies the buffer's objects into the folder shown, or moves them when m_cut is set. The tree is
// then refreshed from its root, since a move also changes the source folder, and the new rows are
// selected.
void PKWMTFolderListView::Paste() {
  const KxFilePath target = m_folder ? m_folder->GetPath() : m_path;
  if (m_cut && target == m_copySource) {
    // A cut pasted onto its own folder only ends the cut.
    m_copyBuffer.clear();
    m_cut = 0;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return;
  }
  KxWaitCursor wait;
  for (_COPYBUFFER& entry : m_copyBuffer) {
    if (entry.material) {
      PKMaterial copy;
      copy.CopyFrom(target, *entry.material, m_cut);
    } else if (entry.folder && !IsPathWithinFolder(entry.folder->GetPath(), target)) {
      // A folder never goes into itself (the copy would copy itself on).
      PKMaterialFolder copy;
      copy.CopyFrom(target, *entry.folder, m_cut);
    }
  }
  // Moved objects are no longer where the buffer says, so a cut can be pasted once. A copied
  // buffer stays for further pastes.
  if (m_cut) {
    m_copyBuffer.clear();
    m_cut = 0;
  }
  RefreshTreeFromRoot();
  Fill(1);
  ::SetFocus(m_hWnd);
}

void PKWMTFolderListView::AddToSendQueue(const std::vector<int>& rows, bool) {
  if (!m_palette) return;
  int added = 0;
  for (int row : rows) {
    const PKWMaterialListRow* record = GetItemData(row);
    if (!record) continue;
    const KxFilePath path = ObjectPath(*record);
    // Paths already queued are skipped and not counted: of three rows with one queued before, the
    // alert says 2.
    if (path.IsEmpty() || m_palette->FindSendPath(path) >= 0) continue;
    m_palette->AddSendPath(path);
    ++added;
  }
  RefreshTreeFromRoot();
  if (added > 0) ShowAlert(kAlertAddedToSendQueue, std::to_string(added).c_str());
}

void PKWMTFolderListView::AddToUploadBox(int row) {
  const PKWMaterialListRow* record = GetItemData(row);
  if (!record || !record->material || !m_palette) return;
  const uint16_t kind = record->material->GetKind();
  // Images, files and 3D materials are turned down with an alert, and the box keeps what it has.
  if (kind == kMaterialImage || kind == kMaterialFile || kind == kMaterial3D) {
    ShowAlert(kAlertNotForUploadBox, "", kxwGetMainWnd());
    return;
  }
  const KxFilePath folder = ObjectPath(*record);
  // A material already in the box stays there, without a second alert.
  if (m_palette->FindUploadPath(folder) >= 0) return;
  // The box holds one item at most.
  if (!m_palette->GetUploadQueue().empty()) m_palette->RemoveUploadPath(0);
  m_palette->AddUploadPath(folder);
  ShowAlert(kAlertAddedToUploadBox);
}

void PKWMTFolderListView::NewFolder() {
  PKMaterialFolder folder;
  // When no folder was created, list and tree stay as they are.
  if (!folder.Create(m_path, ::GetParent(m_hWnd))) return;
  Fill(1);
  ::SetFocus(m_hWnd);
  RefreshTreeFromCurrent();
}

// Builds the dialog's filter from documents, 3D models, the image formats of the plug-ins and all
// files, then makes a material from each chosen file. Filter parts that cannot be loaded are
// simply missing.
void PKWMTFolderListView::RegisterFiles() {
  KxString filter, part;
  if (LoadMaterialString(part, kDocumentFilter)) filter += part;
  if (LoadMaterialString(part, kModelFilter)) filter += part;
  if (PKAppHost* app = pkGetAppHost())
    if (PKFPIManager* formats = app->GetFileFormatPlugIns()) {
      KxString images;
      if (formats->BuildFileFilter(images, 1, 1, '|')) filter += images;
    }
  if (LoadMaterialString(part, kAllFilesFilter)) filter += part;
  // The last entry (all files) is chosen first.
  int entries = 0;
  // With two bars to an entry, eight bars give 8 / 2 = 4, the index of the last one. The max below
  // keeps the index at 1 for an empty filter.
  for (const char* p = filter.GetStr(); *p; ++p) entries += *p == '|';
  KxFilePath start;
  if (PKAppHost* app = pkGetAppHost()) app->GetRememberedFolder(start, 0);
  KxWFileDialog dialog(1, filter.GetStr(),
                       OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       start.GetPathString().GetStr(), std::max(entries / 2, 1), ::GetParent(m_hWnd));
  if (dialog.DoModal() != 1) return;
  KxWaitCursor wait;
  bool refused = false;
  // Runs at least once, even when the dialog reports no count; an empty path is skipped.
  for (int i = 0, count = dialog.GetPathCount(); i < std::max(count, 1); ++i) {
    KxFilePath file;
    dialog.GetPathAt(file, i);
    if (file.IsEmpty()) continue;
    PKMaterial material;
    // A result of 1 marks a refused file. The other files are still registered, and one alert at
    // the end covers all refusals.
    refused |= material.CreateFromFile(m_path, file, nullptr) == 1;
  }
  Fill(1);
  ::SetFocus(m_hWnd);
  if (refused) ShowAlert(kAlertLayersNotRegistrable);
}

void PKWMTFolderListView::ExportSelection() {
  constexpr int kRememberedFolder = 1;
  KxFilePath start;
  if (PKAppHost* app = pkGetAppHost()) app->GetRememberedFolder(start, kRememberedFolder);
  char chosen[MAX_PATH] = {};
  // The remembered folder goes into the buffer as the starting point, cut to MAX_PATH if longer.
  // The same buffer is read back as the chosen folder.
  std::snprintf(chosen, sizeof chosen, "%s", start.GetPathString().GetStr());
  KxString title;
  LoadMaterialString(title, kExportTitle);
  if (kxwBrowseForFolder(::GetParent(m_hWnd), chosen, CSIDL_DESKTOP, title.GetStr(), 1, nullptr) != 1) return;
  const KxFilePath target(chosen);
  if (PKAppHost* app = pkGetAppHost()) app->SetRememberedFolder(target, kRememberedFolder);
  KxWaitCursor wait;
  // Only materials are exported; selected sub-folders are passed over.
  for (int row : GetSelectedRows())
    if (PKWMaterialListRow* record = GetItemData(row); record && record->material) record->material->ExportTo(target);
}

void PKWMTFolderListView::EditSettings() {
  const int row = GetNextItem(-1, LVNI_SELECTED);
  PKWMaterialListRow* record = GetItemData(row);
  if (!record) return;
  HWND owner = ::GetParent(m_hWnd);
  if (record->folder) {
    // Each kind names what its settings may have changed: name and icon for a sub-folder, name and
    // description for a material. A cancelled dialog updates nothing.
    if (record->folder->EditSettings(owner)) UpdateRow(row, kUpdateName | kUpdateIcon);
  } else if (record->material && record->material->EditSettings(owner)) {
    UpdateRow(row, kUpdateName | kUpdateDescription);
  }
}

void PKWMTFolderListView::DeleteSelection() {
  {
    KxAlert question;
    question.SetAlertID(kAlertConfirmDelete, 0);
    // Any answer but yes leaves everything in place.
    if (question.doAlert(nullptr) != IDYES) return;
  }
  KxWaitCursor wait;
  // The search starts from the top each time, because DeleteItem shifts the rows behind it.
  // Deleting the row also takes it out of the selection, which is what ends the loop.
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(-1, LVNI_SELECTED)) {
    PKWMaterialListRow* record = GetItemData(row);
    if (record && record->material) record->material->DeleteFolder();
    else if (record && record->folder) record->folder->Delete();
    RefreshTreeFromCurrent();
    DeleteItem(row);
  }
}

void PKWMTFolderListView::PasteIntoWindow() {
  const int row = GetNextItem(-1, LVNI_SELECTED);
  HWND window = SuitingWindow(row);
  // Null also covers a missing row or a sub-folder, so the material below is certain to be there.
  if (!window) return;
  KxWaitCursor wait;
  GetItemData(row)->material->LoadIntoPage(window, 0);
}

// ---- Messages ----

int PKWMTFolderListView::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  // Only meaningful for the mouse messages, whose lParam holds the position; the other cases do
  // not use it.
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_DESTROY:
      // The control drops its rows after the wrapper let go of the window.
      for (int row = 0, n = GetItemCount(); row < n; ++row) {
        // The row's lParam is set to zero along with this, so a later LVN_DELETEITEM deletes a
        // null pointer and not the record again.
        delete GetItemData(row);
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        ::SendMessageA(m_hWnd, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
      }
      return 0;
    case kAttachLabelEdit:
      AttachLabelEdit();
      *result = 0;
      return 1;
    case WM_MOUSEMOVE:
      // Returning 0 leaves the message open for the control as well.
      if (IsDragging()) pkMaterialGuard(::GetParent(hwnd), [&] { OnDragMove(); });
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // A press while dragging cancels the drag; the control sees the press
      // as it came (its own selection with Shift and Ctrl).
      if (IsDragging()) OnButtonDown();
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(at);
      return 0;
    case WM_RBUTTONUP:
      // The release that ends a drag is answered here. Without a drag it goes on to the control in
      // the usual way.
      if (OnRButtonUp(at)) {
        *result = 0;
        return 1;
      }
      return 0;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      *result = 0;
      return 1;
    default: break;
  }
  // Whatever is not a reflected notification goes to the base class. From here on lParam is known
  // to point to a notification header.
  if (message != kReflectedNotify || !lParam)
    return PKWMaterialListView::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  HWND owner = ::GetParent(hwnd);
  *result = 0;
  switch (header->code) {
    case LVN_BEGINDRAG:
    case LVN_BEGINRDRAG: {
      auto* view = reinterpret_cast<NMLISTVIEW*>(lParam);
      pkMaterialGuard(owner, [&] { OnBeginDrag(view->iItem, view->ptAction); });
      return 1;
    }
    case LVN_COLUMNCLICK:
      pkMaterialGuard(owner, [&] { OnColumnClick(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem); });
      return 1;
    case LVN_DELETEITEM:
      // The one place where a record is freed while the window lives. Removing a row, singly or
      // with all others, is therefore enough, and no caller deletes the record itself.
      delete reinterpret_cast<PKWMaterialListRow*>(reinterpret_cast<NMLISTVIEW*>(lParam)->lParam);
      return 1;
    case LVN_GETDISPINFOA:
      pkMaterialGuard(owner, [&] { OnGetDispInfo(reinterpret_cast<NMLVDISPINFOA*>(lParam)); });
      return 1;
    case LVN_BEGINLABELEDITA: {
      // Starts as refused, so an edit is not allowed unless OnBeginLabelEdit has really answered.
      int refused = 1;
      pkMaterialGuard(owner, [&] { refused = OnBeginLabelEdit(reinterpret_cast<NMLVDISPINFOA*>(lParam)->item.iItem); });
      *result = refused;
      return 1;
    }
    case LVN_ENDLABELEDITA: {
      const auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      pkMaterialGuard(owner, [&] { OnEndLabelEdit(info->item.iItem, info->item.pszText); });
      *result = 0;  // the list keeps no typed text itself
      return 1;
    }
    case NM_DBLCLK:
      pkMaterialGuard(owner, [&] { OnDoubleClick(); });
      return 1;
    default: return 0;
  }
}

// The result tells whether a drag was ended here. The right button's twin passes 1 to EndDrag,
// which brings up the choice between copy and move.
int PKWMTFolderListView::OnLButtonUp(POINT at) {
  if (!IsDragging()) return 0;
  pkMaterialGuard(::GetParent(m_hWnd), [&] { EndDrag(at, 0); });
  return 1;
}

int PKWMTFolderListView::OnRButtonUp(POINT at) {
  if (!IsDragging()) return 0;
  pkMaterialGuard(::GetParent(m_hWnd), [&] { EndDrag(at, 1); });
  return 1;
}

void PKWMTFolderListView::OnDropFiles(HDROP drop) {
  std::vector<KxFilePath> files;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char path[MAX_PATH] = "";
    // The names are copied out first, because DragFinish frees the handle before the files are
    // registered.
    if (::DragQueryFileA(drop, i, path, sizeof path) > 0) files.emplace_back(path);
  }
  ::DragFinish(drop);
  pkMaterialGuard(::GetParent(m_hWnd), [&] { RegisterDroppedFiles(files); });
}

}  // namespace PKTOOL
