// Undo item of entering or leaving the exclusion mode (kind 27).
#pragma once

#include "PKDoItem.h"

namespace PKTOOL {

class PKPageDocument;

class PKDoItemExclusionMode : public PKDoItem {
public:
  PKDoItemExclusionMode() : PKDoItem(kKindExclusionMode) {}

  void SaveBefore(const PKPageDocument& doc);
  // 1 when the mode differs from the one before.
  int SaveAfter(const PKPageDocument& doc);
  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;

private:
  int32_t m_before = 0;
  int32_t m_after = 0;
};

}  // namespace PKTOOL
