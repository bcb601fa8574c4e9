/*
 * Passes each question on to the tool-kind table, the tool manager or the application host and
 * keeps no state beyond the manager pointer.
 */
#include "PKToolKindService.h"

#include "PKToolAppHost.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"

namespace PKTOOL {

int PKToolKindService::GetToolKindName(char* out, int32_t kind) const { return PKTOOL::GetToolKindName(out, kind); }

int32_t PKToolKindService::FindToolKindByName(const char* name) const { return PKTOOL::FindToolKindByName(name); }

// Without a manager no kind is available.
bool PKToolKindService::IsToolAvailable(int32_t kind) const { return m_manager && m_manager->FindTool(kind); }

bool PKToolKindService::IsColorEnabled(int32_t colorKind) const {
  uint32_t color = 0;
  int selected = 0, available = 0;
  pkGetToolAppHost()->GetColorChoice(colorKind, color, selected, available);
  return available != 0;
}

}  // namespace PKTOOL
