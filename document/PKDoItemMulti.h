// A group of undo items that undo and redo as one: children are undone
// newest first and redone in the order they were added. Owns its children.
#pragma once

#include "KxTArray.h"
#include "PKDoItem.h"

namespace PKTOOL {

class PKDoItemMulti : public PKDoItem {
public:
  static constexpr int32_t kKind = 1;
  PKDoItemMulti() : PKDoItem(kKind) {}
  ~PKDoItemMulti() override;

  void AddChild(PKDoItem* item);  // takes ownership
  int GetChildCount() const { return m_children.GetCount(); }
  PKDoItem* GetChild(int index) const { return m_children[index]; }
  int Undo(PKEditContext& context) override;
  int Redo(PKEditContext& context) override;
  size_t GetMemorySize() const override;

private:
  KxTArray<PKDoItem*> m_children;
};

}  // namespace PKTOOL
