/*
 * Manages the lists of colour sets and grey sets behind the palette window, along with the
 * remembered view state. ReadPreferences stores the paths of the last used sets, and
 * InitializeSets later matches them against the files it loads, so preferences must be read first.
 * The lists own their sets as raw pointers, and entry 0 of the grey list is a built-in set made in
 * the constructor. Grey set commands change the list and then refill the grid through
 * SelectGraySet. SaveSetLists writes both lists back as numbered files.
 */
#include "PKColorPalette.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKColorSet.h"
#include "PKPalettesTemplates.h"
#include "PKToolAppHost.h"
#include "PKToolButtonPictures.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace PKTOOL {

namespace fs = std::filesystem;

namespace {

bool IsSetFile(const fs::path& path) {
  std::string ext = path.extension().string();
  // tolower is undefined for negative values, so each character goes through unsigned char; .QLS
  // and .qls both match.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)std::tolower(c); });
  return ext == ".qls";
}

// The set files of a folder and its sub-folders, depth first, each folder's
// entries in name order so the lists keep their order between runs.
void ScanSetFiles(const fs::path& folder, std::vector<fs::path>& out) {
  // Errors land in ec instead of being thrown, so a folder that cannot be listed just adds no
  // files.
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  std::sort(entries.begin(), entries.end());
  for (const fs::path& entry : entries) {
    if (fs::is_directory(entry, ec))
      ScanSetFiles(entry, out);
    else if (IsSetFile(entry))
      out.push_back(entry);
  }
}

// The kernel's name (UTF-8) of a folder or file of the program (code page 936), and back.
std::string PathString(const KxFilePath& path) { return (const char*)path ? pkPathToKernel(path) : std::string(); }
KxFilePath ProgramPath(const fs::path& path) { return KxFilePath(pkPathFromKernel(path.c_str()).c_str()); }

// The numbered file name n (1-based) of a folder.
fs::path NumberedPath(const fs::path& folder, int n) {
  char name[32];
  // Three digits at least: 7 gives 007.qls, and 1000 gives 1000.qls.
  snprintf(name, sizeof name, "%03d.qls", n);
  return folder / name;
}

}  // namespace

PKColorPalette::PKColorPalette() : PKPaletteWindow(kColor) {
  auto* builtIn = new PKColorSet;
  // The grey list owns this set from here on. Index 0 must stay occupied, because SelectGraySet
  // uses it without a check.
  m_graySets.Add(builtIn);
}

PKColorPalette::~PKColorPalette() {
  pkDeleteColorSets(m_colorSets);
  pkDeleteColorSets(m_graySets);
}

KxString PKColorPalette::LoadText(uint32_t id) const {
  KxString text;
  LoadPalettesString(text, id);
  return text;
}

KxFilePath PKColorPalette::GetSetFolder(int kind) const {
  KxFilePath folder;
  pkGetToolAppHost()->GetDataFolderPath(folder, kind);
  return folder;
}

void PKColorPalette::GetPaletteSize(int& width, int& height) const {
  int extraX = 0, extraY = 0;
  if (m_hWnd) {
    RECT window{}, client{};
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    // The frame is the difference between window and client size: a window 210 wide with a client
    // area of 200 adds 10. Before the window exists the extra is 0.
    extraX = (window.right - window.left) - client.right;
    extraY = (window.bottom - window.top) - client.bottom;
  }
  width = kClientWidth + extraX;
  height = kClientHeight + extraY;
}

// ---- Preferences -------------------------------------------------------------

void PKColorPalette::OnPaletteButton(int id) {
  if (id == kMenuButtonId) ShowGraySetMenu();
  UpdateControls();
}

void PKColorPalette::ReadPreferences(KxPreferenceFile& file) {
  // Each group falls back to its defaults as a whole.
  unsigned int gray = 0;
  int viewMode = 0, pickMode = 0;
  // Values are read into locals and reach the members only if the whole group is present, so a
  // partly written group never mixes with defaults.
  if (file.GetPreferenceFile("GrayscaleValue", gray) && file.GetPreferenceFile("ViewMode", viewMode) &&
      file.GetPreferenceFile("ColorPickMode", pickMode)) {
    m_savedGray = gray;
    m_viewMode = viewMode;
    m_colorPickMode = pickMode;
  } else {
    m_savedGray = 0;
    m_viewMode = m_colorPickMode = 0;
  }
  KxString name, path;
  if (file.GetPreferenceFile("CurrentColorSetName", name) && file.GetPreferenceFile("CurrentColorSetPath", path)) {
    m_colorSetName = name;
    m_colorSetPath = KxFilePath(path.GetStr());
  } else {
    m_colorSetName = KxString();
    m_colorSetPath = KxFilePath();
  }
  if (file.GetPreferenceFile("CurrentGraySetName", name) && file.GetPreferenceFile("CurrentGraySetPath", path)) {
    m_graySetName = name;
    m_graySetPath = KxFilePath(path.GetStr());
  } else {
    m_graySetName = KxString();
    m_graySetPath = KxFilePath();
  }
  int mode = 0, index = 0;
  if (file.GetPreferenceFile("Mode", mode) && file.GetPreferenceFile("ViewModeIndex", index)) {
    m_mode = mode;
    m_viewModeIndex = index;
  } else {
    m_mode = m_viewModeIndex = 0;
  }
}

void PKColorPalette::WritePreferences(KxPreferenceFile& file) {
  file.SetPreferenceFile("GrayscaleValue", (unsigned int)m_savedGray);
  file.SetPreferenceFile("ViewMode", (unsigned int)m_viewMode);
  file.SetPreferenceFile("ColorPickMode", (unsigned int)m_colorPickMode);
  KxString name;
  KxFilePath path;
  // With no current colour set the index is -1, and both the name and the path are written as
  // empty strings.
  if (m_currentColorSet >= 0 && m_currentColorSet < m_colorSets.GetCount()) {
    name = m_colorSets[m_currentColorSet]->m_strName;
    m_colorSets[m_currentColorSet]->GetDocumentFilePath(path);
  }
  file.SetPreferenceFile("CurrentColorSetName", name.GetStr() ? name.GetStr() : "");
  file.SetPreferenceFile("CurrentColorSetPath", (const char*)path ? (const char*)path : "");
  // Cleared so that the colour set's name and path are not written for the grey set when there is
  // none.
  name = KxString();
  path = KxFilePath();
  if (PKColorSet* gray = GetCurrentGraySetObject()) {
    name = gray->m_strName;
    gray->GetDocumentFilePath(path);
  }
  file.SetPreferenceFile("CurrentGraySetName", name.GetStr() ? name.GetStr() : "");
  file.SetPreferenceFile("CurrentGraySetPath", (const char*)path ? (const char*)path : "");
  file.SetPreferenceFile("Mode", (unsigned int)m_mode);
  file.SetPreferenceFile("ViewModeIndex", (unsigned int)m_viewModeIndex);
}

// ---- Set lists ---------------------------------------------------------------

void PKColorPalette::InitializeSets(int resetColorSets, int resetGraySets) {
  struct Reset {
    int wanted, factory, user;
  } resets[] = {{resetColorSets, kFactoryColorFolder, kColorFolder}, {resetGraySets, kFactoryGrayFolder, kGrayFolder}};
  for (const Reset& r : resets) {
    if (!r.wanted) continue;
    const KxFilePath factory = GetSetFolder(r.factory), user = GetSetFolder(r.user);
    std::error_code ec;
    // The user's folder is about to be emptied, so the reset is skipped unless both paths are
    // known and the factory folder exists.
    if (PathString(factory).empty() || PathString(user).empty() || !fs::is_directory(PathString(factory), ec)) continue;
    fs::remove_all(PathString(user), ec);
    fs::copy(PathString(factory), PathString(user), fs::copy_options::recursive, ec);
  }
  SetGrayColor(m_savedGray);
  // LoadList returns -1 when the remembered set is not found, which here means no current colour
  // set.
  m_currentColorSet = LoadList(GetSetFolder(kColorFolder), m_colorFolder, m_colorSetPath);
  // Grey sets need a current entry, so a result of -1 becomes 0, the built-in set.
  m_currentGraySet = std::max(0, LoadList(GetSetFolder(kGrayFolder), m_grayFolder, m_graySetPath));
  SelectGraySet(m_currentGraySet);
}

int PKColorPalette::LoadList(const KxFilePath& folder, SetFolder& sets, const KxFilePath& remembered) {
  // sets.first is the number of built-in sets at the head of the list, and so also the index of
  // the first set read from a file. Returns the index of the remembered set or -1.
  KxTArray<PKColorSet*>& list = *sets.list;
  // The built-in sets ahead of the files stay; the rest are read again.
  while (list.GetCount() > sets.first) {
    // The list holds raw pointers, so each set is deleted before its slot is removed; working from
    // the end leaves the built-in entries in place.
    delete list[list.GetCount() - 1];
    list.RemoveAt(list.GetCount() - 1);
  }
  if (sets.first > 0) {
    list[0]->Clear();
    list[0]->m_strName = LoadText(kBuiltInNameId);
  }
  sets.unreadable.clear();
  std::vector<fs::path> files;
  if (!PathString(folder).empty()) ScanSetFiles(PathString(folder), files);
  for (const fs::path& file : files) {
    // Read into a local first, so a file that fails to open adds nothing to the list.
    PKColorSet read;
    KxFilePath path = ProgramPath(file);
    try {
      read.OnOpenDocument(path);
    } catch (const KxException&) {
      // A damaged file is skipped, never taken as the end of the folder, and
      // left on disk for the user.
      sets.unreadable.insert(file.string());
      continue;
    }
    auto* copy = new PKColorSet;
    copy->Assign(read);
    list.Add(copy);
  }
  // Both sides go through PathString, so the paths are compared in the same encoding.
  const std::string wanted = PathString(remembered);
  if (wanted.empty()) return -1;
  for (int i = sets.first; i < list.GetCount(); ++i) {
    KxFilePath path;
    if (list[i]->GetDocumentFilePath(path) && PathString(path) == wanted) return i;
  }
  return -1;
}

void PKColorPalette::SaveSetLists() {
  // Both lists are tried even if the first fails, so trouble with the colour sets does not keep
  // the grey sets from being saved. The first error is the one reported.
  KxException* first = nullptr;
  try {
    SaveList(GetSetFolder(kColorFolder), m_colorFolder);
  } catch (const KxException& e) {
    first = new KxException(e);
  }
  try {
    SaveList(GetSetFolder(kGrayFolder), m_grayFolder);
  } catch (const KxException& e) {
    if (!first) first = new KxException(e);
  }
  if (first) {
    // Copied to a local so the heap object can be deleted before the throw leaves the function.
    KxException error(*first);
    delete first;
    throw error;
  }
}

void PKColorPalette::SaveList(const KxFilePath& folderPath, SetFolder& sets) {
  const std::string folderText = PathString(folderPath);
  if (folderText.empty()) return;
  const fs::path folder(folderText);
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::vector<fs::path> old;
  // Scanned before anything is written, so the list holds just the files from earlier. Sub-folders
  // are included: a set loaded from one is rewritten as a numbered file at the top, and its old
  // file is removed below.
  ScanSetFiles(folder, old);
  // Every set goes to a temporary renamed over its numbered file; old files
  // are removed only once all sets are written, so a set is on disk at every
  // moment. Damaged files that were skipped at the start keep their names.
  std::set<std::string> written;
  KxTArray<PKColorSet*>& list = *sets.list;
  int number = 1;
  bool failed = false;
  KxException error;
  // Starts after the built-in sets, which have no numbered file.
  for (int i = sets.first; i < list.GetCount(); ++i) {
    // Numbers held by unreadable files are passed over: if 002.qls is damaged, three sets go to
    // 001, 003 and 004.
    fs::path target = NumberedPath(folder, number++);
    while (sets.unreadable.count(target.string())) target = NumberedPath(folder, number++);
    KxFilePath path = ProgramPath(target);
    try {
      list[i]->OnSaveDocument(&path);
      written.insert(target.string());
    } catch (const KxException& e) {
      // The loop goes on after a failure so the remaining sets still get written; the first error
      // is kept for the throw.
      if (!failed) error = e;
      failed = true;
    }
  }
  if (failed) throw error;  // nothing old is removed after a failed write
  // With five old files and three sets, 001 to 003 were rewritten and the other two are removed,
  // unless one is marked unreadable.
  for (const fs::path& file : old)
    if (!written.count(file.string()) && !sets.unreadable.count(file.string())) fs::remove(file, ec);
}

KxFilePath PKColorPalette::NewSetPath(int kind) const {
  const KxFilePath folder = GetSetFolder(kind);
  std::error_code ec;
  // The folder may not exist yet, and the new file is to be saved into it.
  fs::create_directories(PathString(folder), ec);
  KxFilePath path;
  path.GetSequencialFilePath(folder, 3, "qls", "");
  return path;
}

// ---- Grey sets ---------------------------------------------------------------

PKColorSet* PKColorPalette::GetCurrentGraySetObject() const {
  return m_currentGraySet >= 0 && m_currentGraySet < m_graySets.GetCount() ? m_graySets[m_currentGraySet] : nullptr;
}

int PKColorPalette::AddGrayToCurrentSet(int level, int& position) {
  PKColorSet* set = GetCurrentGraySetObject();
  // A full set returns 0 without touching position, whereas a grey already present returns 0 with
  // position set to its entry.
  if (!set || set->GetCount() >= kMaxGrayEntries) return 0;
  // level counts darkness, so 0 is white (255) and 255 is black (0).
  const uint32_t g = (uint32_t)(255 - level) & 0xFF;
  int at = set->GetCount();
  for (int i = 0; i < set->GetCount(); ++i) {
    const uint32_t low = set->GetItem(i)->color & 0xFF;
    if (low == g) {
      position = i;
      return 0;
    }
    // Entries run from light to dark, and the new grey goes before the first darker one. With 255,
    // 128 and 0 in the set, level 100 gives 155 and is inserted at index 1. If none is darker, it
    // goes at the end.
    if (low < g) {
      at = i;
      break;
    }
  }
  // The multiplication repeats the byte in all three channels: 155 is 0x9B and becomes 0x9B9B9B.
  set->InsertColor(at, g * 0x010101u);
  position = at;
  return 1;
}

void PKColorPalette::SelectGraySet(int index) {
  // A negative index empties the built-in set and makes it current. Other values are not stored
  // here: the caller sets m_currentGraySet first, and this call just refills the grid.
  if (index < 0) {
    m_currentGraySet = 0;
    m_graySets[0]->Clear();
    m_graySets[0]->m_strName = LoadText(kBuiltInNameId);
  }
  RefillGrayGrid();
}

int PKColorPalette::ShowGraySetChooser() {
  if (!m_hWnd) return 0;
  HMENU loaded = ::LoadMenuA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(kChooserMenu));
  if (!loaded) return 0;
  HMENU popup = ::GetSubMenu(loaded, 0);
  ::CheckMenuItem(popup, kCmdInitialSet, MF_BYCOMMAND | (GetCurrentGraySet() < 0 ? MF_CHECKED : MF_UNCHECKED));
  for (int i = 0; i < GetGraySets().GetCount(); ++i) {
    const char* name = GetGraySets()[i]->m_strName.GetStr();
    ::InsertMenuA(popup, i + 2, MF_BYPOSITION | MF_STRING | (i == GetCurrentGraySet() ? MF_CHECKED : 0),
                  kCmdFirstGraySet + i, name ? name : "");
  }
  RECT r{};
  if (HWND button = ::GetDlgItem(m_hWnd, kNameButtonId)) ::GetWindowRect(button, &r);
  // TPM_RETURNCMD makes the call return the chosen command instead of posting it; 0 means the menu
  // was dismissed.
  const int chosen = ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RETURNCMD, r.left, r.bottom, 0, m_hWnd, nullptr);
  ::DestroyMenu(loaded);
  if (!chosen) return 0;
  ChooseGraySet(chosen);
  return 1;
}

void PKColorPalette::ChooseGraySet(int command) {
  if (command == kCmdInitialSet) {
    SelectGraySet(-1);
    return;
  }
  const int index = command - kCmdFirstGraySet;
  // Choosing the set that is already current changes nothing, so the grid is not refilled.
  if (index < 0 || index >= m_graySets.GetCount() || index == m_currentGraySet) return;
  m_currentGraySet = index;
  SelectGraySet(index);
}

int PKColorPalette::RunSetCommand(int command) {
  switch (command) {
    case kCmdNewSet: return NewSet();
    case kCmdDuplicateSet: return DuplicateSet();
    // Renaming and deleting depend on the current set being editable; a refusal returns 0, just
    // like a cancelled dialog.
    case kCmdRenameSet: return CanEditCurrentGraySet() ? RenameSet() : 0;
    case kCmdDeleteSet: return CanEditCurrentGraySet() ? DeleteSet() : 0;
    case kCmdImportSet: return ImportSet();
    case kCmdExportSet: return ExportSet();
    default: return 0;
  }
}

void PKColorPalette::AppendAndSelect(PKColorSet* set) {
  // The list takes ownership of the set, so the caller must pass one from new and not delete it.
  m_graySets.Add(set);
  m_currentGraySet = m_graySets.GetCount() - 1;
  SelectGraySet(m_currentGraySet);
}

int PKColorPalette::SaveAsNewSet(const PKColorSet* source, const KxString& name) {
  try {
    PKColorSet set;
    if (source) set.Assign(*source);
    set.m_strName = name;
    KxFilePath path = NewSetPath(kGrayFolder);
    // Saved before it joins the list, so a failed write reports the error and leaves both the list
    // and the selection as they were.
    set.OnSaveDocument(&path);
    auto* copy = new PKColorSet;
    copy->Assign(set);
    AppendAndSelect(copy);
  } catch (const KxException& e) {
    ReportError(e);
    return 0;
  }
  return 1;
}

int PKColorPalette::NewSet() {
  KxString name;
  if (!AskSetName(kNewTitleId, LoadText(kGrayNameId), name)) return 0;
  return SaveAsNewSet(nullptr, name);
}

int PKColorPalette::DuplicateSet() {
  PKColorSet* current = GetCurrentGraySetObject();
  KxString name;
  if (!current || !AskSetName(kDuplicateTitleId, LoadText(kGrayNameId), name)) return 0;
  return SaveAsNewSet(current, name);
}

int PKColorPalette::RenameSet() {
  PKColorSet* current = GetCurrentGraySetObject();
  KxString name;
  if (!current || !AskSetName(kRenameTitleId, current->m_strName, name)) return 0;
  // The new name is changed in memory only; it reaches the disk when SaveSetLists writes the list.
  current->m_strName = name;
  return 1;
}

int PKColorPalette::DeleteSet() {
  PKColorSet* current = GetCurrentGraySetObject();
  if (!current || !ConfirmDeleteSet(current->m_strName)) return 0;
  KxFilePath path;
  std::error_code ec;
  // The path is taken from the set while it still exists; the list entry is dealt with after its
  // file.
  if (current->GetDocumentFilePath(path) && !PathString(path).empty()) fs::remove(PathString(path), ec);
  if (m_currentGraySet == 0) {
    // The built-in set stays first: deleting it only empties it.
    SelectGraySet(-1);
    return 1;
  }
  delete current;
  m_graySets.RemoveAt(m_currentGraySet);
  // The selection moves to the set before: deleting 3 selects 2, and deleting 1 selects the
  // built-in set at 0.
  m_currentGraySet = std::max(0, m_currentGraySet - 1);
  SelectGraySet(m_currentGraySet);
  return 1;
}

int PKColorPalette::ImportSet() {
  KxFilePath source;
  if (!AskImportPath(source)) return 0;
  try {
    PKColorSet read;
    read.OnOpenDocument(source);
    // The imported set is saved under a new name in the grey folder, so the user's source file is
    // not the one written.
    KxFilePath path = NewSetPath(kGrayFolder);
    read.OnSaveDocument(&path);
    auto* copy = new PKColorSet;
    copy->Assign(read);
    AppendAndSelect(copy);
  } catch (const KxException& e) {
    ReportError(e);
    return 0;
  }
  return 1;
}

int PKColorPalette::ExportSet() {
  PKColorSet* current = GetCurrentGraySetObject();
  if (!current) return 0;
  // Saving works on a copy, so whatever it changes in the document, the set in the list is left
  // alone.
  PKColorSet copy;
  copy.Assign(*current);
  KxString proposed(copy.m_strName);
  proposed += ".qls";
  KxFilePath path;
  if (!AskExportPath(proposed, path)) return 0;
  try {
    copy.OnSaveDocument(&path);
  } catch (const KxException& e) {
    ReportError(e);
    return 0;
  }
  return 1;
}

// ---- Colour sets and the grey level ---------------------------------------------

void PKColorPalette::SetCurrentColorSet(int index) {
  // An index out of range becomes -1, the value that stands for no current colour set.
  m_currentColorSet = index >= 0 && index < m_colorSets.GetCount() ? index : -1;
  UpdateControls();
}

double PKColorPalette::GetGrayLevel() {
  const uint32_t c = GetGrayColor();
  const float sum = (float)((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF));
  // The channels are averaged and scaled to 0 to 1: 0x808080 sums to 384, averages 128 and gives
  // about 0.502, while white gives about 1. Here higher means lighter, the reverse of the level in
  // AddGrayToCurrentSet.
  return (double)(sum * 0.33333334f) * (1.0 / 255.0);
}

}  // namespace PKTOOL
