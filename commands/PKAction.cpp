#include "PKAction.h"

#include <memory>

#include "KxArchive.h"
#include "PKActionItem.h"
#include "PKCommandBase.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {
// The smallest step on file: its section length word, three flags, the
// number and an empty label.
constexpr uint32_t kMinStepBytes = 4 + 4 * 4 + 2;
}  // namespace

PKAction::~PKAction() { ClearItems(); }

void PKAction::ClearItems() {
  for (int i = 0; i < items.GetCount(); ++i) delete items[i];
  items.RemoveAll();
}

void PKAction::RemoveItemAt(int index) {
  if (index < 0 || index >= items.GetCount()) return;
  delete items[index];
  items.RemoveAt(index);
}

void PKAction::AddItem(PKActionItem* item) { InsertItem(items.GetCount(), item); }

void PKAction::InsertItem(int at, PKActionItem* item) {
  if (at < 0 || at > items.GetCount()) at = items.GetCount();
  items.Add(nullptr);
  for (int i = items.GetCount() - 1; i > at; --i) items[i] = items[i - 1];
  items[at] = item;
}

void PKAction::CopyFrom(const PKAction& source) {
  if (this == &source) return;
  name = source.name;
  selected = source.selected;
  expanded = source.expanded;
  ClearItems();
  for (int i = 0; i < source.items.GetCount(); ++i) {
    auto item = std::make_unique<PKActionItem>();
    item->CopyFrom(*source.items[i]);
    AddItem(item.get());
    item.release();
  }
}

void PKAction::Serialize(KxArchive& ar) {
  if (ar.IsSaving()) {
    ar.BeginSection();
    ar << name << expanded << static_cast<int32_t>(items.GetCount());
    ar.EndSection();
    for (int i = 0; i < items.GetCount(); ++i) items[i]->Serialize(ar);
    return;
  }
  KxString newName;
  int32_t newExpanded = 1, count = 0;
  ar.BeginSection();
  const uint32_t start = ar.GetPosition();
  const uint32_t size = ar.GetSectionSize();
  ar >> newName >> newExpanded >> count;
  if (ar.GetPosition() - start > size) kxThrowError(KXERR_FILE_FORMAT);
  ar.EndSection();
  ClearItems();
  if (count < 0 || static_cast<uint64_t>(count) * kMinStepBytes > ar.GetLength() - ar.GetPosition())
    kxThrowError(KXERR_FILE_FORMAT);
  try {
    for (int32_t i = 0; i < count; ++i) {
      auto item = std::make_unique<PKActionItem>();
      item->Serialize(ar);
      AddItem(item.get());
      item.release();
    }
  } catch (...) {
    ClearItems();
    throw;
  }
  name = newName;
  expanded = newExpanded;
}

bool PKAction::AllEnabled() const {
  for (int i = 0; i < items.GetCount(); ++i)
    if (!items[i]->enabled) return false;
  return true;
}

bool PKAction::AnyEnabled() const {
  for (int i = 0; i < items.GetCount(); ++i)
    if (items[i]->enabled) return true;
  return false;
}

void PKAction::SetAllEnabled(int32_t flag) {
  for (int i = 0; i < items.GetCount(); ++i) items[i]->enabled = flag;
}

bool PKAction::AllShowDialog() const {
  for (int i = 0; i < items.GetCount(); ++i)
    if (!items[i]->showDialog) return false;
  return true;
}

bool PKAction::AnyShowDialog() const {
  for (int i = 0; i < items.GetCount(); ++i)
    if (items[i]->showDialog) return true;
  return false;
}

void PKAction::SetAllShowDialog(int32_t flag) {
  for (int i = 0; i < items.GetCount(); ++i) items[i]->SetShowDialog(flag);
}

bool PKAction::AnyHasDialog() const {
  for (int i = 0; i < items.GetCount(); ++i)
    if (items[i]->command && items[i]->command->HasDialog()) return true;
  return false;
}

bool PKAction::AnyNeedsDialog() const {
  for (int i = 0; i < items.GetCount(); ++i)
    if (items[i]->command && items[i]->command->NeedsDialog()) return true;
  return false;
}

int PKAction::GetRowCount() const {
  if (!expanded) return 1;
  int rows = 1;
  for (int i = 0; i < items.GetCount(); ++i) rows += items[i]->GetRowCount();
  return rows;
}

}  // namespace PKTOOL
