// Action set files: the input is one "qaf" file. A file that reads is
// written again and read back, which must give the same bytes.
#include <cstdlib>
#include <string>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSet.h"
#include "PKCommandBase.h"
#include "PKCommandFactory.h"
#include "PKCommandSettingsDataFileOpen.h"

namespace {
// Answers 1 to each alert without showing anything, so a run with no user at hand does not wait on
// one.
int Silent(HWND, LPCSTR, LPCSTR, UINT) { return 1; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxAlert::SetAlertSink(&Silent);
  pkfuzz::ClearScratch();
  const std::string in = pkfuzz::Scratch() + "/in.qaf";
  const std::string out = pkfuzz::Scratch() + "/out.qaf";
  const std::string again = pkfuzz::Scratch() + "/again.qaf";
  pkfuzz::WriteFile(in, data, size);
  PKTOOL::PKActionSet set;
  try {
    // Only this load may throw: input that is no action set is an ordinary outcome and ends the
    // run. An exception from the later saves or the second load is not caught here, so it surfaces
    // as a finding.
    set.LoadOrThrow(KxFilePath(in.c_str()));
  } catch (const KxException&) {
    return 0;
  }
  set.SaveOrThrow(KxFilePath(out.c_str()));
  PKTOOL::PKActionSet reread;
  reread.LoadOrThrow(KxFilePath(out.c_str()));
  reread.SaveOrThrow(KxFilePath(again.c_str()));
  // Compares the two written files with each other, not with the input, since an accepted input
  // need not be in the form the writer gives.
  if (pkfuzz::ReadFile(out) != pkfuzz::ReadFile(again)) std::abort();
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using namespace PKTOOL;
using pkfuzz::Seed;

void ActionSetSeeds() {
  pkfuzz::ClearScratch();
  PKTOOL::PKActionSet set;
  set.name = "seed";
  set.accelKey = '3';
  auto* action = new PKTOOL::PKAction();
  action->name = "steps";
  set.AddAction(action);
  set.AddAction(new PKTOOL::PKAction());
  // The order fixes the item indexes used below: 902 is item 0, 819 item 1 and 10005 item 2. The
  // -1 leaves item 3 without a command, so the seed covers that case too.
  for (int number : {902, 819, 10005, -1}) {
    auto* item = new PKTOOL::PKActionItem();
    action->AddItem(item);
    if (number == -1) continue;
    PKTOOL::PKCommandBase* command = PKTOOL::CreateCommand(number);
    item->SetCommand(command);
    command->SetNumber(number);
    command->CreateSettingsRecord();
  }
  // The unchecked cast relies on item 0 being command 902, with its settings record already made
  // in the loop.
  auto* open = static_cast<PKTOOL::PKCommandSettingsDataFileOpen*>(action->GetItem(0)->command->GetSettings());
  open->path = "/pages/001.qpg";
  action->GetItem(1)->SetShowDialog(1);
  action->GetItem(2)->expanded = 1;
  const std::string path = pkfuzz::Scratch() + "/seed.qaf";
  set.SaveOrThrow(KxFilePath(path.c_str()));
  Seed("fuzz_action_set", "action-set", pkfuzz::ReadFile(path));
}

}  // namespace

PK_FUZZ_SEEDS(ActionSetSeeds)
