/*
 * Runs a modal dialog with a folder tree, a name field and a status line. The mode given at
 * construction picks a row of kModes, from which OnInitDialog takes the caption and the tree's
 * root, while SetName and SetFolderPath preset the rest. Selection changes then arrive as tree
 * notifications and reach OnTreeSelectionChanged, which in tone mode opens the folder to decide
 * whether OK is available. OnOK stores the selection and the name in the same members the caller
 * preset, so they are read after the dialog ends.
 */
#include "PKWRegistPatternDlg.h"

#include <cstdio>

#include "KxWWindowProcThunk.h"
#include "PKCommandStrings.h"
#include "PKDialogsModule.h"
#include "PKToneFolder.h"
#include "PKToneListShared.h"
#include "PKToneUIModule.h"
#include "PKWToneFolderDlg.h"
#include "win32/commctrl.h"
#include "win32/gdi_user.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_msg.h"

namespace PKTOOL {

namespace {

// The mode's caption (also the proposed name), data folder kind and root label.
struct ModeTexts {
  uint32_t caption;
  int folderKind;
  uint32_t rootLabel;
};
// m_mode is the index, so the rows must stay in the order of kModeTone, kModeBrush and
// kModeAction.
constexpr ModeTexts kModes[3] = {{6030, 2, 651}, {5304, 22, 5305}, {18012, 5, 651}};

// A text of the tone dialogs, else of the program's dialogs or commands.
KxString Text(uint32_t id) {
  KxString text;
  // The first source that knows the number wins, since the && stops at the first success.
  if (!LoadToneUIString(text, id) && !LoadDialogsString(text, id)) LoadCommandString(text, id);
  return text;
}

}  // namespace

PKWRegistPatternDlg::PKWRegistPatternDlg(int mode) : KxWResizeDlgBaseT(1), m_mode(mode) {}

PKWRegistPatternDlg::~PKWRegistPatternDlg() = default;

const PkDialogTemplate* PKWRegistPatternDlg::GetTemplate() { return LoadToneUITemplate(kTemplateId); }

void PKWRegistPatternDlg::RegisterAnchors() {
  AddAnchor(kTree, kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom);
  AddAnchor(kNameEdit, kAnchorLeft | kAnchorTop | kAnchorRight);
  AddAnchor(kStatus, kAnchorLeft | kAnchorRight | kAnchorBottom);
  AddAnchor(kNewFolderButton, kAnchorLeft | kAnchorBottom);
  AddAnchor(IDOK, kAnchorRight | kAnchorBottom);
  AddAnchor(IDCANCEL, kAnchorRight | kAnchorBottom);
}

void PKWRegistPatternDlg::BindControls() {
  RegisterControl(&m_tree, kTree);
  RegisterControl(&m_nameEdit, kNameEdit);
  RegisterControl(&m_status, kStatus);
}

KxFilePath PKWRegistPatternDlg::DataFolder(int kind) { return pkToneDataFolder(kind); }

int PKWRegistPatternDlg::OnInitDialog() {
  KxWResizeDlgBaseT::OnInitDialog();
  if (HICON icon = static_cast<HICON>(::LoadImageA(kxwGetInstanceHandle(), MAKEINTRESOURCEA(107), IMAGE_ICON,
                                                    ::GetSystemMetrics(SM_CXSMICON),
                                                    ::GetSystemMetrics(SM_CYSMICON), 0)))
    ::SendMessageA(m_hWnd, WM_SETICON, 0 /* the small icon */, reinterpret_cast<LPARAM>(icon));
  // This check must come before kModes is indexed; an unknown mode leaves the dialog without
  // caption, name and tree.
  if (m_mode < kModeTone || m_mode > kModeAction) return 0;
  const ModeTexts& texts = kModes[m_mode];
  const KxString caption = Text(texts.caption);
  ::SetWindowTextA(m_hWnd, caption.GetStr());
  ::SetWindowTextA(m_nameEdit.GetHandle(), m_name.IsEmpty() ? caption.GetStr() : m_name.GetStr());
  KxFilePath root = DataFolder(texts.folderKind);
  if (!root.IsEmpty()) {
    // The folder is made when it does not exist yet, so the tree gets a root that can be opened
    // and filled.
    if (!root.IsExistence()) root.CreateFolder2();
    m_tree.AddRoot(root, Text(texts.rootLabel).GetStr());
  }
  // Null when the data folder's path was empty. Nothing is then selected, and the final
  // OnTreeSelectionChanged turns OK off in tone mode.
  HTREEITEM first = m_tree.GetRootItem();
  HTREEITEM chosen = nullptr;
  if (first && !m_folder.IsEmpty()) {
    // The tree reads folders as they are expanded, so the way down to the preset folder is opened
    // before its item is looked up. A folder that is gone or lies elsewhere falls back to the
    // root.
    m_tree.Expand(first, TVE_EXPAND);
    if (m_tree.ExpandPath(m_folder)) chosen = m_tree.FindItemByPath(m_folder, TVI_ROOT, 1);
  }
  if (!chosen) chosen = first;
  if (chosen) m_tree.SelectItem(chosen);
  // Called directly so that the status and OK are also set when no item could be selected and no
  // notification comes.
  OnTreeSelectionChanged();
  return 1;
}

void PKWRegistPatternDlg::OnTreeSelectionChanged() {
  if (m_mode != kModeTone || !m_hWnd) return;
  // The previous folder object is released before the next is opened, so the dialog holds one at
  // most.
  m_toneFolder.reset();
  KxFilePath selected;
  // The number doubles as the verdict: 0 clears the status line and enables OK, while 15100 for a
  // locked folder shows its text and disables OK.
  uint32_t message = 0;
  if (!m_tree.GetSelectedPath(selected)) {
    message = kStringNotToneFolder;
  } else {
    auto folder = std::make_unique<PKToneFolder>(selected);
    if (!folder->Open()) message = kStringNotToneFolder;
    else if (folder->IsLocked()) message = kStringLocked;
    m_toneFolder = std::move(folder);
  }
  ::SetWindowTextA(m_status.GetHandle(), message ? Text(message).GetStr() : "");
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), message ? FALSE : TRUE);
}

int PKWRegistPatternDlg::AskNewToneFolder(const KxFilePath& parent, KxFilePath& path, int& icon) {
  PKWToneFolderDlg dialog(parent, true);
  dialog.SetIconIndex(PKWToneFolderDlg::kDefaultIcon);
  // The outputs are written after OK alone, so on a cancel the caller's path and icon keep their
  // values.
  if (dialog.DoModal(m_hWnd) != IDOK) return 0;
  path = dialog.GetFolderPath();
  icon = dialog.GetIconIndex();
  return 1;
}

void PKWRegistPatternDlg::OnNewFolder() {
  KxFilePath selected;
  if (!m_tree.GetSelectedPath(selected)) return;
  if (m_mode == kModeTone) {
    KxFilePath made;
    int icon = 0;
    // A cancel here, or a failed creation below, returns before the refresh and leaves the tree as
    // it was.
    if (!AskNewToneFolder(selected, made, icon)) return;
    if (!PKToneFolder().CreateFolder(made, icon)) return;
  } else if (m_mode == kModeBrush) {
    KxFilePath made = KxFilePath::FreeNameIn(selected, Text(kStringNewFolder).GetStr(), 2);
    made.CreateFolder();
  } else {
    return;
  }
  // The selected folder's children are read again, the new one among them.
  if (HTREEITEM item = m_tree.GetSelectedItem()) {
    // The path in selected was read before the refresh, so the branch can be opened again by path
    // even if its items were rebuilt.
    m_tree.Refresh(item);
    m_tree.ExpandPath(selected);
  }
}

int PKWRegistPatternDlg::OnOK() {
  KxFilePath selected;
  // Without a selection nothing is stored, and the preset folder and name stay as the caller set
  // them.
  if (!m_tree.GetSelectedPath(selected)) return 0;
  m_folder = selected;
  // Takes up to 1023 bytes and cuts a longer name. The buffer starts empty, so a failed read gives
  // an empty name.
  char name[1024] = "";
  ::GetWindowTextA(m_nameEdit.GetHandle(), name, sizeof name);
  m_name = name;
  return 1;
}

int PKWRegistPatternDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  if (mapId == 0) {
    if (message == WM_NOTIFY && lParam) {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // The tree reads its folders on expansion and frees its paths on deletion.
      ReflectToChildControl(hwnd, m_tree.GetHandle(), message, wParam, lParam, result);
      // The tree handles its notification first, then the dialog reacts to the new selection.
      // Every notification with data ends here and does not reach the base class.
      if (static_cast<int>(header->idFrom) == kTree && header->code == TVN_SELCHANGEDA) OnTreeSelectionChanged();
      return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kNewFolderButton && HIWORD(wParam) == BN_CLICKED) {
      OnNewFolder();
      *result = 0;
      return 1;
    }
  }
  return KxWResizeDlgBaseT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
