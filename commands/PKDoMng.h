// A page's undo manager: the undo list (newest first), the redo list (most
// recently undone first), the drawing tool whose change is still open, and
// the bounds of the undo list: the preference's count and a fixed memory
// budget. Owns every item in its lists. User-interface thread only.
#pragma once

#include <vector>

#include "KxString.h"
#include "PKUndoManager.h"

namespace PKTOOL {

class PKPageDocument;

class PKDoMng : public PKUndoManager {
public:
  PKDoMng();
  ~PKDoMng() override;
  PKDoMng(const PKDoMng&) = delete;
  PKDoMng& operator=(const PKDoMng&) = delete;

  // Either the item is recorded, or the failure passes on with the item
  // deleted and both lists as they were.
  void AddItem(PKDoItem* item, PKPageViewBase* view) override;
  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  int UndoTo(PKEditContext* context, PKDoItem* target) override;
  int FinishPendingDraw(int force) override;
  void SetPendingDraw(PKPendingDrawTool* tool) override;
  void ClearRedo() override;
  void ClearAll() override;
  int AddLayerToRefresh(PKLayer* layer) override;
  int IsBusy() const override { return m_busy; }

  void GetLastName(KxString& out) const override { out = m_lastName; }
  void SetLastName(const KxString& name) override { m_lastName = name; }
  int GetUndoCount() const override { return static_cast<int>(m_undo.size()); }
  int GetRedoCount() const override { return static_cast<int>(m_redo.size()); }
  PKDoItem* GetUndoItem(int index) const override;
  PKDoItem* GetRedoItem(int index) const override;

  // Deletes every undo item, newest first; the oldest one's name becomes the
  // last name.
  void ClearUndo();

private:
  // One step of Undo (Redo) without the palette refresh; 0 when the list is empty.
  int StepUndo(PKEditContext* context);
  int StepRedo(PKEditContext* context);
  // Rebuilds the layers the items put off during a jump; ends the busy state.
  void EndJump(PKEditContext* context);

  PKPendingDrawTool* m_pendingTool = nullptr;  // not owned
  std::vector<PKDoItem*> m_undo;        // owned; index 0 is the newest change
  std::vector<PKDoItem*> m_redo;        // owned; index 0 is the most recently undone
  KxString m_lastName;
  int m_busy = 0;
  std::vector<int> m_refresh;  // layer ids to rebuild at the end of a jump
};

// The factory the start-up wiring puts in the services registry.
class PKDoMngFactory : public PKUndoManagerFactory {
public:
  std::unique_ptr<PKUndoManager> CreateUndoManager() override;
};

}  // namespace PKTOOL
