// One named action: its steps in playback order (owned). Stored as a section
// (name, expanded, step count) followed by the steps.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxTArray.h"

class KxArchive;

namespace PKTOOL {

class PKActionItem;

class PKAction {
public:
  PKAction() = default;
  virtual ~PKAction();
  PKAction(const PKAction&) = delete;
  PKAction& operator=(const PKAction&) = delete;

  // Reading replaces the steps only once every step was read; a failure
  // leaves the action without steps and passes on.
  void Serialize(KxArchive& ar);
  void CopyFrom(const PKAction& source);
  void ClearItems();
  void RemoveItemAt(int index);
  // Appends the step or inserts it at the index, taking it over; when that
  // fails the step stays the caller's.
  void AddItem(PKActionItem* item);
  void InsertItem(int at, PKActionItem* item);
  int GetCount() const { return items.GetCount(); }
  PKActionItem* GetItem(int index) const { return index >= 0 && index < items.GetCount() ? items[index] : nullptr; }

  bool AllEnabled() const;
  bool AnyEnabled() const;
  void SetAllEnabled(int32_t flag);
  bool AllShowDialog() const;
  bool AnyShowDialog() const;
  void SetAllShowDialog(int32_t flag);
  bool AnyHasDialog() const;
  bool AnyNeedsDialog() const;
  int GetRowCount() const;

  KxString name;
  KxTArray<PKActionItem*> items;  // owned
  int32_t selected = 0;
  int32_t expanded = 1;
};

}  // namespace PKTOOL
