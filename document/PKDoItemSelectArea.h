// Undo item of a selection change (kind 4): copies of the page's selection
// before and after, and the rectangle (page pixels) the change touched.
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

  // Keeps a copy of the selection and starts the changed rectangle with its bounds.
  void SaveBefore(const PKSelectArea& area);
  void AddChangedRect(const PKSelectArea& area, const KxRect& rect);
  // Keeps the selection after; 0 when it equals the one before.
  int SaveAfter(const PKSelectArea& area);
  const KxRect& GetChangedRect() const { return m_changed; }

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;

private:
  int Apply(PKEditContext* context, const PKSelectArea* state);

  std::unique_ptr<PKSelectArea> m_before;
  std::unique_ptr<PKSelectArea> m_after;
  KxRect m_changed;
};

}  // namespace PKTOOL
