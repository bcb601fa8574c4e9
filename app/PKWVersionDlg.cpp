/*
 * Fills a version dialog with the program's name and version, the system's name and two component
 * lists, and exports the same facts as text. OnInitDialog puts texts into the controls and sets up
 * the list columns before FillComponentLists gathers the files, sorts them and turns them into
 * rows. Those rows are kept as members, because both the list controls and the later export take
 * their component data from them. The export reads its other dialog texts back from the controls,
 * so it needs the window to be open and initialised. A failure during an export started by the
 * button surfaces as an alert from ProcessWindowMessage.
 */
#include "PKWVersionDlg.h"

#include <memory>

#include "KxFile.h"
#include "KxString.h"
#include "KxVirtualMemory.h"
#include "KxWFileDialog.h"
#include "PKApp.h"
#include "PKAppPreferences.h"
#include "PKCaughtException.h"
#include "PKDialogReflect.h"
#include "PKWApp.h"
#include "kxCommitTempFile.h"
#include "kxwSystemServices.h"
#include "win32/commctrl.h"
#include "win32/shell.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr int kProgramIcon = 107;
constexpr unsigned kTextFilter = 506;
constexpr unsigned kMemoryAuto = 614, kSystemCache = 612;

// The position in kColumns is also the list's subitem number, so a change of order here must be
// matched in AddComponentRow.
struct Column {
  const char* title;
  int width;
};
constexpr Column kColumns[] = {{"Component", 140}, {"Version", 80}, {"Date", 110}, {"Size", 50}};

std::string ProgramPath() {
  // Zeroed first, so that a failed call yields an empty string and not stray bytes.
  char path[4096] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

std::string Text(unsigned id) {
  KxString text;
  text.LoadStringA(id, 0, pkAppModule());
  return text.GetStr();
}

std::string ByteText(uint64_t bytes) {
  KxString text;
  return text.ByteToString(static_cast<int64_t>(bytes));
}

}  // namespace

PKWVersionDlg::PKWVersionDlg() = default;

PKWVersionDlg::~PKWVersionDlg() = default;

// The template is loaded at the first call and shared by all later dialogs. A failed load drops
// the half-filled object and answers null, so the next call tries again.
const PkDialogTemplate* PKWVersionDlg::GetTemplate() {
  static std::unique_ptr<PkDialogTemplate> tpl;
  if (!tpl) {
    tpl = std::make_unique<PkDialogTemplate>();
    if (!pkLoadDialogTemplate(pkAppModule(), kTemplateId, *tpl)) tpl.reset();
  }
  return tpl.get();
}

// Maps the version numbers to a name, the older family first. For example platform NT, 5.1, with
// an extended record, a workstation type and no personal suite bit passes every earlier test and
// ends as "Windows XP Professional".
std::string PKWVersionDlg::SystemName(const SystemVersion& v) {
  if (v.platform == VER_PLATFORM_WIN32_WINDOWS) {
    if (v.minor == 10) {
      // On this family the high word repeats the major and minor version, so it is masked off:
      // 0x040A07CE leaves 0x07CE, which is 1998.
      const uint32_t build = v.build & 0xFFFF;
      if (build == 1998) return "Windows 98";
      if (build == 2222) return "Windows 98 SE";
      return "";
    }
    return v.minor == 90 ? "Windows Me" : "";
  }
  if (v.platform != VER_PLATFORM_WIN32_NT || v.major != 5) return "";
  // Without the extended record the product counts as a workstation.
  const int workstation = !v.extended || v.productType == VER_NT_WORKSTATION;
  const int server = v.extended && v.productType == VER_NT_SERVER;
  // A product type that is neither of the two, such as a domain controller, gets no name.
  if (!workstation && !server) return "";
  if (v.minor == 0) return workstation ? "Windows 2000 Professional" : "Windows 2000 Server";
  // Tested before the server and suite cases, so the tablet flag wins over both.
  if (v.tabletPc) return "Windows XP Tablet PC Edition";
  if (server) return "Windows XP";
  // The suite mask is part of the extended record only.
  return v.extended && (v.suiteMask & VER_SUITE_PERSONAL) ? "Windows XP Home Edition" : "Windows XP Professional";
}

int PKWVersionDlg::OnInitDialog() {
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof info;
  SystemVersion version;
  version.extended = 1;
  // The size field tells the system which record is wanted. The longer one is asked for first, and
  // a refusal leads to a second try with the shorter one.
  if (!::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) {
    info = OSVERSIONINFOEXA{};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    ::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info));
    version.extended = 0;
  }
  version.platform = info.dwPlatformId;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.build = info.dwBuildNumber;
  // After the fallback these fields were not answered, so the defaults of SystemVersion stay.
  if (version.extended) {
    version.productType = info.wProductType;
    version.suiteMask = info.wSuiteMask;
  }
  version.tabletPc = ::GetSystemMetrics(SM_TABLETPC) != 0;

  if (HICON icon = ::LoadIconA(pkAppModule(), MAKEINTRESOURCEA(kProgramIcon)))
    ::SendDlgItemMessageA(m_hWnd, kIconId, STM_SETICON, (WPARAM)icon, 0);
  const KxFilePath program(ProgramPath().c_str());
  KxString name, productVersion;
  program.GetFileName(name);
  program.GetVersionInfo(productVersion, "ProductVersion");
  ::SetDlgItemTextA(m_hWnd, kNameId, name.GetStr());
  ::SetDlgItemTextA(m_hWnd, kVersionId, productVersion.GetStr());
  ::SetDlgItemTextA(m_hWnd, kSystemId, SystemName(version).c_str());
  ::SetDlgItemTextA(m_hWnd, kServicePackId, version.extended ? info.szCSDVersion : "");

  m_libraries.Attach(::GetDlgItem(m_hWnd, kLibrariesId));
  m_plugIns.Attach(::GetDlgItem(m_hWnd, kPlugInsId));
  // The columns must exist before rows are added, since the version, date and size texts go into
  // columns 1 to 3.
  for (HWND list : {m_libraries.GetHandle(), m_plugIns.GetHandle()}) {
    if (!list) continue;
    for (int i = 0; i < 4; ++i) {
      LVCOLUMNA column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.pszText = const_cast<char*>(kColumns[i].title);
      column.cx = kColumns[i].width;
      ::SendMessageA(list, LVM_INSERTCOLUMNA, (WPARAM)i, (LPARAM)&column);
    }
  }
  FillComponentLists();
  ::AnimateWindow(m_hWnd, 200, AW_CENTER);
  return 1;
}

// Can be called again at any time: files and rows are rebuilt from nothing. Without a window the
// rows are still made and just not shown.
void PKWVersionDlg::FillComponentLists() {
  m_libraryFiles.clear();
  m_plugInFiles.clear();
  PKVersionReport::ListLoadedLibraries(m_libraryFiles);
  // The own program's file is not a component.
  const std::string program = ProgramPath();
  // The index stands still after an erase because the next element moves into the gap. With A,
  // program, B the erase at 1 brings B to 1, where it is tested next.
  for (size_t i = 0; i < m_libraryFiles.size();)
    if (m_libraryFiles[i] == program.c_str())
      m_libraryFiles.erase(m_libraryFiles.begin() + static_cast<long>(i));
    else
      ++i;
  // The four-plane view library is listed whether it is loaded or not.
  KxFilePath fourPlane;
  KxFilePath(program.c_str()).GetFolderPath(fourPlane);
  fourPlane += "pkw3DRX4.so";
  m_libraryFiles.push_back(fourPlane);
  PKVersionReport::SortComponents(m_libraryFiles);
  // The file-format plug-ins, then the filter plug-ins the program found at start-up.
  if (PKWApp* app = pkGetApp()) {
    PKFPIManager& formats = app->GetFPIManager();
    for (int i = 0; i < formats.CountModules(0); ++i) m_plugInFiles.push_back(formats.GetModule(i, 0)->GetPath());
    ::PKLPIManager& filters = app->GetLPIManager();
    for (int i = 0; i < filters.GetModuleCount(); ++i) m_plugInFiles.push_back(filters.FindModule(i, 0)->GetPath());
  }
  PKVersionReport::SortComponents(m_plugInFiles);

  // Rows are made after sorting, so row i describes file i of its list.
  m_libraryRows.clear();
  m_plugInRows.clear();
  for (const KxFilePath& f : m_libraryFiles) m_libraryRows.push_back(PKVersionReport::MakeRow(f));
  for (const KxFilePath& f : m_plugInFiles) m_plugInRows.push_back(PKVersionReport::MakeRow(f));
  AddComponentRow(kLibrariesId, m_libraryRows);
  AddComponentRow(kPlugInsId, m_plugInRows);
}

// Replaces the whole content of one list, so a refill leaves no old rows behind.
void PKWVersionDlg::AddComponentRow(int listId, const std::vector<PKVersionReport::Row>& rows) {
  HWND list = m_hWnd ? ::GetDlgItem(m_hWnd, listId) : nullptr;
  if (!list) return;
  ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  KxWListViewCtrl view(list);
  // The item has to be inserted with its name before the other three texts can be set on it.
  for (size_t i = 0; i < rows.size(); ++i) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<char*>(rows[i].name.GetStr());
    ::SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
    view.SetItemText(static_cast<int>(i), 1, rows[i].version.GetStr());
    view.SetItemText(static_cast<int>(i), 2, rows[i].date.GetStr());
    view.SetItemText(static_cast<int>(i), 3, rows[i].size.GetStr());
  }
}

// Gives at most 1023 characters, and an empty string without a window.
std::string PKWVersionDlg::ControlText(int id) const {
  char text[1024] = {};
  if (m_hWnd) ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
  return text;
}

PKVersionReport::Header PKWVersionDlg::MakeHeader() const {
  PKVersionReport::Header h;
  h.programName = ControlText(kNameId).c_str();
  h.productVersion = ControlText(kVersionId).c_str();
  h.system = ControlText(kSystemId).c_str();
  h.systemVersion = ControlText(kServicePackId).c_str();
  // Stands in when there is no application object. It must live as long as prefs, which may refer
  // to it.
  const PKAppPreferences defaults;
  PKWApp* app = pkGetApp();
  const PKAppPreferences& prefs = app ? app->GetPreferences() : defaults;
  if (prefs.MemoryFolderSetting) {
    h.memoryFolder = static_cast<const char*>(prefs.MemoryFolderPath);
  } else {
    h.memoryFolder = Text(kSystemCache).c_str();
  }
  // A fixed share is written as its percentage, for example 50 becomes "50 %"; otherwise the text
  // for automatic allocation is used.
  if (prefs.MemoryAllocateProcess) {
    h.allocation = (std::to_string(prefs.MemoryAllocatePercent) + " %").c_str();
  } else {
    h.allocation = Text(kMemoryAuto).c_str();
  }
  MEMORYSTATUSEX status{};
  // The structure's size has to be filled in before the call, as Win32 expects.
  status.dwLength = sizeof status;
  kxwGlobalMemoryStatus(&status);
  h.physicalMemory = ByteText(status.ullTotalPhys).c_str();
  h.allocatedMemory = ByteText(kxGetAllocateMemorySize(prefs.MemoryAllocateProcess ? 1 : 0,
                                                       static_cast<int>(prefs.MemoryAllocatePercent)))
                          .c_str();
  return h;
}

void PKWVersionDlg::ExportTo(const KxFilePath& path) {
  // The text is complete before the save begins, so a failure while building it does not touch the
  // target file.
  const std::string text = PKVersionReport::ExportText(MakeHeader(), m_libraryRows, m_plugInRows);
  kxSaveFile(path, "kxd", [&](const KxFilePath& temp) {
    KxFile file;
    file.Open(temp, KxFile::kWrite, 0, 5, 0x80);  // the temporary file exists: truncate it
    if (!text.empty()) file.Write(text.data(), static_cast<uint32_t>(text.size()));
    file.Close();
  });
}

// Proposes the dialog's caption as the file name in the user's documents folder: the caption
// "Version" gives "Version.txt" there. Exceptions from the writing pass through to the caller.
int PKWVersionDlg::Export() {
  char caption[256] = {};
  ::GetWindowTextA(m_hWnd, caption, sizeof caption);
  char documents[4096] = {};
  ::SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, documents);
  const std::string proposal = std::string(documents) + "/" + caption + ".txt";
  KxWFileDialog dialog(0, kTextFilter, OFN_EXPLORER | OFN_HIDEREADONLY, proposal.c_str(), 0, m_hWnd);
  if (dialog.DoModal() != 1) return 0;
  KxFilePath path;
  dialog.GetPathAt(path, 0);
  ExportTo(path);
  return 1;
}

// Answers 1 for the export click, leaves messages of other maps unhandled with 0, and passes the
// rest on for reflection to the controls.
int PKWVersionDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                        DWORD mapId) {
  if (mapId) return 0;
  // The low word is the control and the high word its notification, so other notifications of the
  // same button fall through.
  if (message == WM_COMMAND && LOWORD(wParam) == kExportId && HIWORD(wParam) == BN_CLICKED) {
    // Caught here so that no exception travels out through the window procedure; the dialog stays
    // open after the alert.
    try {
      Export();
    } catch (...) {
      pkAlertCaughtException(m_hWnd);
    }
    return 1;
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
