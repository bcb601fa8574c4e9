/*
 * Lets the user tick PSD layers in a list and set how each is created, writing the choices
 * directly into the file's import records. m_current is the row the settings panel stands for:
 * when the selection moves, the panel is stored into the old row's record and loaded from the new
 * one. m_ready is cleared while the code itself changes the list, so those notifications aren't
 * taken for user input. With merging ticked, the panel is hidden and only the ticks are stored.
 * Confirming stores the last row and the three options.
 */
#include "PKWPSDImportDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "KxAlert.h"
#include "PKDialogPlaces.h"
#include "PKPSDFile.h"
#include "PKPsdModule.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

PKWPSDImportDlg::PKWPSDImportDlg(PKPSDFile* file, const char* path, const KxLength& pageWidth,
                                 const KxLength& pageHeight, int baseResolution)
    : m_file(file), m_path(path ? path : ""), m_ctrl(pageWidth, pageHeight, baseResolution, 8, 0) {}

PKWPSDImportDlg::~PKWPSDImportDlg() = default;

const PkDialogTemplate* PKWPSDImportDlg::GetTemplate() { return LoadPsdTemplate(kTemplateId); }

void PKWPSDImportDlg::BindControls() { RegisterControl(&m_list, kListId); }

int PKWPSDImportDlg::IsChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0; }

void PKWPSDImportDlg::ShowItem(int id, bool show) const {
  ::ShowWindow(::GetDlgItem(m_hWnd, id), show ? SW_SHOWNA : SW_HIDE);
}

int PKWPSDImportDlg::OnInitDialog() {
  HWND h = m_hWnd;
  // 1.
  const RECT r = pkTakePlaceHolder(h, kPlaceId);
  // The panel is created at run time and placed in the rectangle taken from the template's
  // placeholder.
  m_ctrl.Create(h);
  ::SetWindowLongPtrA(m_ctrl.GetHandle(), GWLP_ID, kPanelId);
  ::SetWindowPos(m_ctrl.GetHandle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(m_ctrl.GetHandle(), SW_SHOW);
  // 2.
  HWND list = m_list.GetHandle();
  // Passed as both mask and value, so other extended styles stay as they are. The check boxes must
  // exist before FillLayerList sets the ticks.
  const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES;
  ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
  RECT client{};
  ::GetClientRect(list, &client);
  LVCOLUMNA column{};
  column.mask = LVCF_WIDTH;
  column.cx = client.right - client.left;
  ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, (LPARAM)&column);
  // 3.
  ::CheckDlgButton(h, kWhiteId, PKPSDFile::s_whiteTransparent ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kSharedId, PKPSDFile::s_sharedParameters ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kMergeId, PKPSDFile::s_merge ? BST_CHECKED : BST_UNCHECKED);
  // 4.
  FillLayerList();
  // Needs the filled list, because it loads the current row and then shows or hides the controls
  // to suit the merge box.
  OnMergeCheck();
  CenterWindow(nullptr);
  return 1;
}

void PKWPSDImportDlg::FillLayerList() {
  HWND list = m_list.GetHandle();
  // Inserting, ticking and selecting rows all send LVN_ITEMCHANGED, which would otherwise write
  // half-built list states into the records.
  m_ready = 0;
  ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const int count = m_file->GetListCount();
  for (int row = 0; row < count; ++row) {
    // GetListCount skips the same special records as the index lookup, so a row below count always
    // has a record.
    const auto& record = m_file->m_imports[size_t(m_file->RecordIndexFromListIndex(row))];
    std::string text(size_t(std::max(0, record.folderDepth)) * 2, ' ');
    text += record.name;
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    // The cast is needed only because the structure is shared with reading calls; an insert
    // doesn't write to the text.
    item.pszText = const_cast<char*>(text.c_str());
    ::SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
    SetListItemCheck(list, row, record.import);
  }
  m_current = 0;
  LVITEMA first{};
  first.state = first.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list, LVM_SETITEMSTATE, 0, (LPARAM)&first);
  m_ready = 1;
  // Called directly, as the selection made above was ignored while m_ready was 0.
  LoadCurrentLayer();
}

void PKWPSDImportDlg::UpdateSharedCheck() {
  ::EnableWindow(::GetDlgItem(m_hWnd, kSharedId), IsChecked(kMergeId) ? FALSE : TRUE);
}

// Folders have no settings, so for them the panel gives way to a text and its fields keep their
// old values.
void PKWPSDImportDlg::LoadCurrentLayer() {
  const int index = m_file->RecordIndexFromListIndex(m_current);
  if (index < 0) return;
  const auto& r = m_file->m_imports[size_t(index)];
  HWND panel = m_ctrl.GetHandle();
  if (!r.folder) {
    m_ctrl.m_nKind = r.kind;
    m_ctrl.m_nTypeCode = r.typeCode;
    m_ctrl.m_bDraft = r.draft;
    m_ctrl.m_nResolution = int32_t(r.resolution);
    m_ctrl.m_nDepth = r.depth;
    // An 8-bit raster layer has its own threshold and reduction method; other layers use the plain
    // threshold and the binarizing method. Both share the panel's one threshold field.
    if (r.kind == PKPSDFile::kKindRaster && r.depth == 8) {
      m_ctrl.m_nThreshold = r.greyThreshold;
      m_ctrl.m_nReduction = r.method;
    } else {
      m_ctrl.m_nThreshold = r.threshold;
      m_ctrl.m_nBinarize = r.method;
    }
    m_ctrl.ShowKindControls(m_ctrl.FindKindItem(r.kind), 0);
    ::SetDlgItemTextA(panel, PKWNewLayerCtrl::kNameId, r.name);
    UpdateSharedCheck();
  }
  ::ShowWindow(panel, r.folder ? SW_HIDE : SW_SHOWNA);
  ShowItem(kFolderTextId, r.folder != 0);
}

// The counterpart of LoadCurrentLayer. It must run while m_current still names the row being left.
void PKWPSDImportDlg::StoreCurrentLayer() {
  const int index = m_file->RecordIndexFromListIndex(m_current);
  if (index < 0) return;
  auto& r = m_file->m_imports[size_t(index)];
  if (!r.folder) {
    const int32_t resolution = m_ctrl.m_nResolution, depth = m_ctrl.m_nDepth;
    m_ctrl.ReadControls();
    if (m_ctrl.m_nKind != r.kind) {
      // The values just read are kept across ShowKindControls and put back after it. A 0 falls
      // back to the value from before: with 600 earlier and 0 read, 600 stays.
      const int32_t chosenResolution = m_ctrl.m_nResolution, chosenDepth = m_ctrl.m_nDepth;
      m_ctrl.ShowKindControls(m_ctrl.FindKindItem(m_ctrl.m_nKind), 0);
      m_ctrl.m_nResolution = chosenResolution ? chosenResolution : resolution;
      m_ctrl.m_nDepth = chosenDepth ? chosenDepth : depth;
    }
    r.kind = m_ctrl.m_nKind;
    r.typeCode = m_ctrl.m_nTypeCode;
    r.draft = m_ctrl.m_bDraft;
    // Negative input becomes 0, for which CreateLayerFromImage takes the picture's resolution.
    r.resolution = uint32_t(std::max(0, m_ctrl.m_nResolution));
    r.depth = r.kind == PKPSDFile::kKindTemplate ? 32 : m_ctrl.m_nDepth;
    r.threshold = std::clamp(m_ctrl.m_nThreshold, 0, 255);
    r.greyThreshold = r.kind == PKPSDFile::kKindRaster ? r.threshold : 127;
    if (r.kind == PKPSDFile::kKindRaster)
      r.method = r.depth == 8 ? m_ctrl.m_nReduction : m_ctrl.m_nBinarize;
    else
      r.method = 0;
  }
  r.import = GetListItemCheck(m_list.GetHandle(), m_current);
  // Shared settings go to the other plain layers, but each keeps its own name and tick. A folder
  // has no settings to pass on.
  if (!IsChecked(kSharedId) || r.folder) return;
  for (size_t i = 0; i < m_file->m_imports.size(); ++i) {
    auto& other = m_file->m_imports[i];
    if (int(i) == index || !other.IsPlainLayer()) continue;
    other.kind = r.kind;
    other.typeCode = r.typeCode;
    other.draft = r.draft;
    other.resolution = r.resolution;
    other.depth = r.depth;
    other.threshold = r.threshold;
    other.greyThreshold = r.greyThreshold;
    other.method = r.method;
  }
}

void PKWPSDImportDlg::OnLayerListChanged(const NMLISTVIEW* change) {
  if (!m_ready) return;
  HWND list = m_list.GetHandle();
  const int selected = int(::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED));
  // When the selection moves, the old row is deselected first, and for that moment no row is
  // selected. The notification for the new row does the work.
  if (selected < 0) return;
  // With the selection unchanged, this may be a tick, possibly on a row that isn't selected. That
  // is why the changed item is used and not m_current.
  if (selected == m_current) {
    const int index = m_file->RecordIndexFromListIndex(change->iItem);
    if (index >= 0) m_file->m_imports[size_t(index)].import = GetListItemCheck(list, change->iItem);
    return;
  }
  if (IsChecked(kMergeId)) {
    const int index = m_file->RecordIndexFromListIndex(m_current);
    if (index >= 0) m_file->m_imports[size_t(index)].import = GetListItemCheck(list, m_current);
  } else {
    StoreCurrentLayer();
  }
  m_current = selected;
  if (IsChecked(kMergeId)) {
    const int index = m_file->RecordIndexFromListIndex(m_current);
    if (index >= 0) {
      // Setting the tick sends another change notification, which m_ready keeps from coming back
      // in here.
      m_ready = 0;
      SetListItemCheck(list, m_current, m_file->m_imports[size_t(index)].import);
      m_ready = 1;
    }
  } else {
    LoadCurrentLayer();
  }
}

void PKWPSDImportDlg::OnMergeCheck() {
  const bool merge = IsChecked(kMergeId) != 0;
  if (!merge) {
    ::ShowWindow(m_ctrl.GetHandle(), SW_SHOWNA);
    for (int id : {kFolderTextId, kSharedId, kWhiteId}) ShowItem(id, true);
    // Comes after everything is shown, so that it can hide whichever of panel and folder text
    // doesn't suit the current row.
    LoadCurrentLayer();
    return;
  }
  // Must come before the hiding, as it shows the panel or the folder text itself.
  LoadCurrentLayer();
  ::ShowWindow(m_ctrl.GetHandle(), SW_HIDE);
  for (int id : {kFolderTextId, kSharedId, kWhiteId}) ShowItem(id, false);
}

// Returns 1 when the choice is complete, and 0 when the panel's input is invalid or nothing is
// chosen.
int PKWPSDImportDlg::OnOK() {
  // 1.
  if (!IsChecked(kMergeId) && !m_ctrl.Validate(0)) return 0;
  // 2.
  if (IsChecked(kMergeId)) {
    const int index = m_file->RecordIndexFromListIndex(m_current);
    if (index >= 0) m_file->m_imports[size_t(index)].import = GetListItemCheck(m_list.GetHandle(), m_current);
  } else {
    StoreCurrentLayer();
  }
  // 3.
  bool any = false;
  // Ticked folders alone aren't enough; at least one plain layer is needed.
  for (const auto& r : m_file->m_imports) any = any || (r.import && r.IsPlainLayer());
  if (any) {
    // The options are kept only for an accepted choice. Being static, they also preset the check
    // boxes the next time the dialog opens.
    PKPSDFile::s_merge = IsChecked(kMergeId);
    PKPSDFile::s_whiteTransparent = IsChecked(kWhiteId);
    PKPSDFile::s_sharedParameters = IsChecked(kSharedId);
    return 1;
  }
  // 4.
  KxAlert alert;
  alert.SetAlertID(PKPSDFile::kAlertNothingChosen, 0);
  alert.doAlert(m_hWnd);
  return 0;
}

int PKWPSDImportDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  // Only messages of the main map are handled. Returning 1 marks a message as dealt with, 0 leaves
  // it to others.
  if (mapId) return 0;
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kListId) && header->code == UINT(LVN_ITEMCHANGED)) {
      OnLayerListChanged(reinterpret_cast<const NMLISTVIEW*>(lParam));
      *result = 0;
      return 1;
    }
    return 0;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kMergeId && HIWORD(wParam) == BN_CLICKED) {
    OnMergeCheck();
    *result = 0;
    return 1;
  }
  return 0;
}

}  // namespace PKTOOL
