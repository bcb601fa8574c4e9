// Start-up of the file-format plug-ins.
#include "KxAlert.h"
#include "KxException.h"
#include "PKApp.h"
#include "PKFPIResult.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kAlertNoPlugIns = 0x800000C9u;  // "No plug-ins were found ..."

}  // namespace

void PKApp::LoadPlugIns() {
  KxFilePath folder;
  GetPlugInFolder(&folder);
  LoadPlugIns(folder);
}

void PKApp::LoadPlugIns(const KxFilePath& folder) {
  m_fpiManager.DeleteAllModules();
  try {
    if (!m_fpiManager.Scan(folder)) kxThrowError(kPKFPINoPlugIn, kAlertNoPlugIns);
    const int common = m_fpiManager.FindModuleByName("COMMON");
    if (common >= 0) m_fpiManager.RemoveModule(common, 0);
  } catch (KxException& e) {
    e.doAlert(GetMainWindow());
  }
}

}  // namespace PKTOOL
