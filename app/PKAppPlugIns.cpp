// Start-up of the file-format plug-ins.
#include <algorithm>
#include <string>

#include "KxAlert.h"
#include "KxException.h"
#include "PKApp.h"
#include "PKFPIResult.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kAlertNoPlugIns = 0x800000C9u;  // "No plug-ins were found ..."
constexpr uint32_t kAlertRefusedPlugIns = 0x820000CAu;  // "These plug-ins were not loaded ...\n%s"
constexpr size_t kInsertRoom = 255;  // bytes an alert's text keeps

}  // namespace

// Paths already in m_toldRefusedPlugIns are skipped and new ones are added to it, so loading the
// same folder again brings no second alert for the same plug-in. With nothing new to tell, the
// method returns without an alert.
void PKApp::TellRefusedPlugIns(const std::vector<KxFilePath>& refused, const KxFilePath& folder) {
  // Named from the plug-in folder on ("PlugIn/File/x.qsl"), as many as the
  // message holds; "..." stands for the rest.
  KxFilePath install;
  // The prefix to cut is the folder above the plug-in folder, which leaves the plug-in folder's
  // own name at the front of a shortened path. A path outside that prefix is shown in full.
  folder.GetFolderPath(install);
  std::string prefix = static_cast<const char*>(install);
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::vector<std::string> names;
  for (const KxFilePath& path : refused) {
    if (std::find(m_toldRefusedPlugIns.begin(), m_toldRefusedPlugIns.end(), path) != m_toldRefusedPlugIns.end())
      continue;
    m_toldRefusedPlugIns.push_back(path);
    std::string name = static_cast<const char*>(path);
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    names.push_back(name);
  }
  if (names.empty()) return;
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) {
    // Four bytes are kept back for a line break and three dots. A list of 200 bytes still takes a
    // name of 50, since 251 is not above 251, but not one of 51.
    if (list.size() + name.size() + 1 > kInsertRoom - 4) {
      list += "\n...";
      break;
    }
    if (!list.empty()) list += '\n';
    list += name;
  }
  KxAlert alert;
  alert.SetAlertID(kAlertRefusedPlugIns, 0, list.c_str());
  alert.doAlert(GetMainWindow());
}

void PKApp::LoadPlugIns() {
  KxFilePath folder;
  GetPlugInFolder(&folder);
  LoadPlugIns(folder);
}

void PKApp::LoadPlugIns(const KxFilePath& folder) {
  m_fpiManager.DeleteAllModules();
  try {
    const bool found = m_fpiManager.Scan(folder);
    // Told before the throw below, so that when the scan finds nothing the user still learns which
    // files were refused.
    TellRefusedPlugIns(m_fpiManager.GetRefused(), folder);
    if (!found) kxThrowError(kPKFPINoPlugIn, kAlertNoPlugIns);
    const int common = m_fpiManager.FindModuleByName("COMMON");
    if (common >= 0) m_fpiManager.RemoveModule(common, 0);
  } catch (KxException& e) {
    e.doAlert(GetMainWindow());
  }
}

}  // namespace PKTOOL
