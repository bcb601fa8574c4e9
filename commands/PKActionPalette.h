// The action palette's recording and playback: the process-wide recording
// and playback flags, the appending of recorded steps to the selected action
// of the current set, the insertion of commands without running them, and
// the playback of the selected actions and steps on the topmost document
// window. The palette's window (list, buttons, menu) draws on this state and
// refreshes through Refresh.
//
// While the playback flag is set the application ignores menu commands and
// every command's Execute follows the playback rules (PKCommandBase); while
// the recording flag is set every command records itself after its work.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxTArray.h"

namespace PKTOOL {

class PKActionSetManager;
class PKCommandBase;

class PKActionPalette {
public:
  // Alerts of playback: "现在「%s」不能实行。继续执行吗？" and "继续执行再生吗？".
  static constexpr uint32_t kAlertCannotRun = 0xD2000081u;
  static constexpr uint32_t kAlertLoopAgain = 0xD0000082u;

  // Takes the manager over.
  explicit PKActionPalette(PKActionSetManager* manager);
  virtual ~PKActionPalette();
  PKActionPalette(const PKActionPalette&) = delete;
  PKActionPalette& operator=(const PKActionPalette&) = delete;

  static int IsPlaying() { return s_playback; }
  static int IsRecording() { return s_recording; }
  static int IsInsertMenuMode() { return s_insertMenuMode; }

  void SetRecording(int flag);
  // Appends the command as a step of the selected action (after the selected
  // step, which the new step then replaces as the selection). true: the step
  // owns the command; false (recording off, no set, no selected action): the
  // command stays the caller's, as it does when this throws.
  bool RecordCommand(PKCommandBase* command);
  // Records a new command of the number without running it, whether or not
  // recording is on.
  void InsertCommand(int32_t number);
  // Records new commands of the numbers in order (the insert-menu dialog's
  // list), each with its default settings record.
  void InsertCommands(const KxTArray<int32_t>& numbers);
  // Plays the selected actions (or the selected action from its selected
  // step); nothing while playback runs or when the current set holds none.
  void PlayActions();

  // Selection as the list sets it: one action, or one step of it (-1: none).
  void Select(int action, int step);

  PKActionSetManager* GetManager() const { return m_manager; }

  int32_t selectedAction = -1;
  int32_t selectedStep = -1;
  int32_t savedAction = -1;
  int32_t savedStep = -1;
  int32_t actionLoop = 0;   // preference "ActionLoop"
  int32_t loopConfirm = 1;  // preference "ActionLoopSurelyCheck"
  int32_t waitTime = 0;     // preference "ActionWaitTime", seconds (0 to 60)

protected:
  // Buttons, scroll bar and list repaint after a change; the window's.
  virtual void Refresh() {}
  // Scrolls the list so the step shows and repaints it at once.
  virtual void ShowStep(int action, int step) {}

private:
  enum class StepResult { kNext, kStop };
  StepResult PlayStep(PKCommandBase* command);
  static int AskToGoOn(const PKCommandBase* command);

  PKActionSetManager* m_manager;  // owned

  static int32_t s_playback;
  static int32_t s_recording;
  static int32_t s_insertMenuMode;
};

}  // namespace PKTOOL
