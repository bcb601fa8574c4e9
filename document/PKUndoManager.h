// What the page document and the code that edits a page see of the page's
// undo manager: hand over finished changes, take them back and forward, let a
// drawing tool keep its change open, and read the two lists for the history.
// The manager itself lives with the commands (PKDoMng); a page gets its one
// from the factory wired in the services registry (PKServices), and keeps no
// history when none is wired.
#pragma once

#include <memory>

class KxString;

namespace PKTOOL {

class PKDoItem;
class PKPendingDrawTool;
class PKLayer;
class PKPageViewBase;
struct PKEditContext;

class PKUndoManager {
public:
  virtual ~PKUndoManager();

  // Takes the item over (the caller must not touch it afterwards), also when
  // recording it fails: the failure passes on after the item was deleted and
  // both lists are as they were.
  virtual void AddItem(PKDoItem* item, PKPageViewBase* view) = 0;
  // 0 when there was nothing to undo (redo), else the item's answer.
  virtual int Undo(PKEditContext* context) = 0;
  virtual int Redo(PKEditContext* context) = 0;
  // Jumps to the state right after target (null: before every kept change);
  // 1 when target was found or is null.
  virtual int UndoTo(PKEditContext* context, PKDoItem* target) = 0;
  virtual int FinishPendingDraw(int force) = 0;
  virtual void SetPendingDraw(PKPendingDrawTool* tool) = 0;
  virtual void ClearRedo() = 0;
  // Deletes every item of both lists.
  virtual void ClearAll() = 0;
  // While a history jump runs, items put off rebuilding a layer through this.
  virtual int AddLayerToRefresh(PKLayer* layer) = 0;
  virtual int IsBusy() const = 0;

  // The name of the state before the oldest kept change.
  virtual void GetLastName(KxString& out) const = 0;
  virtual void SetLastName(const KxString& name) = 0;
  // Index 0 is the newest change (undo) or the most recently undone (redo).
  virtual int GetUndoCount() const = 0;
  virtual int GetRedoCount() const = 0;
  virtual PKDoItem* GetUndoItem(int index) const = 0;
  virtual PKDoItem* GetRedoItem(int index) const = 0;
};

// Makes the undo manager of each new page.
class PKUndoManagerFactory {
public:
  virtual ~PKUndoManagerFactory();
  virtual std::unique_ptr<PKUndoManager> CreateUndoManager() = 0;
};

// A new manager from the registry's factory; null when none is wired.
std::unique_ptr<PKUndoManager> pkCreateUndoManager();

}  // namespace PKTOOL
