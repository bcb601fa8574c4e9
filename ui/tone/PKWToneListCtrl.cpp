#include "PKWToneListCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "KxAlert.h"
#include "KxString.h"
#include "KxWExplorerTreeView.h"
#include "KxWaitCursor.h"
#include "PKCmdUI.h"
#include "PKMaterialUploadBox.h"
#include "PKServices.h"
#include "PKTone.h"
#include "PKToneFolder.h"
#include "PKToneListShared.h"
#include "PKToneUIModule.h"
#include "PKWToneDesigner.h"
#include "PKWToneFolderDlg.h"
#include "PKWToneLinkedListCtrl.h"
#include "win32/commctrl.h"
#include "win32/kernel.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr UINT kReflectedNotify = 0x2000 + WM_NOTIFY;
constexpr int kIconSpacing = 64;
constexpr uint32_t kColumnTexts = 6010;   // "名称" ... "网点角度"
constexpr uint32_t kKindTexts = 11020;    // "通常", "渐变", "背景", "模板", "文件夹"
constexpr uint32_t kFolderText = 11024;
constexpr uint32_t kMyTonesText = 6022;   // "我的网纸"
constexpr int kDefaultFolderIcon = 3;

struct Column {
  int width;
  int format;
};
constexpr Column kColumns[5] = {{150, LVCFMT_LEFT}, {100, LVCFMT_RIGHT}, {50, LVCFMT_LEFT}, {50, LVCFMT_LEFT},
                                {70, LVCFMT_LEFT}};

bool IsTemplate(const PKTone& tone) { return tone.kind == 4 || tone.kind == 5; }

uint32_t KindTextId(int kind) {
  switch (kind) {
    case 1: return kKindTexts;
    case 2: return kKindTexts + 1;
    case 4:
    case 5: return kKindTexts + 3;
    case 3:
    case 6:
    case 7: return kKindTexts + 2;
    default: return 0;
  }
}

KxString KindText(int kind) {
  KxString text;
  if (const uint32_t id = KindTextId(kind)) LoadToneUIString(text, id);
  return text;
}

int Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// One folder entry of a listing.
struct Entry {
  KxFilePath path;
  bool folder;
};

// The folder's entries but hidden ones and "." and "..".
std::vector<Entry> ReadEntries(const KxFilePath& folder) {
  std::vector<Entry> entries;
  KxFilePath pattern = folder;
  pattern += "*";
  WIN32_FIND_DATAA found{};
  HANDLE find = ::FindFirstFileA(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    if (!std::strcmp(found.cFileName, ".") || !std::strcmp(found.cFileName, "..")) continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
    KxFilePath path = folder;
    path += found.cFileName;
    entries.push_back({path, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (::FindNextFileA(find, &found));
  ::FindClose(find);
  return entries;
}

int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM key) {
  return PKWToneListCtrl::CompareItems(*reinterpret_cast<PKWToneListItem*>(a), *reinterpret_cast<PKWToneListItem*>(b),
                                       static_cast<int>(key));
}

}  // namespace

PKWToneListItem::~PKWToneListItem() {
  pkReleaseToneFromDesigners(tone);
  delete tone;
  delete folder;
}

PKWToneListCtrl::PKWToneListCtrl() = default;

PKWToneListCtrl::~PKWToneListCtrl() {
  for (PKWToneListItem* item : m_records) delete item;
}

void PKWToneListCtrl::OnAttach() {
  for (int i = 0; i < 5; ++i) {
    KxString text;
    LoadToneUIString(text, kColumnTexts + i);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = kColumns[i].format;
    column.cx = kColumns[i].width;
    column.pszText = const_cast<char*>(text.GetStr());
    column.iSubItem = i;
    ::SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
  ::SendMessageA(m_hWnd, LVM_SETICONSPACING, 0, MAKELONG(kIconSpacing, kIconSpacing));
  const int smallEdge = ::GetSystemMetrics(SM_CXSMICON);
  m_large.Attach(ImageList_Create(kToneIconEdge, kToneIconEdge, ILC_COLOR24 | ILC_MASK, 1, 999), 1);
  m_small.Attach(ImageList_Create(smallEdge, smallEdge, ILC_COLOR24 | ILC_MASK, 1, 999), 1);
  ImageList_SetBkColor(m_large, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  ImageList_SetBkColor(m_small, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  KxFilePath windowsFolder("/");
  pkAddShellIcon(m_large, windowsFolder, 0);
  pkAddShellIcon(m_small, windowsFolder, 1);
  ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  ::SendMessageA(m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_large.GetHandle()));
  ::SendMessageA(m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_small.GetHandle()));
  ::DragAcceptFiles(m_hWnd, TRUE);
}

// ---- Rows ----

int PKWToneListCtrl::GetRowCount() const {
  return m_hWnd ? static_cast<int>(::SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

PKWToneListItem* PKWToneListCtrl::ItemOf(int row) const {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (row < 0 || !::SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<PKWToneListItem*>(item.lParam);
}

int PKWToneListCtrl::FirstSelectedRow() const { return NextSelectedRow(-1); }

int PKWToneListCtrl::NextSelectedRow(int row) const {
  return static_cast<int>(::SendMessageA(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
}

int PKWToneListCtrl::CountSelectedRows() const {
  return static_cast<int>(::SendMessageA(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0));
}

void PKWToneListCtrl::ClearSelection() {
  LVITEMA none{};
  none.stateMask = LVIS_SELECTED;
  ::SendMessageA(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
}

int PKWToneListCtrl::IsDetailsView() const {
  return (::GetWindowLongA(m_hWnd, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT ? 1 : 0;
}

void PKWToneListCtrl::SetDetailsView(int details) {
  const LONG style = ::GetWindowLongA(m_hWnd, GWL_STYLE) & ~LVS_TYPEMASK;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, style | (details ? LVS_REPORT : LVS_ICON));
}

int PKWToneListCtrl::IsLocked() const { return m_folder && m_folder->IsLocked() ? 1 : 0; }

int PKWToneListCtrl::IsWritable() const { return m_folder && !m_folder->IsLocked() && !m_insidePrevious ? 1 : 0; }

KxFilePath PKWToneListCtrl::NextToneFilePath(const KxFilePath& folder) {
  KxFilePath path;
  path.GetSequencialFilePath(folder, 4, "tne", "jmw");
  return path;
}

void PKWToneListCtrl::RemoveAllRows() {
  ::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0);
  // Only the shared folder image stays in the icon list.
  while (ImageList_GetImageCount(m_large) > 1) ImageList_Remove(m_large, ImageList_GetImageCount(m_large) - 1);
}

void PKWToneListCtrl::SetFolder(const KxFilePath& folder) {
  RemoveAllRows();
  m_folderPath = folder;
  m_folder.reset();
  auto index = std::make_unique<PKToneFolder>(folder);
  if (index->Open()) m_folder = std::move(index);
  m_insidePrevious = !m_previousFolder.IsEmpty() && m_previousFolder.IsExistence() &&
                     pkIsInsideToneFolder(folder, m_previousFolder);
  Refresh();
}

void PKWToneListCtrl::Refresh() {
  try {
    AddNewEntries(0);
  } catch (...) {
    Sort(m_sortKey, 1);
    throw;
  }
  Sort(m_sortKey, 1);
}

PKWToneListItem* PKWToneListCtrl::MakeRow(const KxFilePath& path, bool isFolder) {
  auto record = std::make_unique<PKWToneListItem>();
  record->path = path;
  record->parent = &m_folderPath;
  const int details = IsDetailsView();
  if (isFolder) {
    auto folder = std::make_unique<PKToneFolder>(path);
    if (folder->Open()) record->folder = folder.release();
    record->image = 0;
    if (!details && record->folder)
      record->image = std::max(0, pkAddToneImage(m_large, pkMakeToneFolderIcon(record->folder->iconIndex,
                                                                                 record->folder->IsLocked())));
    return record.release();
  }
  auto tone = std::make_unique<PKTone>();
  KxFilePath open = path;
  tone->OnOpenDocument(open);  // a failed load throws and frees the tone
  if (details) {
    // Every tone shares the shell's small icon of a tone file.
    if (ImageList_GetImageCount(m_small) == 1) pkAddShellIcon(m_small, path, 1);
    record->image = 1;
  } else {
    record->image = std::max(0, pkAddToneImage(m_large, pkMakeToneIcon(*tone, IsLocked())));
  }
  record->tone = tone.release();
  return record.release();
}

void PKWToneListCtrl::InsertRow(std::unique_ptr<PKWToneListItem> record, int select) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  item.iItem = GetRowCount();
  item.pszText = LPSTR_TEXTCALLBACKA;
  item.iImage = I_IMAGECALLBACK;
  item.lParam = reinterpret_cast<LPARAM>(record.get());
  item.stateMask = LVIS_SELECTED;
  item.state = select ? LVIS_SELECTED : 0;
  if (::SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)) < 0) kxThrowError(87);
  m_records.push_back(record.release());
}

void PKWToneListCtrl::AddNewEntries(int select) {
  KxWaitCursor wait;
  for (const Entry& entry : ReadEntries(m_folderPath)) {
    if (!entry.folder && (!m_folder || !entry.path.IsExtensionFile("tne"))) continue;
    bool listed = false;
    for (PKWToneListItem* record : m_records) listed = listed || record->path == entry.path;
    if (listed) continue;
    std::unique_ptr<PKWToneListItem> record(MakeRow(entry.path, entry.folder));
    InsertRow(std::move(record), select);
  }
}

int PKWToneListCtrl::CompareItems(const PKWToneListItem& a, const PKWToneListItem& b, int key) {
  if (a.IsFolder() != b.IsFolder()) return a.IsFolder() ? -10 : 10;
  int answer = 0;
  if (a.tone && b.tone) {
    const PKTone &x = *a.tone, &y = *b.tone;
    switch (key & ~kDescending) {
      case kSortName: answer = std::strcmp(x.description.GetStr(), y.description.GetStr()); break;
      case kSortKind: answer = std::strcmp(KindText(x.kind).GetStr(), KindText(y.kind).GetStr()); break;
      case kSortDensity: answer = (x.kind == 1 ? x.density : 101) - (y.kind == 1 ? y.density : 101); break;
      case kSortLines: answer = Sign((IsTemplate(x) ? 86.0 : x.linesPerInch) - (IsTemplate(y) ? 86.0 : y.linesPerInch)); break;
      case kSortAngle: answer = (IsTemplate(x) ? 360 : x.angle) - (IsTemplate(y) ? 360 : y.angle); break;
    }
  }
  if (answer == 0) answer = KxString(a.path.GetPathString()).CompareNoCase(b.path.GetPathString().GetStr());
  return (key & kDescending) ? -answer : answer;
}

void PKWToneListCtrl::Sort(int key, int keepDirection) {
  if (!keepDirection && (m_sortKey & kDescending)) key |= kDescending;
  m_sortKey = key;
  ::SendMessageA(m_hWnd, LVM_SORTITEMS, static_cast<WPARAM>(m_sortKey), reinterpret_cast<LPARAM>(&CompareRows));
}

void PKWToneListCtrl::ShowLastRow() {
  ::SetFocus(m_hWnd);
  const int last = GetRowCount() - 1;
  if (last >= 0) ::SendMessageA(m_hWnd, LVM_ENSUREVISIBLE, last, 0);
}

void PKWToneListCtrl::OnRowDeleted(PKWToneListItem* item) {
  if (!item) return;
  std::erase(m_records, item);
  delete item;
}

// ---- Texts ----

void PKWToneListCtrl::FillDisplayInfo(void* data) const {
  auto* info = static_cast<NMLVDISPINFOA*>(data);
  auto* item = reinterpret_cast<PKWToneListItem*>(info->item.lParam);
  if (!item) item = ItemOf(info->item.iItem);
  if (!item) return;
  if (info->item.mask & LVIF_IMAGE) {
    info->item.iImage = item->image;
    if (m_cut && item->tone) {
      for (const auto& held : m_clipboard) {
        KxFilePath path;
        if (held->GetDocumentFilePath(path) && path == item->path) {
          info->item.mask |= LVIF_STATE;
          info->item.stateMask |= LVIS_CUT;
          info->item.state |= LVIS_CUT;
        }
      }
    }
  }
  if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
  char text[300] = "";
  if (item->IsFolder()) {
    if (info->item.iSubItem == 0) {
      KxString name;
      item->path.GetFileName(name);
      std::snprintf(text, sizeof text, "%s", name.GetStr());
    } else if (info->item.iSubItem == 1) {
      KxString folder;
      LoadToneUIString(folder, kFolderText);
      std::snprintf(text, sizeof text, "%s", folder.GetStr());
    }
  } else {
    const PKTone& tone = *item->tone;
    switch (info->item.iSubItem) {
      case 0: std::snprintf(text, sizeof text, "%s", tone.description.GetStr()); break;
      case 1: std::snprintf(text, sizeof text, "%s", KindText(tone.kind).GetStr()); break;
      case 2:
        if (tone.kind == 1) std::snprintf(text, sizeof text, "%d", tone.density);
        break;
      case 3:
        if (!IsTemplate(tone)) std::snprintf(text, sizeof text, "%3.1lf", tone.linesPerInch);
        break;
      case 4:
        if (!IsTemplate(tone)) std::snprintf(text, sizeof text, "%d", tone.angle);
        break;
    }
  }
  std::snprintf(info->item.pszText, info->item.cchTextMax, "%s", text);
}

// ---- Commands ----

int PKWToneListCtrl::CanDeleteRow(const PKWToneListItem& item) const {
  if (item.IsFolder()) return item.folder && !item.folder->IsLocked();
  return m_folder && !m_folder->IsLocked();
}

int PKWToneListCtrl::CanRenameRow(const PKWToneListItem& item) const {
  return CanDeleteRow(item) && !m_insidePrevious;
}

void PKWToneListCtrl::UpdateCommandState(PKCmdUI* ui) const {
  if (!ui) return;
  const int selected = CountSelectedRows();
  PKWToneListItem* first = ItemOf(FirstSelectedRow());
  bool anyTone = false, anyChangeable = false;
  for (int row = FirstSelectedRow(); row >= 0; row = NextSelectedRow(row)) {
    PKWToneListItem* item = ItemOf(row);
    if (!item) continue;
    anyTone = anyTone || item->tone;
    anyChangeable = anyChangeable || CanDeleteRow(*item);
  }
  const bool oneFolder = selected == 1 && first && first->IsFolder() && first->folder;
  ui->Enable(kCmdCut, 1, anyTone && m_folder && !m_folder->IsLocked());
  ui->Enable(kCmdCopy, 1, anyTone);
  ui->Enable(kCmdPaste, 1, !m_clipboard.empty() && IsWritable());
  ui->Enable(kCmdOpen, 1, oneFolder);
  ui->Enable(kCmdOpenInShell, 1, oneFolder);
  ui->Enable(kCmdSettings, 1,
             selected == 1 && first &&
                 (first->tone || (first->folder && !first->folder->IsLocked() && !m_insidePrevious)));
  ui->Enable(kCmdRename, 1, anyChangeable && !m_insidePrevious);
  ui->Enable(kCmdDelete, 1, anyChangeable);
  static constexpr int keys[5] = {kSortName, kSortKind, kSortDensity, kSortLines, kSortAngle};
  for (int i = 0; i < 5; ++i) {
    ui->Enable(kCmdSortName + i, 1, 1);
    ui->Check(kCmdSortName + i, 1, (m_sortKey & keys[i]) != 0);
  }
  ui->Enable(kCmdSortDescending, 1, 1);
  ui->Check(kCmdSortDescending, 1, (m_sortKey & kDescending) != 0);
  ui->Enable(kCmdIconView, 1, 1);
  ui->Check(kCmdIconView, 1, !IsDetailsView());
  ui->Enable(kCmdDetailsView, 1, 1);
  ui->Check(kCmdDetailsView, 1, IsDetailsView());
  ui->Enable(kCmdNewTone, 1, IsWritable());
  ui->Enable(kCmdNewFolder, 1, pkIsInsideToneFolder(m_folderPath, pkToneDataFolder(2)));
  ui->Enable(kCmdAddUpload, 1, selected == 1 && first && first->tone && !IsInFactoryFolder());
}

int PKWToneListCtrl::IsInFactoryFolder() const {
  return pkIsInsideToneFolder(m_folderPath, pkToneDataFolder(1));
}

void PKWToneListCtrl::PutIntoUploadBox(PKMaterialUploadBox& box, const KxFilePath& path) {
  // The box holds one file: a new one takes the place of the one there.
  if (box.FindUploadFile(path) < 0) {
    while (box.GetUploadFileCount() > 0) box.RemoveUploadFile(0);
    box.AddUploadFile(path);
  }
  box.RefreshUploadBox();
  KxAlert alert;
  alert.SetAlertID(kAlertAddedToUploadBox, 0);
  alert.doAlert(kxwGetMainWnd());
}

int PKWToneListCtrl::OnCommand(int id) {
  switch (id) {
    case kCmdCut: CutCopy(1); return 1;
    case kCmdCopy: CutCopy(0); return 1;
    case kCmdPaste: Paste(); return 1;
    case kCmdOpen: {
      PKWToneListItem* item = ItemOf(FirstSelectedRow());
      if (!item || !item->folder || !m_tree || CountSelectedRows() != 1) return 1;
      HTREEITEM current = m_tree->GetSelectedItem();
      if (current) m_tree->Expand(current, TVE_EXPAND);
      if (HTREEITEM child = m_tree->FindItemByPath(item->path, current ? m_tree->GetChildItem(current) : TVI_ROOT, 0))
        m_tree->SelectItem(child);
      return 1;
    }
    case kCmdOpenInShell: {
      // The folder as it is shown: the list's folder plus the row's text.
      const int row = FirstSelectedRow();
      PKWToneListItem* item = ItemOf(row);
      if (!item || !item->folder || CountSelectedRows() != 1) return 1;
      KxFilePath target = m_folderPath;
      char text[MAX_PATH] = {};
      ListViewGetItemText(row, 0, text, MAX_PATH);
      target += text;
      ::ShellExecuteA(GetHandle(), "open", target, nullptr, nullptr, SW_SHOWNORMAL);
      return 1;
    }
    case kCmdSettings: {
      const int row = FirstSelectedRow();
      PKWToneListItem* item = ItemOf(row);
      if (!item) return 1;
      if (item->tone)
        OpenInDesigner(1);
      else if (item->folder && !item->folder->IsLocked() && !m_insidePrevious)
        ChangeFolderSettings(row);
      return 1;
    }
    case kCmdRename: {
      const int row = FirstSelectedRow();
      PKWToneListItem* item = ItemOf(row);
      if (!item || !CanRenameRow(*item)) return 1;
      ::SetFocus(m_hWnd);
      ::SendMessageA(m_hWnd, LVM_EDITLABELA, row, 0);
      return 1;
    }
    case kCmdDelete: {
      KxAlert ask;
      ask.SetAlertID(kAskDelete, 0);
      if (ask.doAlert(kxwGetMainWnd()) == IDYES) DeleteSelectedRows();
      return 1;
    }
    case kCmdSortDescending: Sort(m_sortKey ^ kDescending, 1); return 1;
    case kCmdIconView:
    case kCmdDetailsView:
      SetDetailsView(id == kCmdDetailsView);
      SetFolder(KxFilePath(m_folderPath));
      return 1;
    case kCmdAddUpload: {
      PKWToneListItem* item = ItemOf(FirstSelectedRow());
      PKMaterialUploadBox* box = pkGetMaterialUploadBox();
      if (box && item && item->tone && CountSelectedRows() == 1 && !IsInFactoryFolder())
        PutIntoUploadBox(*box, item->path);
      return 1;
    }
    case kCmdNewTone: OpenNewToneInDesigner(); return 1;
    case kCmdNewFolder: NewFolder(); return 1;
  }
  if (id >= kCmdSortName && id < kCmdSortName + 5) {
    Sort(1 << (id - kCmdSortName), 0);
    return 1;
  }
  return 0;
}

void PKWToneListCtrl::CutCopy(int cut) {
  m_cut = m_folder && !m_folder->IsLocked() ? cut : 0;
  m_clipboard.clear();
  for (int row = FirstSelectedRow(); row >= 0; row = NextSelectedRow(row)) {
    PKWToneListItem* item = ItemOf(row);
    if (!item || !item->tone) continue;
    auto copy = std::make_unique<PKTone>();
    copy->Assign(*item->tone);
    copy->description = item->tone->description;
    copy->SetDocumentFilePath(item->path);
    m_clipboard.push_back(std::move(copy));
  }
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void PKWToneListCtrl::Paste() {
  if (m_clipboard.empty() || !IsWritable()) return;
  KxFilePath first, firstFolder;
  m_clipboard.front()->GetDocumentFilePath(first);
  first.GetFolderPath(firstFolder);
  if (m_cut && firstFolder == m_folderPath) {
    KxAlert alert;
    alert.SetAlertID(kAlertSameFolder, 0);
    alert.doAlert(kxwGetMainWnd());
    return;
  }
  int copied = 0, missing = 0;
  for (size_t i = 0; i < m_clipboard.size();) {
    KxFilePath source;
    m_clipboard[i]->GetDocumentFilePath(source);
    if (!source.IsExistence()) {
      m_clipboard.erase(m_clipboard.begin() + static_cast<long>(i));
      ++missing;
      continue;
    }
    const KxFilePath target = NextToneFilePath(m_folderPath);
    KxFilePath::CopyFileA(target, source, 1);
    ++copied;
    if (m_cut) {
      if (m_favourites) m_favourites->RemoveTone(*m_clipboard[i]);
      if (m_history) m_history->RemoveTone(*m_clipboard[i]);
      source.Delete();
    }
    ++i;
  }
  if (copied) {
    AddNewEntries(1);
    ShowLastRow();
  }
  if (missing) {
    KxAlert alert;
    alert.SetAlertID(kAlertSourcesGone, 0);
    alert.doAlert(kxwGetMainWnd());
  }
}

void PKWToneListCtrl::DeleteSelectedRows() {
  std::vector<PKWToneListItem*> skipped;
  for (int row = FirstSelectedRow(); row >= 0;) {
    PKWToneListItem* item = ItemOf(row);
    if (!item || !CanDeleteRow(*item)) {
      row = NextSelectedRow(row);
      continue;
    }
    if (item->IsFolder()) {
      if (m_tree) {
        HTREEITEM current = m_tree->GetSelectedItem();
        if (HTREEITEM node = m_tree->FindItemByPath(item->path, current ? m_tree->GetChildItem(current) : TVI_ROOT, 0))
          m_tree->DeleteItem(node);
      }
      KxFilePath(item->path).Delete();
    } else {
      if (m_favourites) m_favourites->RemoveTone(*item->tone);
      if (m_history) m_history->RemoveTone(*item->tone);
      KxFilePath(item->path).Delete();
    }
    ::SendMessageA(m_hWnd, LVM_DELETEITEM, row, 0);
    row = FirstSelectedRow();
  }
}

int PKWToneListCtrl::CopyToneFiles(const std::vector<KxFilePath>& files) {
  if (!IsWritable()) return 0;
  int copied = 0;
  for (const KxFilePath& file : files) {
    if (!file.IsExtensionFile("tne") || !file.IsExistence()) continue;
    KxFilePath::CopyFileA(NextToneFilePath(m_folderPath), file, 1);
    ++copied;
  }
  if (copied) {
    AddNewEntries(1);
    ShowLastRow();
  }
  return copied;
}

void PKWToneListCtrl::RegisterToneFile(const KxFilePath& path, int refresh) {
  KxFilePath user = pkToneDataFolder(2);
  if (user.IsEmpty()) return;
  if (!user.IsExistence()) user.CreateFolder2();
  KxString name;
  LoadToneUIString(name, kMyTonesText);
  KxFilePath mine = user;
  mine += name;
  if (!mine.IsExistence()) PKToneFolder().CreateFolder(mine, kDefaultFolderIcon);
  KxFilePath::CopyFileA(NextToneFilePath(mine), path, 1);
  if (refresh) {
    AddNewEntries(1);
    ShowLastRow();
  }
}

void PKWToneListCtrl::OpenInDesigner(int activate) {
  // The tone designer belongs to the property palette: the row is remembered
  // for its answer (the designer edits the row's tone in place).
  if (CountSelectedRows() != 1) return;
  const int row = FirstSelectedRow();
  PKWToneListItem* item = ItemOf(row);
  if (!item || !item->tone) return;
  m_designerRow = row;
  // A tone of a locked folder, or of the previous version's folder, cannot be changed.
  if (auto show = pkServices().showToneInDesigner) show(item->tone, IsWritable() ? 0 : 1, m_hWnd, activate);
}

void PKWToneListCtrl::OpenNewToneInDesigner() {
  m_designerRow = -1;
  if (auto show = pkServices().showToneInDesigner) show(nullptr, 0, m_hWnd, 1);
}

void PKWToneListCtrl::ChangeFolderSettings(int row) {
  PKWToneListItem* item = ItemOf(row);
  if (!item || !item->folder) return;
  PKWToneFolderDlg dialog(item->path, false);
  dialog.SetIconIndex(item->folder->iconIndex);
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return;
  UpdateFolderItem(row, dialog.GetIconIndex(), dialog.GetName().GetStr());
}

int PKWToneListCtrl::UpdateFolderItem(int row, int icon, const char* name) {
  PKWToneListItem* item = ItemOf(row);
  if (!item || !item->folder || !name) return 0;
  KxString oldName;
  item->path.GetFileName(oldName);
  if (!item->folder->Rename(icon, name)) return 0;
  if (oldName.CompareNoCase(name) != 0) {
    // The tree drops the old name's item and reads the shown folder again.
    if (m_tree) {
      HTREEITEM current = m_tree->GetSelectedItem();
      if (HTREEITEM node = m_tree->FindItemByPath(item->path, current ? m_tree->GetChildItem(current) : TVI_ROOT, 0))
        m_tree->DeleteItem(node);
      if (current) m_tree->Refresh(current);
    }
    item->path = item->folder->GetFolderPath();
  }
  if (icon != -1 && !IsDetailsView()) {
    HBITMAP picture = pkMakeToneFolderIcon(item->folder->iconIndex, item->folder->IsLocked());
    if (picture) {
      if (item->image > 0) {
        ImageList_Replace(m_large, item->image, picture, nullptr);
        ::DeleteObject(picture);
      } else {
        item->image = std::max(0, pkAddToneImage(m_large, picture));
      }
    }
  }
  ::SendMessageA(m_hWnd, LVM_REDRAWITEMS, row, row);
  return 1;
}

void PKWToneListCtrl::NewFolder() {
  if (!pkIsInsideToneFolder(m_folderPath, pkToneDataFolder(2))) return;
  PKWToneFolderDlg dialog(m_folderPath, true);
  dialog.SetIconIndex(PKWToneFolderDlg::kDefaultIcon);
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return;
  if (!PKToneFolder().CreateFolder(dialog.GetFolderPath(), dialog.GetIconIndex())) return;
  AddNewEntries(1);
  ShowLastRow();
  if (m_tree)
    if (HTREEITEM current = m_tree->GetSelectedItem()) m_tree->Refresh(current);
}

void PKWToneListCtrl::UpdateToneItem(int row, int reloadIcon) {
  PKWToneListItem* item = ItemOf(row);
  if (!item || !item->tone) return;
  if (reloadIcon && !IsDetailsView()) {
    HBITMAP icon = pkMakeToneIcon(*item->tone, 0);
    if (item->image > 0) {
      ImageList_Replace(m_large, item->image, icon, nullptr);
      ::DeleteObject(icon);
    } else {
      item->image = std::max(0, pkAddToneImage(m_large, icon));
    }
  }
  if (m_favourites) m_favourites->UpdateTone(*item->tone);
  if (m_history) m_history->UpdateTone(*item->tone);
  ::SendMessageA(m_hWnd, LVM_REDRAWITEMS, row, row);
}

void PKWToneListCtrl::EndLabelEdit(int row, const char* text) {
  PKWToneListItem* item = ItemOf(row);
  if (!item || !text || !*text) return;
  if (item->tone) {
    item->tone->description = text;
    item->tone->OnSaveDocument(nullptr);
    UpdateToneItem(row, 0);
    return;
  }
  UpdateFolderItem(row, -1, text);
}

// ---- Dragging ----

void PKWToneListCtrl::DragRows(int row) {
  PKWToneListItem* dragged = ItemOf(row);
  if (!dragged || !dragged->tone) return;
  ::ShowCursor(FALSE);
  POINT release{};
  const int dropped = pkFollowPrimaryButton(m_hWnd, &release, [](POINT) {});
  ::ShowCursor(TRUE);
  if (!dropped) return;
  KxWaitCursor wait;
  // One tone dropped on the material palette's upload box goes into it; a
  // factory tone, or more than one, is refused with the reason.
  PKMaterialUploadBox* box = pkGetMaterialUploadBox();
  if (box && box->IsUploadBoxShown() && box->IsInContent(release)) {
    const uint32_t refused = IsInFactoryFolder()          ? kAlertFactoryToneNotForUploadBox
                             : CountSelectedRows() != 1   ? kAlertOneToneForUploadBox
                                                          : 0;
    if (!refused) {
      PutIntoUploadBox(*box, dragged->path);
    } else {
      KxAlert alert;
      alert.SetAlertID(refused, 0);
      alert.doAlert(kxwGetMainWnd());
    }
    return;
  }
  if (pkIsOverTopPageWindow(release)) {
    if (pkPasteToneOnTopPage(*dragged->tone, pkIsReplacingDrop()) && m_history) m_history->AddTone(*dragged->tone, 0, 0);
    return;
  }
  if (m_favourites && ::WindowFromPoint(release) == m_favourites->GetHandle()) {
    int added = m_favourites->AddTone(*dragged->tone, 1, 0);
    for (int other = FirstSelectedRow(); other >= 0; other = NextSelectedRow(other)) {
      PKWToneListItem* item = ItemOf(other);
      if (other != row && item && item->tone) added += m_favourites->AddTone(*item->tone, 1, 0);
    }
    if (added) {
      const int last = m_favourites->GetRowCount() - 1;
      ::SendMessageA(m_favourites->GetHandle(), LVM_ENSUREVISIBLE, last, 0);
    }
  }
}

// ---- Messages ----

int PKWToneListCtrl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case kDesignerResult:
      // A new tone the designer created is stored in the shown folder.
      if (wParam == kDesignerApplied && lParam) {
        auto* designer = reinterpret_cast<PKWToneDesigner*>(lParam);
        PKTone* made = designer->IsNewTone() ? designer->GetCurrentTone() : nullptr;
        if (made) {
          pkToneGuard([&] {
            if (!IsWritable()) return;
            KxFilePath target = NextToneFilePath(m_folderPath);
            made->BuildDescription();
            made->OnSaveDocument(&target);
            AddNewEntries(1);
            ::SetFocus(m_hWnd);
            ShowLastRow();
          });
          *result = 0;
          return 1;
        }
      }
      // The designer stored its changes into the row's tone: save it.
      if (wParam == kDesignerApplied && m_designerRow >= 0) {
        const int row = m_designerRow;
        pkToneGuard([&] {
          PKWToneListItem* item = ItemOf(row);
          if (!item || !item->tone) return;
          item->tone->OnSaveDocument(nullptr);
          UpdateToneItem(row, 1);
        });
      }
      *result = 0;
      return 1;
    case WM_SETFOCUS:
      if (m_favourites) m_favourites->ClearSelection();
      if (m_history) m_history->ClearSelection();
      return 0;
    case WM_CONTEXTMENU:
      *result = ::SendMessageA(::GetParent(hwnd), WM_CONTEXTMENU, wParam, lParam);
      return 1;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      pkToneGuard([&] {
        std::vector<KxFilePath> files;
        const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
          char path[1024] = "";
          ::DragQueryFileA(drop, i, path, sizeof path);
          files.emplace_back(path);
        }
        ::DragFinish(drop);
        if (m_folder && !m_folder->IsLocked() && !m_insidePrevious) CopyToneFiles(files);
      });
      *result = 0;
      return 1;
    }
  }
  if (message != kReflectedNotify || !lParam) return 0;
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  switch (header->code) {
    case LVN_GETDISPINFOA:
      pkToneGuard([&] { FillDisplayInfo(reinterpret_cast<void*>(lParam)); });
      *result = 0;
      return 1;
    case LVN_COLUMNCLICK: {
      auto* view = reinterpret_cast<NMLISTVIEW*>(lParam);
      static constexpr int keys[5] = {kSortName, kSortKind, kSortDensity, kSortLines, kSortAngle};
      const int key = view->iSubItem >= 0 && view->iSubItem < 5 ? keys[view->iSubItem] : 0;
      if ((m_sortKey & ~kDescending) == key)
        Sort(m_sortKey ^ kDescending, 1);
      else
        Sort(key, 1);
      *result = 0;
      return 1;
    }
    case LVN_DELETEITEM: {
      auto* view = reinterpret_cast<NMLISTVIEW*>(lParam);
      OnRowDeleted(reinterpret_cast<PKWToneListItem*>(view->lParam));
      *result = 0;
      return 1;
    }
    case LVN_BEGINDRAG: {
      auto* view = reinterpret_cast<NMLISTVIEW*>(lParam);
      pkToneGuard([&] { DragRows(view->iItem); });
      *result = 0;
      return 1;
    }
    case LVN_BEGINLABELEDITA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      PKWToneListItem* item = ItemOf(info->item.iItem);
      *result = !item || !CanRenameRow(*item) ? 1 : 0;
      return 1;
    }
    case LVN_ENDLABELEDITA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      pkToneGuard([&] { EndLabelEdit(info->item.iItem, info->item.pszText); });
      *result = 0;
      return 1;
    }
    case NM_DBLCLK: {
      auto* activate = reinterpret_cast<NMITEMACTIVATE*>(lParam);
      if (PKWToneListItem* item = ItemOf(activate->iItem))
        pkToneGuard([&] { OnCommand(item->IsFolder() ? kCmdOpen : kCmdSettings); });
      *result = 0;
      return 1;
    }
  }
  return 0;
}

}  // namespace PKTOOL
