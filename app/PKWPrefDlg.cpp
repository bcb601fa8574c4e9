/*
 * Runs the preferences dialog on m_working, a copy of the target record that the pages share by
 * pointer. OnInitDialog fills the copy, builds the node tree, then creates a window and a tree
 * item for each page and selects the opening one. Changing the selection saves the page being
 * left, then hides it and shows the next. Export writes the copy out, import replaces parts of it
 * and reloads the controls, and OnOK assigns it to the target and refreshes the tools and views.
 */
#include "PKWPrefDlg.h"

#include "KxPreferenceFile.h"
#include "KxWFileDialog.h"
#include "KxWaitCursor.h"
#include "PKApp.h"
#include "PKCaughtException.h"
#include "PKPageViewUpdates.h"
#include "PKPreferenceReader.h"
#include "PKPageView.h"
#include "PKServices.h"
#include "PKToolHost.h"
#include "PKToolPaletteProvider.h"
#include "PKWApp.h"
#include "PKWPrefChildDlg.h"
#include "PKWPrefCursorDlg.h"
#include "PKWPrefLayerPaletteDlg.h"
#include "PKWPrefMemoryDlg.h"
#include "PKWPrefNetworkDlg.h"
#include "PKWPrefOtherDlg.h"
#include "PKWPrefPageDlg.h"
#include "PKWPrefPrintDlg.h"
#include "PKWPrefRulerDlg.h"
#include "PKWPrefScaleAngleDlg.h"
#include "PKWPrefUndoDlg.h"
#include "PKWReadPrefFileDialog.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr unsigned kFilterText = 514;   // "环境设置文件(*.pff)|*.pff|"
constexpr unsigned kExportName = 14014;  // the suggested file name

PKWPrefAlignMap* NodeOf(const KxWTreeViewCtrl& tree, HTREEITEM item) {
  return item ? reinterpret_cast<PKWPrefAlignMap*>(tree.GetItemData(item)) : nullptr;
}

}  // namespace

// Static, so the next dialog opened in the same run can start on the page last shown; 0 means none
// yet.
int PKWPrefDlg::s_lastPageId = 0;

PKWPrefDlg::PKWPrefDlg(int pageId, PKAppPreferences* target) : m_target(target), m_requestedPage(pageId) {}

PKAppPreferences& PKWPrefDlg::Target() { return m_target ? *m_target : pkGetApp()->GetPreferences(); }

PKWPrefDlg::~PKWPrefDlg() { m_root.Clear(); }

const PkDialogTemplate* PKWPrefDlg::GetTemplate() {
  if (!m_template) {
    m_template = std::make_unique<PkDialogTemplate>();
    if (!pkLoadDialogTemplate(pkAppModule(), kTemplateId, *m_template)) m_template.reset();
  }
  return m_template.get();
}

void PKWPrefDlg::BindControls() { RegisterControl(&m_tree, kTreeId); }

void PKWPrefDlg::CreatePreferencePages() {
  if (m_memoryOnly) {
    m_root.Add(kMemoryPage, new PKWPrefMemoryDlg(&m_working));
    return;
  }
  // The order here is the display order. A parent has to be added before its children, since AddTo
  // returns null and attaches nothing when the parent id is not found.
  m_root.Add(kNetworkPage, new PKWPrefNetworkDlg(&m_working));
  m_root.Add(kPagePage, new PKWPrefPageDlg(&m_working));
  m_root.AddTo(kPagePage, kCursorPage, new PKWPrefCursorDlg(&m_working));
  m_root.AddTo(kPagePage, kScaleAnglePage, new PKWPrefScaleAngleDlg(&m_working));
  m_root.AddTo(kPagePage, kRulerPage, new PKWPrefRulerDlg(&m_working));
  m_root.AddTo(kPagePage, kUndoPage, new PKWPrefUndoDlg(&m_working));
  m_root.Add(kLayerPalettePage, new PKWPrefLayerPaletteDlg(&m_working));
  m_root.Add(kPrintPage, new PKWPrefPrintDlg(&m_working));
  m_root.Add(kMemoryPage, new PKWPrefMemoryDlg(&m_working));
  m_root.Add(kOtherPage, new PKWPrefOtherDlg(&m_working));
}

void PKWPrefDlg::InsertPages(PKWPrefAlignMap& node, HTREEITEM parent) {
  // The placeholder control's rectangle, turned from screen into dialog coordinates, is where the
  // pages are placed.
  RECT area{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kPageAreaId), &area);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
  for (int i = 0; i < node.children.GetCount(); ++i) {
    PKWPrefAlignMap* child = node.children[i];
    HTREEITEM item = nullptr;
    if (child->id && child->page) {
      if (!child->page->Create(m_hWnd)) {
        // A page without a window never gets its final message.
        delete child->page;
        // ReloadPages tests for this null. The continue also skips the branch below, so if the
        // kPagePage window fails, the four pages under it get no tree items.
        child->page = nullptr;
        continue;
      }
      ::SetWindowPos(child->page->GetHandle(), nullptr, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
      char caption[64] = {};
      LoadStringA(pkAppModule(), (UINT)child->page->GetCaptionID(), caption, sizeof caption);
      TVINSERTSTRUCTA insert{};
      insert.hParent = parent;
      insert.hInsertAfter = TVI_LAST;
      insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
      insert.item.pszText = caption;
      // NodeOf reads this pointer back, so a node must live as long as its tree item is in use.
      insert.item.lParam = (LPARAM)child;
      insert.item.cChildren = child->children.GetCount();
      item = m_tree.InsertItem(&insert);
    }
    InsertPages(*child, item);
  }
}

int PKWPrefDlg::OnInitDialog() {
  // Has to come before the pages are created: they load their controls from m_working, the cursor
  // page while its window is being set up.
  m_working = Target();
  CreatePreferencePages();
  InsertPages(m_root, nullptr);
  if (m_memoryOnly) {
    ::EnableWindow(::GetDlgItem(m_hWnd, kImportId), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kExportId), FALSE);
  }
  // A requested page wins over the last one shown. If the id is 0 or not in the tree, the first
  // root item is used: in memory-only mode a remembered page 2 ends up on the memory page.
  const int wanted = m_requestedPage ? m_requestedPage : s_lastPageId;
  HTREEITEM item = wanted ? FindTreeItem(wanted, nullptr, 1) : nullptr;
  if (!item) item = m_tree.GetRootItem();
  if (item) {
    if (HTREEITEM parent = m_tree.GetNextItem(item, TVGN_PARENT)) m_tree.Expand(parent, TVE_EXPAND);
    // Selecting the item sends TVN_SELCHANGED, and OnSelChanged then shows the page.
    m_tree.SelectItem(item);
  }
  CenterWindow(nullptr);
  return 1;
}

PKWPrefChildDlg* PKWPrefDlg::GetCurrentPage() const {
  PKWPrefAlignMap* node = NodeOf(m_tree, m_tree.GetSelectedItem());
  return node ? node->page : nullptr;
}

// Searches depth-first. In the full tree, page 5 is found after 12, 7, 2 and 8, before the layer
// palette page is looked at. With recurse 0 only the direct children of start are compared.
HTREEITEM PKWPrefDlg::FindTreeItem(int pageId, HTREEITEM start, int recurse) const {
  HTREEITEM item = start ? m_tree.GetChildItem(start) : m_tree.GetRootItem();
  for (; item; item = m_tree.GetNextSiblingItem(item)) {
    PKWPrefAlignMap* node = NodeOf(m_tree, item);
    if (node && node->id == pageId) return item;
    if (recurse)
      if (HTREEITEM found = FindTreeItem(pageId, item, 1)) return found;
  }
  return nullptr;
}

// A nonzero result makes the tree keep its old selection, so a page whose SaveControls refuses
// stays visible. With no old item, as on the first selection, there is nothing to save.
int PKWPrefDlg::OnSelChanging(const NMTREEVIEWA* change) {
  PKWPrefAlignMap* old = NodeOf(m_tree, change->itemOld.hItem);
  if (!old || !old->page) return 0;
  if (!old->page->SaveControls()) return 1;  // the page stays
  ::ShowWindow(old->page->GetHandle(), SW_HIDE);
  return 0;
}

void PKWPrefDlg::OnSelChanged(const NMTREEVIEWA* change) {
  PKWPrefAlignMap* node = NodeOf(m_tree, change->itemNew.hItem);
  if (node && node->page) ::ShowWindow(node->page->GetHandle(), SW_SHOW);
}

int PKWPrefDlg::OnOK() {
  PKWPrefChildDlg* page = GetCurrentPage();
  // Only the shown page needs saving, because OnSelChanging saved the others as they were left. A
  // refusal ends here, before the target is touched.
  if (page && !page->SaveControls()) return 0;
  if (page) s_lastPageId = page->GetPageID();
  // Must precede PushRulerCutGaps, which reads the gaps from the target and not from the working
  // copy.
  Target() = m_working;
  if (m_memoryOnly) return 1;
  PushRulerCutGaps();
  // Views lay themselves out again for the new ruler, page and scale values.
  UpdatePageViews(nullptr, PageViewUpdate::Relayout);
  return 1;
}

void PKWPrefDlg::PushRulerCutGaps() {
  PKToolHost* tools = pkGetToolHost();
  const PKAppPreferences& prefs = Target();
  // The option views are refreshed only when SetRulerCutGaps returns nonzero.
  if (tools && tools->SetRulerCutGaps(prefs.RulerHorzGap, prefs.RulerVertGap))
    if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->RefreshOptionViews();
}

// Remembers the page as OnOK does, but leaves the target as it was.
int PKWPrefDlg::OnCancel() {
  if (PKWPrefChildDlg* page = GetCurrentPage()) s_lastPageId = page->GetPageID();
  return 1;
}

void PKWPrefDlg::ExportTo(const KxFilePath& path) {
  // Works on a copy so that blanking the password leaves the one in m_working alone.
  PKAppPreferences copy(m_working);
  // The exchange service's password stays in the program's own private file.
  copy.NetworkPassword.Empty();
  copy.NetworkSavePassword = 0;
  KxPreferenceFile file;
  if (!file.OpenPreferenceFile(1, path)) kxThrowError(KXERR_FILE_FORMAT);
  copy.Write(file);
  file.ClosePreferenceFile();
}

void PKWPrefDlg::ImportFrom(const KxFilePath& path, int currentOnly) {
  // The file is read into a local record, so a throw on the way leaves m_working unchanged.
  PKAppPreferences read(m_working.GetContext());
  {
    PKPreferenceReader reader;
    if (!reader.Open(path)) kxThrowError(KXERR_FILE_FORMAT);
    read.Read(reader);
    // Outside input: a file that is not whole changes nothing.
    if (reader.IsDamaged()) kxThrowError(KXERR_FILE_FORMAT);
  }
  // Keeps the values that must survive the import, because the assignment below overwrites the
  // whole record.
  const PKAppPreferences before(m_working);
  PKWPrefChildDlg* page = GetCurrentPage();
  // With the memory page shown, currentOnly is ignored and the whole file is taken, without its
  // memory settings.
  if (currentOnly && page && page->GetPageID() != kMemoryPage) {
    page->CopySection(read);
  } else {
    m_working = read;
    m_working.CopyMemorySettings(before);
  }
  m_working.OtherDataFolderPath = before.OtherDataFolderPath;
  m_working.OtherFrameEditorPath = before.OtherFrameEditorPath;
  // The password is never taken from a file the user picked.
  m_working.NetworkPassword = before.NetworkPassword;
  m_working.NetworkSavePassword = before.NetworkSavePassword;
  // The controls still show the old values, and a later SaveControls would write those back over
  // the imported ones. One page is enough when only its section changed.
  if (currentOnly && page && page->GetPageID() != kMemoryPage)
    page->LoadControls();
  else
    ReloadPages(m_root);
}

void PKWPrefDlg::ReloadPages(PKWPrefAlignMap& node) {
  for (int i = 0; i < node.children.GetCount(); ++i) {
    if (node.children[i]->page) node.children[i]->page->LoadControls();
    ReloadPages(*node.children[i]);
  }
}

void PKWPrefDlg::ShowFailure() { pkAlertCaughtException(m_hWnd); }

void PKWPrefDlg::OnExport() {
  PKWPrefChildDlg* page = GetCurrentPage();
  // Brings the shown page's edits into m_working first, so the file holds what is on screen; a
  // refusal cancels the export.
  if (page && !page->SaveControls()) return;
  KxFilePath initial;
  initial.SetDefaultPath();
  char name[64] = {};
  LoadStringA(pkAppModule(), kExportName, name, sizeof name);
  initial += name;
  KxWFileDialog dialog(0, kFilterText, OFN_EXPLORER | OFN_HIDEREADONLY, initial, 1, m_hWnd);
  if (dialog.DoModal() != 1) return;
  KxFilePath path;
  dialog.GetPathAt(path, 0);
  qzSetLastError(0);
  try {
    // Lives inside the try block, so it is destroyed before the handler shows the failure.
    KxWaitCursor wait(1);
    ExportTo(path);
  } catch (...) {
    ShowFailure();
  }
}

void PKWPrefDlg::OnImport() {
  KxFilePath initial;
  initial.SetDefaultPath();
  PKWReadPrefFileDialog dialog(kFilterText, initial, m_hWnd);
  PKWPrefChildDlg* page = GetCurrentPage();
  // The choice of importing the current page alone is offered only when a page other than the
  // memory page is shown.
  dialog.m_enabled = page && page->GetPageID() != kMemoryPage ? 1 : 0;
  if (dialog.DoModal() != 1) return;
  KxFilePath path;
  dialog.GetPathAt(path, 0);
  qzSetLastError(0);
  try {
    KxWaitCursor wait(1);
    ImportFrom(path, dialog.m_enabled && dialog.m_ticked);
  } catch (...) {
    ShowFailure();
  }
}

int PKWPrefDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                     DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kTreeId) {
      const auto* change = reinterpret_cast<const NMTREEVIEWA*>(lParam);
      // A dialog procedure's return value only says that the message was handled, so the tree gets
      // its answer through DWLP_MSGRESULT.
      if (header->code == TVN_SELCHANGINGA) {
        *result = OnSelChanging(change);
        ::SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, *result);
        return 1;
      }
      if (header->code == TVN_SELCHANGEDA) {
        OnSelChanged(change);
        return 1;
      }
    }
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kImportId) {
    OnImport();
    return 1;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kExportId) {
    OnExport();
    return 1;
  }
  return 0;
}

}  // namespace PKTOOL
