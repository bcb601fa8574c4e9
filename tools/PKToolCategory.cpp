/*
 * Edits an ordered list of borrowed tool pointers; taking a tool out of the list never deletes it.
 */
#include "PKToolCategory.h"

namespace PKTOOL {

PKToolCategory::~PKToolCategory() = default;

void PKToolCategory::Reset() {
  m_tools.RemoveAll();
  m_current = 0;
  m_hasSettings = 0;
}

void PKToolCategory::AddTool(PKTool* tool) { m_tools.Add(tool); }

void PKToolCategory::AppendTools(const KxTArray<PKTool*>& tools) {
  for (PKTool* tool : tools) m_tools.Add(tool);
}

// The current index and the settings flag stay as they were; of the list operations only Reset
// clears them.
void PKToolCategory::AssignTools(const KxTArray<PKTool*>& tools) {
  m_tools.RemoveAll();
  AppendTools(tools);
}

PKTool* PKToolCategory::GetToolAt(int index) const {
  return index >= 0 && index < m_tools.GetCount() ? m_tools[index] : nullptr;
}

PKTool* PKToolCategory::RemoveAt(int index) {
  PKTool* tool = GetToolAt(index);
  m_tools.RemoveAt(index);
  return tool;
}

}  // namespace PKTOOL
