// Undo item of moving the page's selection: the offsets that take the
// selection image back and forward, kept opposite to each other while the
// user drags. The selection's bounds are relative to its image and stay.
#pragma once

#include "KxPoint.h"
#include "PKDoItem.h"

namespace PKTOOL {

class PKSelectArea;

class PKDoItemMoveSelectArea : public PKDoItem {
public:
  PKDoItemMoveSelectArea() : PKDoItem(kKindPlain) {}

  // Whether there is a selection to move.
  int SaveBefore(PKSelectArea* selection);
  void Offset(const KxPoint& delta);
  // 0 when the selection ended where it started.
  int SaveAfter(PKSelectArea* selection);
  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;

private:
  int Apply(PKEditContext* context, const KxPoint& offset);

  KxPoint m_before{0, 0};
  KxPoint m_after{0, 0};
};

}  // namespace PKTOOL
