#include "PKActionItem.h"

#include <memory>

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandBase.h"
#include "PKCommandFactory.h"
#include "PKCommandFilterPlugIn.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataBase.h"
#include "PKCommandStrings.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// Fields of a section must lie inside it: a shorter section than its fields
// means the file is damaged, not that the next bytes belong to it.
void CheckInsideSection(const KxArchive& ar, uint32_t start, uint32_t size) {
  if (ar.GetPosition() - start > size) kxThrowError(KXERR_FILE_FORMAT);
}

// Steps over the settings record of a command this program does not know.
// Only a record that states its length can be stepped over, and only when
// that length lies inside the file.
void SkipUnknownRecord(KxArchive& ar) {
  PKCommandSettingsDataBase header;
  header.ReadHeader(ar);
  if (header.GetStoredVersion() == PKCommandSettingsDataBase::kVersionWithoutLength)
    kxThrowError(KXERR_FILE_FORMAT);
  const uint32_t remaining = ar.GetLength() - ar.GetPosition();
  if (header.GetLength() > remaining) kxThrowError(KXERR_FILE_FORMAT);
  ar.Seek(static_cast<int>(ar.GetPosition() + header.GetLength()), 0);
}

}  // namespace

PKActionItem::~PKActionItem() { delete command; }

void PKActionItem::SetCommand(PKCommandBase* newCommand) {
  if (newCommand == command) return;
  delete command;
  command = newCommand;
}

void PKActionItem::SetShowDialog(int32_t flag) {
  showDialog = flag;
  if (command) command->SetDialogFlag(flag);
}

int PKActionItem::QueryCommand() const { return command ? command->HasDialog() : 0; }

void PKActionItem::CopyFrom(const PKActionItem& source) {
  if (this == &source) return;
  if (source.command) {
    std::unique_ptr<PKCommandBase> copy(CreateCommand(source.command->GetNumber()));
    copy->CreateSettingsRecord();
    copy->CopyFrom(*source.command);
    SetCommand(copy.release());
  }
  enabled = source.enabled;
  showDialog = source.showDialog;
  selected = source.selected;
  expanded = source.expanded;
  if (command) command->SetDialogFlag(showDialog);
}

int PKActionItem::GetRowCount() const {
  if (!expanded || !command || !command->GetSettings()) return 1;
  return 1 + command->GetSettings()->GetLineCount();
}

void PKActionItem::Serialize(KxArchive& ar) {
  if (ar.IsSaving()) {
    KxString label;
    if (command)
      command->GetName(label);
    else
      label = "None";
    ar.BeginSection();
    ar << enabled << showDialog << expanded;
    ar << static_cast<int32_t>(command ? command->GetNumber() : kNoCommand);
    ar << label;
    ar.EndSection();
    if (command) command->SerializeSettings(ar);
    return;
  }

  int32_t newEnabled = 0, newShowDialog = 0, newExpanded = 0, number = 0;
  KxString label;
  ar.BeginSection();
  const uint32_t start = ar.GetPosition();
  const uint32_t size = ar.GetSectionSize();
  ar >> newEnabled >> newShowDialog >> newExpanded >> number;
  ar >> label;
  CheckInsideSection(ar, start, size);
  ar.EndSection();

  std::unique_ptr<PKCommandBase> restored;
  if (number != kNoCommand) {
    restored.reset(CreateCommand(number));
    const bool unknown = restored->GetKind() == PKCommandBase::kKindFilterPlugIn;
    if (number < kFirstPlugInNumber && unknown) {
      SkipUnknownRecord(ar);
      restored.reset();
    } else {
      restored->CreateSettingsRecord();
      restored->SerializeSettings(ar);
      restored->SetDialogFlag(newShowDialog);
      if (number >= kFirstPlugInNumber && unknown) {
        restored->SetNumber(number);
        KxString name;
        int32_t menuId = 0;
        if (pkGetCommandHost()->FindPlugIn(number, &name, &menuId) && !name.IsEmpty()) {
          KxString text;
          FormatCommandString(text, PKCommandFilterPlugIn::kStepTextId, name.GetStr());
          restored->SetText(text.GetStr());
          restored->SetMenuId(menuId);
        } else {
          restored->SetText(label.GetStr());
        }
      }
    }
  }
  enabled = newEnabled;
  showDialog = newShowDialog;
  expanded = newExpanded;
  SetCommand(restored.release());
}

}  // namespace PKTOOL
