/*
 * Runs the tone palette window: it creates the folder tree, the tone list, the favourites and
 * history lists and the tool bar, places them, and draws the preview and the pane captions.
 * Selecting a tree folder fills the tone list, and a row gaining the focus in one of the lists
 * becomes m_selected, which the paste, replace and designer commands use. m_selected is borrowed
 * from a row, so OnRowDeleted must clear it before the row's record goes, while the preview works
 * on its own copy. Preferences are read before FillPanes uses them, and CreateChildren must run
 * before FillPanes and Layout.
 */
#include "PKWTonePalette.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "KxAlert.h"
#include "KxPreferenceFile.h"
#include "KxPreferenceKeys.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxWaitCursor.h"
#include "kxThrowError.h"
#include "PKAppHost.h"
#include "PKWPopupMenuCmdUI.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKServices.h"
#include "PKTone.h"
#include "PKToneFolder.h"
#include "PKToneListShared.h"
#include "PKToneUIModule.h"
#include "PKToolAppHost.h"
#include "PKWColorHost.h"
#include "PKWModelessHost.h"
#include "PKWToneFolderDlg.h"
#include "KxWWindowProcThunk.h"
#include "kxwBrowseForFolder.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/shell.h"
#include "win32/shlobj.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kTitleText = 6020;
constexpr uint32_t kImportTitleText = 15860;
constexpr uint32_t kExportTitleText = 15870;
constexpr uint32_t kRootTexts = 6050;  // factory, user, previous version
constexpr uint32_t kMyTonesText = 6022;
// Texts, commands and the panes array in CreateChildren share one index: 0 is the tree, 1 the
// favourites, 2 the history. A change of order in one needs the same change in the others.
constexpr uint32_t kCaptionTexts[3] = {6042, 6040, 6041};
constexpr int kCaptionCommands[3] = {PKWTonePalette::kCmdShowTree, PKWTonePalette::kCmdShowFavourites,
                                     PKWTonePalette::kCmdShowHistory};
constexpr int kToolBarHeight = 0;  // the tool bar row above the panes

KxString Text(uint32_t id) {
  KxString text;
  LoadToneUIString(text, id);
  return text;
}

// Every key must be there for the settings to be read (any missing one
// gives the defaults), so the reading loop is this record's own.
constexpr KxPreferenceKey<PKToneViewSettings, int> kKeys[] = {{"ToneViewShowTree", &PKToneViewSettings::showTree},
                         {"ToneViewShowPreview", &PKToneViewSettings::showPreview},
                         {"ToneViewShowFavorite", &PKToneViewSettings::showFavourites},
                         {"ToneViewShowRecord", &PKToneViewSettings::showHistory},
                         {"ToneViewTreeWidth", &PKToneViewSettings::treeWidth},
                         {"ToneViewFavoriteHeight", &PKToneViewSettings::favouriteHeight},
                         {"ToneViewShowList", &PKToneViewSettings::detailsView},
                         {"ToneViewPreviewScale", &PKToneViewSettings::previewScale},
                         {"ToneViewPreviewSize", &PKToneViewSettings::previewSize},
                         {"ToneViewAddV2Folder", &PKToneViewSettings::addPreviousFolder}};

// Reads the count, then one path per number through the format in itemKey, so i = 0 asks for
// "ToneViewLinkedFile0". A count of 0 is a good result with no paths, while a missing or negative
// count or a missing entry returns 0. Paths read before such a failure stay in out, so the caller
// has to discard them.
int ReadPaths(KxPreferenceFile& file, const char* countKey, const char* itemKey, std::vector<KxFilePath>& out) {
  int count = 0;
  if (!file.GetPreferenceFile(countKey, count) || count < 0) return 0;
  for (int i = 0; i < count; ++i) {
    char key[64];
    std::snprintf(key, sizeof key, itemKey, i);
    KxString path;
    if (!file.GetPreferenceFile(key, path)) return 0;
    out.emplace_back(path.GetStr());
  }
  return 1;
}

// The counterpart of ReadPaths: the count written here decides how many numbered keys are read
// back, so numbering starts at 0 and has no gaps, and both sides must be given the same key names.
void WritePaths(KxPreferenceFile& file, const char* countKey, const char* itemKey,
                const std::vector<KxFilePath>& paths) {
  file.SetPreferenceFile(countKey, static_cast<int>(paths.size()));
  for (size_t i = 0; i < paths.size(); ++i) {
    char key[64];
    std::snprintf(key, sizeof key, itemKey, static_cast<int>(i));
    file.SetPreferenceFile(key, paths[i].GetPathString().GetStr());
  }
}

// Collects the paths in row order, which is the order they are saved and listed in again. A row
// for which GetListTonePath gives no path is left out, so the result can be shorter than the list.
std::vector<KxFilePath> RowPaths(const PKWToneLinkedListCtrl& list) {
  std::vector<KxFilePath> paths;
  for (int row = 0, n = list.GetRowCount(); row < n; ++row) {
    KxFilePath path;
    if (GetListTonePath(list, path, row)) paths.push_back(path);
  }
  return paths;
}

}  // namespace

// ---- Preferences ----

int PKToneViewSettings::Read(KxPreferenceFile& file) {
  // Everything is read into a separate record, so a failure halfway never leaves these settings
  // with a mix of read and default values.
  PKToneViewSettings read;
  bool whole = true;
  // Once one key is missing, the short circuit skips the remaining reads, the two path lists
  // included.
  for (const auto& key : kKeys) whole = whole && file.GetPreferenceFile(key.key, read.*key.field);
  whole = whole && ReadPaths(file, "ToneViewLinkedFileCount", "ToneViewLinkedFile%d", read.favourites);
  whole = whole && ReadPaths(file, "ToneViewRecordFileCount", "ToneViewRecordFile%d", read.history);
  *this = whole ? read : PKToneViewSettings();
  return whole ? 1 : 0;
}

void PKToneViewSettings::Write(KxPreferenceFile& file) const {
  KxWritePreferenceKeys(file, *this, kKeys);
  WritePaths(file, "ToneViewLinkedFileCount", "ToneViewLinkedFile%d", favourites);
  WritePaths(file, "ToneViewRecordFileCount", "ToneViewRecordFile%d", history);
}

// ---- The palette ----

PKWTonePalette::PKWTonePalette() = default;

PKWTonePalette::~PKWTonePalette() {
  // The window goes first, while the member controls still exist and before the font that the
  // captions use is deleted.
  DestroyPaletteWindow();
  if (m_captionFont) ::DeleteObject(m_captionFont);
}

PKPaletteWindow* CreateTonePalette() { return new PKWTonePalette; }

HWND PKWTonePalette::CreateWindowHandle() {
  return CreatePaletteWindow(Text(kTitleText).GetStr(), PKWPaletteWindowDefs::kSizableStyle);
}

void PKWTonePalette::ReadPreferences(KxPreferenceFile* file) {
  // Stays 1 without a file or when any key was missing. FillPanes then makes the starter folder in
  // the user's tone folder.
  m_freshSettings = 1;
  if (file) m_freshSettings = m_settings.Read(*file) ? 0 : 1;
}

void PKWTonePalette::WritePreferences(KxPreferenceFile* file) {
  if (!file) return;
  try {
    // Works on a copy, so writing does not change the running palette's settings. The values below
    // live in the controls while the palette is open and are fetched only here.
    PKToneViewSettings now = m_settings;
    // Without a list window there is no view to ask, so the value read earlier is written back.
    now.detailsView = m_list.GetHandle() ? m_list.IsDetailsView() : m_settings.detailsView;
    // The tree decides, because kCmdPreviousFolder adds or removes the root there and leaves
    // m_settings as it was.
    now.addPreviousFolder =
        !m_previousFolder.IsEmpty() && m_tree.FindItemByPath(m_previousFolder, TVI_ROOT, 0) ? 1 : 0;
    now.favourites = RowPaths(m_favourites);
    now.history = RowPaths(m_history);
    now.Write(*file);
  } catch (...) {
    // The palette's own values are not worth a message at exit.
  }
}

// Returns 0 as soon as a pane cannot be created, which ProcessWindowMessage turns into -1. The
// tool bar is optional: without it the function still returns 1 and Layout starts the panes at
// kToolBarHeight.
int PKWTonePalette::CreateChildren() {
  LOGFONTA message{};
  // If the stock font cannot be described, m_captionFont stays as it was, and the destructor
  // deletes it only when it is set.
  if (::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof message, &message))
    m_captionFont = ::CreateFontIndirectA(&message);
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  if (!m_tree.Create(m_hWnd, child | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                     WS_EX_CLIENTEDGE, kTreeId, "", 0, 0, 10, 10))
    return 0;
  if (!m_list.Create(m_hWnd, child | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | LVS_EDITLABELS, WS_EX_CLIENTEDGE, kListId,
                     "", 0, 0, 10, 10))
    return 0;
  if (!m_favourites.Create(m_hWnd, child | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE, WS_EX_CLIENTEDGE, kFavouritesId, "",
                           0, 0, 10, 10))
    return 0;
  if (!m_history.Create(m_hWnd, child | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE, WS_EX_CLIENTEDGE, kHistoryId, "", 0, 0,
                        10, 10))
    return 0;
  // The lists are tied together before FillPanes adds rows, so each already knows its partner, the
  // history list and the folders when the first tone arrives.
  m_list.SetTree(&m_tree);
  m_list.SetLinkedLists(&m_favourites, &m_history);
  m_favourites.SetPartner(&m_list);
  m_favourites.SetHistoryList(&m_history);
  m_history.SetPartner(&m_list);
  m_historyFolder = pkToneDataFolder(3);
  // From here on an empty m_previousFolder means that there is no usable folder. It is cleared
  // when its "Tone" sub-folder does not exist, so later code tests for empty before it looks for
  // the root in the tree.
  m_previousFolder = GetPreviousVersionDataFolder();
  if (!m_previousFolder.IsEmpty()) {
    m_previousFolder += "Tone";
    if (!m_previousFolder.IsExistence()) m_previousFolder = KxFilePath();
  }
  // The list takes its own copy of the path, so this has to come after the existence test above.
  m_list.SetPreviousFolder(m_previousFolder);
  m_favourites.SetHistoryFolder(m_historyFolder);
  m_history.SetHistoryFolder(m_historyFolder);
  HWND panes[3] = {m_tree.GetHandle(), m_favourites.GetHandle(), m_history.GetHandle()};
  for (int i = 0; i < 3; ++i) {
    m_captions[i].m_title = Text(kCaptionTexts[i]);
    m_captions[i].m_pane.Attach(panes[i]);
    m_captions[i].m_hFont = m_captionFont;
    m_captions[i].m_nCommandId = kCaptionCommands[i];
  }
  // The tool bar, docked at the top in a fixed dialog bar.
  PKWModelessHost* host = pkGetModelessHost();
  if (AddDialogBar(&m_toolBarHost, &m_toolBar, host ? host->GetMessageLoop() : nullptr, m_hWnd, kToolBarBarId, 0,
                   KxWDialogBar::kStyleFixed, "")) {
    KxWDialogBarPlacement top{0, 0, 0, 0, 1, 1, 0};
    m_toolBarHost.SetPlacement(&top);
  }
  return 1;
}

void PKWTonePalette::InitialUpdate() {
  pkToneGuard([&] { FillPanes(); });
}

// The order matters: roots come before the first selection, the history rows before the clean-up
// of the history folder, and the view mode before the first folder is listed. Layout comes last
// and places the filled panes.
void PKWTonePalette::FillPanes() {
  const KxFilePath factory = pkToneDataFolder(1), user = pkToneDataFolder(2);
  // Made before the root is added, so the user root has a folder to show on a first start. The
  // temporary is needed because user is const.
  if (!user.IsEmpty() && !user.IsExistence()) KxFilePath(user).CreateFolder2();
  m_tree.AddRoot(factory, Text(kRootTexts).GetStr());
  m_tree.AddRoot(user, Text(kRootTexts + 1).GetStr());
  // Only fresh settings bring the starter folder, so a user who deleted it does not get it back at
  // each start. An existing folder of that name is left as it is.
  if (m_freshSettings && !user.IsEmpty()) {
    KxFilePath mine = user;
    mine += Text(kMyTonesText);
    if (!mine.IsExistence()) PKToneFolder().CreateFolder(mine, PKWToneFolderDlg::kDefaultIcon);
  }
  if (!m_previousFolder.IsEmpty() && m_settings.addPreviousFolder)
    m_tree.AddRoot(m_previousFolder, Text(kRootTexts + 2).GetStr());
  for (const KxFilePath& path : m_settings.favourites) m_favourites.AddToneFile(path, 0, 0);
  for (const KxFilePath& path : m_settings.history) m_history.AddToneFile(path, 0, 0);
  CleanHistoryFolder();
  if (m_settings.detailsView) m_list.SetDetailsView(1);
  // The list is filled by a direct call too, so it does not depend on a selection notification,
  // which the tree does not send for an item that is already selected.
  if (HTREEITEM first = m_tree.GetRootItem()) {
    m_tree.SelectItem(first);
    ShowTreeFolder();
  }
  Layout();
}

// Deletes the ".tne" files of the history folder that the saved history does not name. The
// comparison uses m_settings.history and not the rows, so an empty saved history removes every
// such file that is neither hidden nor a directory.
void PKWTonePalette::CleanHistoryFolder() {
  if (m_historyFolder.IsEmpty()) return;
  KxFilePath pattern = m_historyFolder;
  pattern += "*";
  WIN32_FIND_DATAA found{};
  HANDLE find = ::FindFirstFileA(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return;
  // Names are gathered first and deleted after FindClose, so the folder does not change under the
  // running search.
  std::vector<KxFilePath> unlisted;
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY)) continue;
    KxFilePath path = m_historyFolder;
    path += found.cFileName;
    if (!path.IsExtensionFile("tne")) continue;
    if (std::find(m_settings.history.begin(), m_settings.history.end(), path) == m_settings.history.end())
      unlisted.push_back(path);
  } while (::FindNextFileA(find, &found));
  ::FindClose(find);
  for (KxFilePath& path : unlisted) path.Delete();
}

void PKWTonePalette::ShowTreeFolder() {
  KxFilePath folder;
  // With no tree item selected the list keeps the folder it shows.
  if (!m_tree.GetSelectedPath(folder)) return;
  m_list.SetFolder(folder);
}

void PKWTonePalette::Refresh() {
  // A hidden or shaded palette does no disk work here, so callers cannot count on the tree or the
  // list being current after this call.
  if (!IsShownUnshaded()) return;
  pkToneGuard([&] {
    if (HTREEITEM root = m_tree.GetRootItem()) m_tree.Refresh(root);
    // Adds and selects rows for entries that are not listed yet. The folder is not listed anew, so
    // the rows already there stay.
    m_list.AddNewEntries(1);
    ::SetFocus(m_list.GetHandle());
  });
}

// ---- Layout and painting ----

void PKWTonePalette::Layout() {
  if (!m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The panes start below the tool bar.
  int T = kToolBarHeight;
  if (HWND bar = m_toolBarHost.GetHandle()) {
    // The bar is laid out before it is measured, since its height moves everything below it.
    m_toolBarHost.Relayout();
    RECT r{};
    ::GetWindowRect(bar, &r);
    T = r.bottom - r.top;
  }
  const int W = client.right, H = client.bottom;
  const int w = m_settings.previewSize == 0 ? 240 : 120, h = m_settings.previewSize == 0 ? 360 : 180;
  RECT preview{W - w - 10, T + 1, W - 10, T + 1 + h};
  // In a narrow window the preview's left edge stops here, so the preview is cut off at the left
  // and the panes keep their room. The next line likewise stops it above the bottom edge of the
  // client area.
  preview.left = std::max<LONG>(preview.left, kMinClientWidth - 120);
  preview.bottom = std::min<LONG>(preview.bottom, H - 26);
  // An empty rectangle marks a hidden preview, which Paint tests before it draws.
  m_previewRect = m_settings.showPreview ? preview : RECT{};
  const int R = m_settings.showPreview ? preview.left - 6 : W - 2;
  const bool upper = m_settings.showFavourites || m_settings.showHistory;
  // The 20 pixels leave room for the caption above the upper pane. L below adds the same amount
  // for the tree's caption.
  const int Y = upper ? T + 20 : T;
  // Sizes are held to at least 1, because the subtractions in the calls go negative in a very
  // small window. A hidden pane keeps its old place and is moved when it is shown again.
  auto place = [](HWND pane, bool shown, int x, int y, int cx, int cy) {
    if (!pane) return;
    if (shown) ::MoveWindow(pane, x, y, std::max(cx, 1), std::max(cy, 1), TRUE);
    ::ShowWindow(pane, shown ? SW_SHOWNA : SW_HIDE);
  };
  place(m_favourites.GetHandle(), m_settings.showFavourites, 2, Y, R - 2, m_settings.favouriteHeight);
  // History shares the place of the favourites. If saved settings have both flags set, the
  // favourites are shown.
  place(m_history.GetHandle(), !m_settings.showFavourites && m_settings.showHistory, 2, Y, R - 2,
        m_settings.favouriteHeight);
  const int L = (upper ? Y + m_settings.favouriteHeight + 5 : Y) + 20;
  place(m_tree.GetHandle(), m_settings.showTree, 2, L, m_settings.treeWidth, H - 4 - L);
  const int listLeft = m_settings.showTree ? m_settings.treeWidth + 7 : 2;
  // The list has no caption, so it starts 20 pixels higher than the tree and ends at the same
  // bottom edge.
  place(m_list.GetHandle(), true, listLeft, L - 20, R - listLeft, H - 4 - (L - 20));
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Only prepares the tone; the drawing happens in Paint. The copy lets Paint run at any time, even
// after the chosen row and its tone are gone.
void PKWTonePalette::DrawPreview() {
  // Dropped first, so a failing Assign leaves no preview instead of the tone chosen before.
  m_previewTone.reset();
  if (!m_selected) return;
  auto copy = std::make_unique<PKTone>();
  copy->Assign(*m_selected);
  m_previewTone = std::move(copy);
}

// The preview is rendered anew at each paint, into an offscreen image that is then copied pixel by
// pixel to a bitmap for the screen. Any exception on the way ends in the plain background, because
// one must not leave a paint message.
void PKWTonePalette::Paint(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  if (m_settings.showPreview && !::IsRectEmpty(&m_previewRect)) {
    const int width = m_previewRect.right - m_previewRect.left, height = m_previewRect.bottom - m_previewRect.top;
    bool drawn = false;
    if (m_previewTone && width > 0 && height > 0) {
      KxVOffscreen* image = KxVOffscreen::CreateOffscreen(24);
      if (image) {
        try {
          image->Create(kxGetVirtualMemory(), width, height, 600.0);
          image->RectFill(image->GetRect(), 0, 0xFFFFFFFFu);
          m_previewTone->DrawPreview(image);
          // Four bytes per pixel keep each row on the 4-byte boundary a DIB needs, so no padding
          // is added. With width 240, pixel (3, 2) starts at (2 * 240 + 3) * 4 = 1932.
          std::vector<uint8_t> bits(size_t(width) * height * 4);
          {
            // The lock covers only the reading of pixels; its block ends before the bits go to the
            // screen.
            KxVOffscreenAutoLock lock(image, 0);
            for (int y = 0; y < height; ++y)
              for (int x = 0; x < width; ++x) {
                image->MoveCursor(x, y);
                const uint32_t c = image->Get24BitImage();
                uint8_t* p = &bits[(size_t(y) * width + x) * 4];
                // A 32-bit DIB stores blue, green and red in that order, so the highest of the
                // three bytes of c goes to blue. The fourth byte stays 0 and is not used.
                p[0] = static_cast<uint8_t>(c >> 16);
                p[1] = static_cast<uint8_t>(c >> 8);
                p[2] = static_cast<uint8_t>(c);
              }
          }
          BITMAPINFO info{};
          info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
          info.bmiHeader.biWidth = width;
          // A negative height makes the bitmap top-down, which matches the loop that stores row 0
          // first. A positive one would show the preview upside down.
          info.bmiHeader.biHeight = -height;
          info.bmiHeader.biPlanes = 1;
          info.bmiHeader.biBitCount = 32;
          ::SetDIBitsToDevice(dc, m_previewRect.left, m_previewRect.top, width, height, 0, 0, 0, height, bits.data(),
                              &info, DIB_RGB_COLORS);
          drawn = true;
        } catch (...) {
        }
        // Stands after the handler, so the image is freed whether or not the drawing threw.
        KxVOffscreen::DeleteOffscreen(image);
      }
    }
    if (!drawn) ::FillRect(dc, &m_previewRect, ::GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = m_previewRect;
    ::InflateRect(&edge, 2, 2);
    ::DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
  }
  for (PKWPaneCaption& caption : m_captions) {
    RECT r{}, b{};
    caption.GetCaptionRect(&r);
    caption.GetButtonRect(&b);
    if (!::IsRectEmpty(&r)) caption.Draw(dc, &r, &b);
  }
}

// ---- Choosing tones ----

void PKWTonePalette::OnToneChosen(int listId, int row) {
  PKTone* tone = nullptr;
  if (listId == kListId) {
    PKWToneListItem* item = m_list.ItemOf(row);
    tone = item ? item->tone : nullptr;
  } else {
    PKWToneLinkedListCtrl& list = listId == kFavouritesId ? m_favourites : m_history;
    KxFilePath path;
    // A favourites or history row can outlive its file. Such a row is removed with a message, and
    // the earlier choice stays unless it was this row's tone, which OnRowDeleted clears during the
    // delete message.
    if (GetListTonePath(list, path, row) && !path.IsExistence()) {
      ::SendMessageA(list.GetHandle(), LVM_DELETEITEM, row, 0);
      KxAlert alert;
      alert.SetAlertID(kAlertToneGone, 0);
      alert.doAlert(kxwGetMainWnd());
      return;
    }
    tone = GetListTone(list, row);
  }
  m_selected = tone;
  TellToneChanged();
  // While the preview is hidden no copy is made; kCmdShowPreview makes it when the preview is
  // shown again.
  if (m_settings.showPreview) {
    KxWaitCursor wait;
    DrawPreview();
    ::InvalidateRect(m_hWnd, &m_previewRect, FALSE);
  }
}

void PKWTonePalette::OnRowDeleted(int listId, LPARAM record) {
  if (!m_selected || !record) return;
  // The list and the two linked lists keep different record types behind a row, so the list's id
  // decides the cast. A wrong cast would read a wrong pointer.
  const PKTone* tone = listId == kListId ? reinterpret_cast<PKWToneListItem*>(record)->tone
                                         : reinterpret_cast<PKWToneLinkedItem*>(record)->tone;
  // Only the address is compared, so deleting another row with an equal tone does not clear the
  // choice.
  if (tone != m_selected) return;
  m_selected = nullptr;
  TellToneChanged();
}

void PKWTonePalette::TellToneChanged() {
  // The colour set's tone entry follows the chosen tone.
  if (PKWColorHost* colors = pkGetColorHost()) colors->OnToneChanged();
}

// A tone with a file is listed as it is unless saveCopy asks for a copy. Otherwise it is saved
// under the next numbered name in the history folder and listed from there. A tone that had a file
// gets its state back through the backup afterwards, while one without a file keeps the new path.
void PKWTonePalette::AddToHistory(PKTone& tone, int saveCopy, int focus) {
  KxFilePath own;
  const bool hasFile = tone.GetDocumentFilePath(own);
  if (!saveCopy && hasFile) {
    m_history.AddTone(tone, 1, focus);
    return;
  }
  const KxFilePath copy = PKWToneListCtrl::NextToneFilePath(m_historyFolder);
  if (hasFile) tone.PushBackup();
  try {
    KxFilePath target = copy;
    tone.OnSaveDocument(&target);
    tone.SetDocumentFilePath(copy);
  } catch (...) {
    // The backup is taken back before the error passes on, so a failed save does not leave the
    // tone with a half-changed state.
    if (hasFile) tone.PopBackup();
    throw;
  }
  m_history.AddTone(tone, 1, focus);
  if (hasFile) tone.PopBackup();
}

// A tone with an undo item or without a file is first saved into the shown folder, and nothing
// happens if that folder is read-only. A tone that has a file is not saved again. In both cases
// the list finds the new file by looking through its folder.
void PKWTonePalette::AddTone(PKTone* tone, PKDoItem* undo, const KxRect*) {
  if (!tone) return;
  pkToneGuard([&] {
    KxFilePath path;
    if (undo || !tone->GetDocumentFilePath(path)) {
      if (!m_list.IsWritable()) return;
      KxFilePath target = PKWToneListCtrl::NextToneFilePath(m_list.GetFolderPath());
      tone->OnSaveDocument(&target);
    }
    m_list.AddNewEntries(1);
  });
}

int PKWTonePalette::ShowSelectedTone(int activate) {
  // The designer that shows it is the property palette's.
  auto show = pkServices().showToneInDesigner;
  if (!m_selected || !show) return 0;
  // Only a tone of the tone list's writable folder can be changed.
  PKWToneListItem* row = m_list.ItemOf(m_list.FirstSelectedRow());
  // Editing is allowed only if the chosen tone is that of the list's first selected row and the
  // folder is writable. In every other case the designer gets it as read-only.
  const int readOnly = row && row->tone == m_selected && m_list.IsWritable() ? 0 : 1;
  return show(m_selected, readOnly, m_list.GetHandle(), activate);
}

void PKWTonePalette::SendToDesigner(int activate) { m_list.OpenInDesigner(activate); }

// ---- Commands ----

void PKWTonePalette::UpdateCommandUI(PKCmdUI* ui, int group) {
  if (!ui || group != kCommandGroup) return;
  m_list.UpdateCommandState(ui);
  PKPageDocument* page = GetActivePageDocument();
  PKLayer* current = page ? page->GetCurrentLayer() : nullptr;
  ui->Enable(kCmdPasteTone, 1, page && m_selected);
  ui->Enable(kCmdReplaceTone, 1, current && current->GetTypeCode() == kLayerTone);
  HTREEITEM item = m_tree.GetSelectedItem();
  ui->Enable(kCmdUpFolder, 1, item && m_tree.GetNextItem(item, TVGN_PARENT));
  PKWToneListItem* row = m_list.ItemOf(m_list.FirstSelectedRow());
  ui->Enable(kCmdDownFolder, 1, m_list.CountSelectedRows() == 1 && row && row->IsFolder());
  ui->Enable(kCmdImportFolder, 1, 1);
  int exportable = 0;
  // One unlocked folder with an index file is enough, so the loop stops at the first;
  // ExportFolders skips the selected rows that do not qualify.
  for (int r = m_list.FirstSelectedRow(); r >= 0 && !exportable; r = m_list.NextSelectedRow(r))
    if (PKWToneListItem* selected = m_list.ItemOf(r)) exportable = selected->folder && !selected->folder->IsLocked();
  ui->Enable(kCmdExportFolders, 1, exportable);
  const bool previous = !m_previousFolder.IsEmpty() && m_previousFolder.IsExistence();
  ui->Enable(kCmdPreviousFolder, 1, previous);
  ui->Check(kCmdPreviousFolder, 1, previous && m_tree.FindItemByPath(m_previousFolder, TVI_ROOT, 0));
  const int flags[4] = {m_settings.showTree, m_settings.showPreview, m_settings.showFavourites,
                        m_settings.showHistory};
  // Relies on the four show commands having consecutive ids in the order of flags: tree, preview,
  // favourites, history.
  for (int i = 0; i < 4; ++i) {
    ui->Enable(kCmdShowTree + i, 1, 1);
    ui->Check(kCmdShowTree + i, 1, flags[i]);
  }
  ui->Enable(kCmdMenu, 1, 1);
  m_favourites.UpdateCommandState(ui);
  m_history.UpdateCommandState(ui);
  PKTonePalette::UpdateCommandUI(ui, group);
}

// Cases that return have done their work, while those that break have changed what is visible and
// share the Layout call at the end. Ids not known here go to the list, whose 0 means not handled.
int PKWTonePalette::RunCommand(int id) {
  switch (id) {
    case kCmdPasteTone: {
      PKTone* tone = m_selected;
      if (!tone || !GetActivePageDocument()) return 1;
      // Only a paste that succeeded puts the tone into the history.
      if (pkPasteToneOnTopPage(*tone)) m_history.AddTone(*tone, 0, 0);
      return 1;
    }
    case kCmdReplaceTone: {
      PKTone* tone = m_selected;
      PKPageDocument* page = GetActivePageDocument();
      PKLayer* current = page ? page->GetCurrentLayer() : nullptr;
      if (!tone || !current || current->GetTypeCode() != kLayerTone) return 1;
      if (pkPasteToneOnTopPage(*tone, 1)) m_history.AddTone(*tone, 0, 0);
      return 1;
    }
    case kCmdUpFolder: {
      HTREEITEM item = m_tree.GetSelectedItem();
      // The new selection makes the tree send TVN_SELCHANGED, through which ShowTreeFolder lists
      // the parent folder.
      if (HTREEITEM parent = item ? m_tree.GetNextItem(item, TVGN_PARENT) : nullptr) m_tree.SelectItem(parent);
      return 1;
    }
    case kCmdDownFolder: {
      PKWToneListItem* row = m_list.ItemOf(m_list.FirstSelectedRow());
      if (m_list.CountSelectedRows() != 1 || !row || !row->IsFolder()) return 0;
      return m_list.OnCommand(PKWToneListCtrl::kCmdOpen);
    }
    case kCmdSettings:
    case kCmdDelete:
      // A visible upper pane with a selected row takes these two commands first, so deleting there
      // does not touch the tone list's selection. The list gets them only when neither pane
      // applies.
      if (m_settings.showFavourites && m_favourites.FirstSelectedRow() >= 0) return m_favourites.OnCommand(id);
      if (m_settings.showHistory && m_history.FirstSelectedRow() >= 0) return m_history.OnCommand(id);
      return m_list.OnCommand(id);
    case kCmdPreviousFolder: {
      if (m_previousFolder.IsEmpty() || !m_previousFolder.IsExistence()) return 1;
      // A toggle whose state is the root in the tree itself, so the check mark and
      // WritePreferences look it up in the same way.
      if (HTREEITEM root = m_tree.FindItemByPath(m_previousFolder, TVI_ROOT, 0))
        m_tree.DeleteItem(root);
      else
        m_tree.AddRoot(m_previousFolder, Text(kRootTexts + 2).GetStr());
      return 1;
    }
    case kCmdImportFolder: ImportFolder(); return 1;
    case kCmdExportFolders: ExportFolders(); return 1;
    case kCmdShowTree: m_settings.showTree = !m_settings.showTree; break;
    case kCmdShowPreview:
      m_settings.showPreview = !m_settings.showPreview;
      // Choices made while the preview was hidden were not copied, so the tone is fetched now.
      if (m_settings.showPreview) DrawPreview();
      break;
    case kCmdShowFavourites:
      m_settings.showFavourites = !m_settings.showFavourites;
      // Favourites and history use the same place, so turning one on or off always turns the other
      // off.
      m_settings.showHistory = 0;
      break;
    case kCmdShowHistory:
      m_settings.showHistory = !m_settings.showHistory;
      m_settings.showFavourites = 0;
      break;
    case kCmdMenu: {
      POINT at{};
      ::GetCursorPos(&at);
      ShowContextMenu(at);
      return 1;
    }
    default: return m_list.OnCommand(id);
  }
  Layout();
  return 1;
}

// Copies a chosen tone folder into the user's tone folder under a free name. The destination is
// created with the source's icon before the contents are copied, and a cancelled dialog or a
// folder that does not open as a tone folder ends it without a change.
void PKWTonePalette::ImportFolder() {
  constexpr int kImportFolderIndex = 0;
  KxFilePath start;
  if (PKAppHost* app = pkGetAppHost()) app->GetRememberedFolder(start, kImportFolderIndex);
  char chosen[MAX_PATH] = {};
  std::snprintf(chosen, sizeof chosen, "%s", start.GetPathString().GetStr());
  if (kxwBrowseForFolder(m_hWnd, chosen, CSIDL_DESKTOP, Text(kImportTitleText).GetStr(), 1, "fif") != 1) return;
  const KxFilePath source(chosen);
  if (PKAppHost* app = pkGetAppHost()) app->SetRememberedFolder(source, kImportFolderIndex);
  KxWaitCursor wait;
  PKToneFolder from(source);
  if (!from.Open()) return;  // no tone folder: nothing to take
  KxString name;
  source.GetFileName(name);
  KxFilePath destination = KxFilePath::FreeNameIn(pkToneDataFolder(2), name.GetStr());
  if (!PKToneFolder().CreateFolder(destination, from.iconIndex)) return;
  // The palette owns the message of a failed copy; the half-made copy goes.
  try {
    KxFilePath::CopyFolderContents(destination, source);
  } catch (...) {
    // Runs before the message, so the partial folder is already gone while the user reads it. The
    // message needs the current exception and so must stay inside the handler.
    destination.Delete();
    KxWAlertCurrentException(m_hWnd);
    return;
  }
  // Refresh returns at once while the palette is hidden or shaded, so the tree's own refresh is
  // also asked for here.
  if (HTREEITEM root = m_tree.GetRootItem()) m_tree.Refresh(root);
  Refresh();
}

// Hands all selected unlocked tone folders to the shell in one copy operation, so the user picks
// the destination once. Tones, folders without an index file and locked folders are passed over.
void PKWTonePalette::ExportFolders() {
  constexpr int kExportFolderIndex = 1;
  // The shell's list of sources: each path ended by a NUL, one more NUL at the end.
  std::string sources;
  for (int row = m_list.FirstSelectedRow(); row >= 0; row = m_list.NextSelectedRow(row)) {
    PKWToneListItem* item = m_list.ItemOf(row);
    if (!item || !item->folder || item->folder->IsLocked()) continue;
    // The end slash is taken off, so that the path names the folder itself. "C:/T/A/" and
    // "C:/T/B/" become "C:/T/A", NUL, "C:/T/B", NUL, with the closing NUL added after the loop.
    std::string folder = item->folder->GetFolderPath().GetPathString().GetStr();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    sources += folder;
    sources += '\0';
  }
  // Must be tested before the closing NUL is added, after which the string is never empty.
  if (sources.empty()) return;
  sources += '\0';
  KxFilePath start;
  if (PKAppHost* app = pkGetAppHost()) app->GetRememberedFolder(start, kExportFolderIndex);
  char chosen[MAX_PATH] = {};
  std::snprintf(chosen, sizeof chosen, "%s", start.GetPathString().GetStr());
  if (kxwBrowseForFolder(m_hWnd, chosen, CSIDL_DESKTOP, Text(kExportTitleText).GetStr(), 1, nullptr) != 1) return;
  if (PKAppHost* app = pkGetAppHost()) app->SetRememberedFolder(KxFilePath(chosen), kExportFolderIndex);
  KxWaitCursor wait;
  std::string destination = chosen;
  while (destination.size() > 1 && destination.back() == '/') destination.pop_back();
  SHFILEOPSTRUCTA operation{};
  operation.hwnd = m_hWnd;
  operation.wFunc = FO_COPY;
  operation.pFrom = sources.c_str();
  operation.pTo = destination.c_str();
  // A folder of the same name there is kept: the copy takes a free name.
  operation.fFlags = FOF_NOCONFIRMMKDIR | FOF_NOCONFIRMATION | FOF_RENAMEONCOLLISION | FOF_SILENT;
  // The shell function returns 0 on success; any other value is thrown for the caller to report.
  if (int error = ::SHFileOperationA(&operation)) kxThrowError(error);
}

void PKWTonePalette::ShowContextMenu(POINT screen) {
  HMENU bar = ::LoadMenuA(pkToneUIModule(), MAKEINTRESOURCEA(kMenu));
  if (!bar) return;
  HMENU popup = ::GetSubMenu(bar, 0);
  PKWPopupMenuCmdUI ui(popup);
  // The entries get their enabled and checked state before the menu opens, from the same function
  // that serves the palette's other command displays.
  UpdateCommandUI(&ui, kCommandGroup);
  // TPM_RETURNCMD gives the chosen id back instead of posting a WM_COMMAND, and 0 when the menu is
  // dismissed. The command can therefore run after the menu has been destroyed.
  const int id = ::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, screen.y, 0,
                                  m_hWnd, nullptr);
  ::DestroyMenu(bar);
  if (id > 0) pkToneGuard([&] { RunCommand(id); });
}

// ---- Messages ----

int PKWTonePalette::OnNotify(NMHDR* header, LRESULT* result) {
  if (!header) return 0;
  const int id = static_cast<int>(header->idFrom);
  if (id == kTreeId && header->code == TVN_SELCHANGEDA) {
    pkToneGuard([&] { ShowTreeFolder(); });
  } else if (id >= kListId && id <= kHistoryId && header->code == LVN_ITEMCHANGED) {
    auto* view = reinterpret_cast<NMLISTVIEW*>(header);
    // Acts only on the change from unfocused to focused. A move from one row to another also
    // reports the row that loses the focus, and selection changes arrive here too; without the
    // test the tone would be chosen several times.
    if ((view->uChanged & LVIF_STATE) && (view->uNewState & LVIS_FOCUSED) && !(view->uOldState & LVIS_FOCUSED))
      pkToneGuard([&] { OnToneChosen(id, view->iItem); });
  } else if (id >= kListId && id <= kHistoryId && header->code == LVN_DELETEITEM) {
    OnRowDeleted(id, reinterpret_cast<NMLISTVIEW*>(header)->lParam);
  }
  *result = 0;
  return 0;
}

int PKWTonePalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  // Only the main message map belongs to this window; other map ids are left unhandled.
  if (mapId != 0) return 0;
  if (RunSelfPaintedMessage(
          message, result, [&] { return CreateChildren() ? 0 : -1; }, [&](HDC dc) { Paint(dc); }))
    return 1;
  switch (message) {
    case WM_SIZE: return RunMapEntry(result, [&] { Layout(); });
    case WM_COMMAND:
      // Lets through menu and accelerator commands, which have no control handle, and control
      // messages with code 0, such as a button click. Other control notifications go on to the
      // child below.
      if (lParam == 0 || HIWORD(wParam) == 0) {
        const int id = LOWORD(wParam);
        // The range covers the palette's own commands and those it passes on to the list.
        if (id >= 38000 && id < 39000) return RunMapEntry(result, [&] { pkToneGuard([&] { RunCommand(id); }); });
      }
      break;
    case WM_CONTEXTMENU:
      return RunMapEntry(result, [&] { ShowContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); });
    case WM_MOUSEMOVE:
      // Each caption gets every mouse message and has to test the point itself. The message then
      // still goes on to the base class.
      for (PKWPaneCaption& caption : m_captions) caption.OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case WM_MOUSELEAVE:
      for (PKWPaneCaption& caption : m_captions) caption.OnMouseLeave();
      break;
    case WM_LBUTTONDOWN:
      for (PKWPaneCaption& caption : m_captions) caption.OnClick(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case WM_NOTIFY: {
      // Comes before the notification is reflected to the child: for a deleted row, OnRowDeleted
      // reads the record, and the list may free it once it handles the message itself.
      OnNotify(reinterpret_cast<NMHDR*>(lParam), result);
      if (ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result)) return 1;
      return 1;
    }
  }
  if (ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result)) return 1;
  return PKWPaletteWindowT<PKTonePalette>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
