#include "PKAppColorHost.h"

#include "PKAppColorSet.h"
#include "PKColorSet.h"
#include "PKWColorSettingsDlg.h"
#include "win32/user.h"

namespace PKTOOL {

PKAppColorHost::~PKAppColorHost() { pkDeleteColorSets(m_sets); }

uint32_t PKAppColorHost::GetCurrentColor() { return m_colors ? m_colors->GetCurrentColor() : 0; }

int PKAppColorHost::GetCurrentIndex() { return m_colors ? m_colors->GetCurrentIndex() : 0; }

PKWToolColorState PKAppColorHost::GetToolColorState() { return PKWToolColorState(); }

int PKAppColorHost::RunColorSettingsDialog(HWND owner, uint32_t* color) {
  if (!color) return IDCANCEL;
  PKWColorSettingsDlg dialog(&m_sets, m_currentSet, *color, this);
  const int result = static_cast<int>(dialog.DoModal(owner));
  if (result == IDOK) *color = dialog.m_dwColor;
  return result;
}

}  // namespace PKTOOL
