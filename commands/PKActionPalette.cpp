#include "PKActionPalette.h"

#include <memory>

#include "KxAlert.h"
#include "KxException.h"
#include "KxString.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCommandAlerts.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandFilterPlugIn.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"
#include "kxErrorCodes.h"
#include "qzw/qzAbort.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace PKTOOL {

int32_t PKActionPalette::s_playback = 0;
int32_t PKActionPalette::s_recording = 0;
int32_t PKActionPalette::s_insertMenuMode = 0;

namespace {

// Category bits of the commands whose menus belong to page windows.
constexpr int32_t kPageCategories = 0x7E;

// Restores a flag on every way out of a scope.
class FlagScope {
public:
  FlagScope(int32_t& flag, int32_t value) : m_flag(flag), m_old(flag) { flag = value; }
  ~FlagScope() { m_flag = m_old; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  int32_t& m_flag;
  int32_t m_old;
};

}  // namespace

PKActionPalette::PKActionPalette(PKActionSetManager* manager) : m_manager(manager) {}

PKActionPalette::~PKActionPalette() { delete m_manager; }

void PKActionPalette::SetRecording(int flag) {
  if ((s_recording != 0) == (flag != 0)) return;
  s_recording = flag ? 1 : 0;
  Refresh();
}

void PKActionPalette::Select(int action, int step) {
  PKActionSet* set = m_manager ? m_manager->GetCurrentSet() : nullptr;
  if (!set) return;
  for (int a = 0; a < set->GetCount(); ++a) {
    PKAction* each = set->GetAction(a);
    each->selected = a == action && step < 0;
    for (int i = 0; i < each->GetCount(); ++i) each->GetItem(i)->selected = a == action && i == step;
  }
  selectedAction = set->GetAction(action) ? action : -1;
  selectedStep = selectedAction >= 0 && set->GetAction(action)->GetItem(step) ? step : -1;
}

bool PKActionPalette::RecordCommand(PKCommandBase* command) {
  if (!s_recording || !command) return false;
  PKActionSet* set = m_manager ? m_manager->GetCurrentSet() : nullptr;
  PKAction* action = set ? set->GetAction(selectedAction) : nullptr;
  if (!action) return false;
  command->SetRecordedFlag(1);
  auto item = std::make_unique<PKActionItem>();
  item->command = command;
  item->showDialog = command->GetDialogFlag();
  try {
    PKActionItem* previous = action->GetItem(selectedStep);
    if (!previous) {
      action->AddItem(item.get());
    } else {
      const int at = selectedStep + 1;
      action->InsertItem(at, item.get());
      previous->selected = 0;
      item->selected = 1;
      selectedStep = at;
    }
  } catch (...) {
    // The command stays the caller's, who frees it.
    item->command = nullptr;
    Refresh();
    throw;
  }
  item.release();
  Refresh();
  return true;
}

void PKActionPalette::InsertCommand(int32_t number) {
  std::unique_ptr<PKCommandBase> command(CreateCommand(number));
  try {
    FlagScope recording(s_recording, 1);
    if (RecordCommand(command.get())) command.release();
  } catch (...) {
    Refresh();
    throw;
  }
  Refresh();
}

void PKActionPalette::InsertCommands(const KxTArray<int32_t>& numbers) {
  for (int i = 0; i < numbers.GetCount(); ++i) {
    std::unique_ptr<PKCommandBase> command(CreateCommand(numbers[i]));
    command->CreateSettingsRecord();
    if (command->GetKind() == PKCommandBase::kKindFilterPlugIn) {
      command->SetNumber(numbers[i]);
      KxString name;
      if (pkGetCommandHost()->FindPlugIn(numbers[i], &name, nullptr) && !name.IsEmpty()) {
        KxString text;
        FormatCommandString(text, PKCommandFilterPlugIn::kStepTextId, name.GetStr());
        command->SetText(text.GetStr());
      }
    }
    try {
      FlagScope recording(s_recording, 1);
      if (RecordCommand(command.get())) command.release();
    } catch (...) {
      Refresh();
      throw;
    }
    Refresh();
  }
}

int PKActionPalette::AskToGoOn(const PKCommandBase* command) {
  KxString text;
  command->GetName(text);
  KxAlert alert;
  alert.SetAlertID(kAlertCannotRun, 0, text.GetStr());
  return alert.doAlert(pkGetCommandHost()->GetMainWindow()) == IDYES;
}

PKActionPalette::StepResult PKActionPalette::PlayStep(PKCommandBase* command) {
  PKCommandHost* host = pkGetCommandHost();
  PKCommandContext context;
  int windowKind = PKCommandHost::kNoWindow;
  int available = 0;
  try {
    windowKind = host->GetTopDocWindow(context);
    const int32_t category = command->GetCategory();
    const int32_t kind = command->GetKind();
    if ((kind == PKCommandBase::kKindMenu || kind == PKCommandBase::kKindFilterPlugIn) && category != 0 &&
        command->GetMenuId() != 0) {
      const int initial = ((category & PKCommandBase::kCategoryStory) && windowKind == PKCommandHost::kStoryWindow) ||
                          !(category & kPageCategories) || windowKind == PKCommandHost::kPageWindow;
      available = host->IsMenuCommandEnabled(command->GetMenuId(), category, initial);
    } else {
      available = command->IsEnabled();
    }
  } catch (...) {
    if (pkIsCaughtUserAbort() || pkShowCaughtCommandFailure(host->GetMainWindow())) return StepResult::kStop;
  }
  if (!available) return AskToGoOn(command) ? StepResult::kNext : StepResult::kStop;

  if (windowKind != PKCommandHost::kPageWindow) {
    // Only a page window gives more than its document and window.
    PKCommandContext bare;
    bare.document = context.document;
    bare.window = context.window;
    context = bare;
  } else {
    context.noConfirmation = command->GetDialogFlag() == 0;
  }
  if (command->GetKind() == PKCommandBase::kKindFilterPlugIn) {
    PKLPIModule* module = host->FindPlugIn(command->GetNumber(), nullptr, nullptr);
    if (!module) return AskToGoOn(command) ? StepResult::kNext : StepResult::kStop;
    if (windowKind == PKCommandHost::kPageWindow) context.plugInModule = module;
  }

  if (qzAbortEx()) return StepResult::kStop;
  qzSetLastError(0);
  try {
    if (command->Execute(&context)) {
      host->RunWhileBusy();
      if (host->IsStopRequested()) return StepResult::kStop;
    } else {
      if (host->IsStopRequested()) return StepResult::kStop;
      if (!AskToGoOn(command)) return StepResult::kStop;
    }
  } catch (...) {
    if (pkIsCaughtUserAbort() || pkShowCaughtCommandFailure(host->GetMainWindow())) return StepResult::kStop;
    // A failure that leaves nothing to tell goes on with the next step.
  }

  if (waitTime != 0) {
    host->SetModal(0);
    host->RunForSeconds(waitTime);
    host->SetModal(1);
  } else if (qzAbort()) {
    host->SetStopRequested(1);
  }
  return host->IsStopRequested() ? StepResult::kStop : StepResult::kNext;
}

void PKActionPalette::PlayActions() {
  if (s_playback) return;
  PKActionSet* set = m_manager ? m_manager->GetCurrentSet() : nullptr;
  if (!set || set->GetCount() == 0) return;
  PKCommandHost* host = pkGetCommandHost();

  s_playback = 1;
  savedAction = selectedAction;
  savedStep = selectedStep;
  int loop = actionLoop;
  bool stopped = false;
  while (!stopped) {
    for (int a = 0; a < set->GetCount() && !stopped; ++a) {
      PKAction* action = set->GetAction(a);
      const bool chosen = (savedStep != -1 && a == savedAction) || action->selected;
      if (!chosen || action->GetCount() == 0 || !action->AnyEnabled()) continue;
      selectedAction = a;
      int first = 0;
      for (int i = 0; i < action->GetCount(); ++i)
        if (action->GetItem(i)->selected) {
          first = i;
          break;
        }
      for (int i = 0; i < action->GetCount() && !stopped; ++i) {
        // The step may have been removed by a command that ran before it.
        PKActionItem* item = action->GetItem(i);
        if (!item || !item->enabled || (savedStep != -1 && i < first)) continue;
        selectedStep = i;
        ShowStep(a, i);
        if (!item->command) continue;
        stopped = PlayStep(item->command) == StepResult::kStop;
      }
    }
    if (stopped || qzAbortEx()) break;
    if (!loop) break;
    if (loopConfirm) {
      KxAlert alert;
      alert.SetAlertID(kAlertLoopAgain, 0);
      if (alert.doAlert(host->GetMainWindow()) != IDYES) break;
    }
  }
  // Whatever stopped the playback has been answered by stopping.
  host->SetStopRequested(0);
  s_playback = 0;
  selectedAction = savedAction;
  selectedStep = savedStep;
  Refresh();
  if (HWND main = host->GetMainWindow()) ::SetFocus(main);
}

}  // namespace PKTOOL
