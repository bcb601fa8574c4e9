// Undo item of a selection change (kind 4): copies of the page's selection
// before and after, and the rectangle the change touched. Between SaveBefore
// and SaveAfter the item is the selection's undo hook: every operation of the
// selection reports the rectangle it is about to change.
#pragma once

#include <memory>

#include "KxRect.h"
#include "PKDoItem.h"

namespace PKTOOL {

class PKSelectArea;

class PKDoItemSelectArea : public PKDoItem {
public:
    PKDoItemSelectArea();
  ~PKDoItemSelectArea() override;

  // Keeps a copy of the selection, starts the changed rectangle with its
  // bounds and attaches itself as the selection's undo hook.
  void SaveBefore(PKSelectArea& area);
  void AddChangedRect(const PKSelectArea& area, const KxRect& rect);
  // Detaches from the selection and keeps it as it is after; 0 when it equals
  // the one before.
  int SaveAfter(PKSelectArea& area);
  const KxRect& GetChangedRect() const { return m_changed; }
  // The selection it records is going away: it is no longer told about.
  void ForgetArea() { m_attached = nullptr; }

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;

private:
  int Apply(PKEditContext* context, const PKSelectArea* state);

  std::unique_ptr<PKSelectArea> m_before;
  std::unique_ptr<PKSelectArea> m_after;
  KxRect m_changed;
  PKSelectArea* m_attached = nullptr;  // while recording
};

}  // namespace PKTOOL
