// A page's undo manager: the undo list (newest first), the redo list, the
// drawing tool that keeps an item open while the user draws, and the count
// and memory limits. Owns every item handed to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "KxString.h"

namespace PKTOOL {

class PKDoItem;
class PKDrawTool;
class PKPageViewBase;
struct PKEditContext;

class PKDoMng {
public:
  PKDoMng();
  ~PKDoMng();
  PKDoMng(const PKDoMng&) = delete;
  PKDoMng& operator=(const PKDoMng&) = delete;

  void SetNameById(uint32_t id);
  const KxString& GetName() const { return m_name; }
  // Oldest items are dropped beyond these (count at least 1; bytes 0: no limit).
  void SetLimits(int maxCount, size_t maxBytes);

  // Takes the item over: finishes the pending draw, clears the redo list,
  // records the item and applies the limits.
  void AddItem(PKDoItem* item, PKPageViewBase* view);
  // 1 when an item was undone (redone).
  int Undo(PKEditContext& context);
  int Redo(PKEditContext& context);
  // Lets the registered drawing tool close its item; 1 when it was done and
  // forgotten, 0 without a tool.
  int FinishPendingDraw(int force);
  // Makes a registered tool finish (forced), then registers this one.
  void SetPendingDraw(PKDrawTool* tool);
  void ClearRedo();
  void ClearAll();

  int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
  int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
  PKDoItem* GetNewestUndo() const { return m_undo.empty() ? nullptr : m_undo.front(); }
  PKDoItem* GetNewestRedo() const { return m_redo.empty() ? nullptr : m_redo.front(); }

private:
  void ApplyLimits();

  KxString m_name;
  std::deque<PKDoItem*> m_undo;  // front = newest
  std::deque<PKDoItem*> m_redo;  // front = next to redo
  PKDrawTool* m_pendingTool = nullptr;  // not owned
  int m_maxCount = 100;
  size_t m_maxBytes = 0;
};

}  // namespace PKTOOL
