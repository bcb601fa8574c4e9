#include "PKCommandFactory.h"

#include <memory>

#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandExclusionModeOff.h"
#include "PKCommandExclusionModeOn.h"
#include "PKCommandFileOpen.h"
#include "PKCommandFilterPlugIn.h"
#include "PKCommandQuickMaskModeOff.h"
#include "PKCommandQuickMaskModeOn.h"

namespace PKTOOL {

namespace {

template <typename T>
PKCommandBase* Make() {
  return new T();
}

// One row per command class: its number, how it is made, whether the
// administration registers it and whether the factory makes it by number.
struct ClassRow {
  int32_t number;
  PKCommandBase* (*make)();
  bool registered;
  bool byNumber;
};

// A new family adds its rows here; registration follows the administration's
// order, not the order of this table.
constexpr ClassRow kClasses[] = {
    {902, &Make<PKCommandFileOpen>, true, true},
    {705, &Make<PKCommandFilterPlugIn>, true, false},
    {819, &Make<PKCommandQuickMaskModeOn>, true, true},
    {820, &Make<PKCommandQuickMaskModeOff>, true, true},
    {821, &Make<PKCommandExclusionModeOn>, true, true},
    {822, &Make<PKCommandExclusionModeOff>, true, true},
};

const ClassRow* FindRow(int32_t number) {
  for (const ClassRow& row : kClasses)
    if (row.number == number) return &row;
  return nullptr;
}

}  // namespace

PKCommandBase* CreateCommand(int32_t number) {
  const ClassRow* row = FindRow(number);
  if (row && row->byNumber) return row->make();
  return new PKCommandFilterPlugIn();
}

PKCommandBase* CreateRegisteredCommand(int32_t number) {
  const ClassRow* row = FindRow(number);
  return row && row->registered ? row->make() : nullptr;
}

PKCommandBase* CreateAndRecordCommand(int32_t number) {
  std::unique_ptr<PKCommandBase> command(CreateCommand(number));
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette || !palette->RecordCommand(command.get())) return nullptr;
  return command.release();
}

}  // namespace PKTOOL
