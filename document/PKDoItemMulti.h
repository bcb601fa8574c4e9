// The undo items of one user action bundled into one history entry: undone
// newest child first, redone in the order they were added. Owns its children;
// a child belongs to one group and to no manager list of its own.
#pragma once

#include <vector>

#include "PKDoItem.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKDoItemMulti : public PKDoItem {
public:
  PKDoItemMulti() : PKDoItem(kKindMulti) {}
  ~PKDoItemMulti() override;

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  int RefersToFile(const KxFilePath& path) const override;
  void RenameFile(const KxFilePath& oldPath, const KxFilePath& newPath) override;
  void SetManager(PKUndoManager* manager) override;
  int IsSameChange(const PKDoItem& other) const override;
  // The kind its children share (a nested group counts with its own), 0 for
  // a mixed or empty group.
  int GetKind() const override;
  // The sum of the children's memory, so that the memory limit sees what a
  // group really holds.
  uint64_t GetUsedMemory(int residentOnly) const override;
  virtual int ChildRefersToLayer(int layerId) const;

  // The group owns the child from then on (also when appending fails: it is
  // then deleted and the failure passes on).
  void AddChild(PKDoItem* child);
  // Hands the child back to the caller; nothing when it is not a child.
  void RemoveChild(PKDoItem* child);
  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  int HasChildren() const { return !m_children.empty(); }
  PKDoItem* GetChild(int index) const;
  // The first direct child of the kind that matches: ruler and guide items
  // by their layer id, the manipulator item always, other kinds never.
  PKDoItem* FindChild(int kind, int layerId) const;

  void SetKeepSelectionStatus(int on) { m_keepSelectionStatus = on; }
  void SetNotifyFirstChildLayer(int on) { m_notifyFirstChildLayer = on; }

private:
  int Run(PKEditContext* context, int redo);

  std::vector<PKDoItem*> m_children;  // owned, oldest first
  int m_keepSelectionStatus = 0;
  int m_notifyFirstChildLayer = 0;
};

}  // namespace PKTOOL
