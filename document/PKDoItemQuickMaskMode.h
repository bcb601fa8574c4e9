// Undo item of entering or leaving the quick mask mode (kind 26): the mode
// and the quick mask layer id before and after.
#pragma once

#include "PKDoItem.h"

namespace PKTOOL {

class PKPageDocument;

class PKDoItemQuickMaskMode : public PKDoItem {
public:
  PKDoItemQuickMaskMode() : PKDoItem(kKindQuickMaskMode) {}

  void SaveBefore(const PKPageDocument& doc);
  // 1 when the state differs from the one before.
  int SaveAfter(const PKPageDocument& doc);
  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;

private:
  struct State {
    int32_t mode = 0;
    int32_t layerId = -1;
  };
  static void Apply(PKEditContext* context, const State& state);
  State m_before, m_after;
};

}  // namespace PKTOOL
