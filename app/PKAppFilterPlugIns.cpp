// Start-up of the filter plug-ins and their items in the Filter menu.
#include "KxMenu.h"
#include "PKApp.h"
#include "win32/user_menu.h"

namespace PKTOOL {

namespace {

constexpr unsigned kFilterMenuId = 581;  // the Filter menu's resource

}  // namespace

void PKApp::LoadFilterPlugIns() {
  KxFilePath folder;
  GetPlugInFolder(&folder);
  LoadFilterPlugIns(folder);
}

void PKApp::LoadFilterPlugIns(const KxFilePath& folder) {
  // The plug-ins and the built-in filters ask the application for their data
  // folder (kFilterDataFolder) when they need it.
  m_lpiManager.DeleteAllModules();
  // A program without filter plug-ins is complete; the answer is not needed.
  m_lpiManager.Scan(folder);
  TellRefusedPlugIns(m_lpiManager.GetRefused(), folder);
}

PKLPIModule* PKApp::FindPlugInModule(int32_t kindWord) const { return m_lpiManager.FindModule(kindWord, 2); }

void PKApp::BuildFilterMenu(HMENU filterMenu) {
  if (!filterMenu) return;
  if (m_filterMenuOwnItems < 0) {
    // The plug-in items follow the menu's own items, as many as its resource holds.
    KxMenu resource;
    resource.LoadMenuA(kFilterMenuId, 1, pkAppModule());
    HMENU popup = resource.IsValid() ? ::GetSubMenu(resource, 0) : nullptr;
    m_filterMenuOwnItems = popup ? ::GetMenuItemCount(popup) : 0;
  }
  m_lpiManager.BuildFilterMenu(filterMenu, m_bEnabled ? 0 : 1, m_filterMenuOwnItems);
}

}  // namespace PKTOOL
