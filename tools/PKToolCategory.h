// The tools behind one button of a tool palette: the list (not owning the
// tools), the index of the tool the button shows, and whether the tools are
// the tool settings of one kind.
#pragma once

#include <cstdint>

#include "KxTArray.h"

namespace PKTOOL {

class PKTool;

class PKToolCategory {
public:
  PKToolCategory() = default;
  virtual ~PKToolCategory();

  // Empties the list; index and flag back to 0.
  void Reset();
  void AddTool(PKTool* tool);
  void AppendTools(const KxTArray<PKTool*>& tools);
  // Empties the list, then appends.
  void AssignTools(const KxTArray<PKTool*>& tools);
  int GetCount() const { return m_tools.GetCount(); }
  // Null outside 0..count-1.
  PKTool* GetToolAt(int index) const;
  PKTool* GetCurrentTool() const { return GetToolAt(m_current); }
  int GetCurrentIndex() const { return m_current; }
  void SetCurrentIndex(int index) { m_current = index; }
  void SetHasSettings(int flag) { m_hasSettings = flag; }
  int HasSettings() const { return m_hasSettings; }
  // Takes the tool out of the list (later tools move up) and answers it; null
  // for an index outside the list.
  PKTool* RemoveAt(int index);

private:
  KxTArray<PKTool*> m_tools;
  int32_t m_current = 0;
  int32_t m_hasSettings = 0;
};

}  // namespace PKTOOL
