// Closes the top document window (File > Close). A modified document is
// first asked whether to save it; the answer is recorded as the step's
// setting, so a played step closes without asking when its dialog is off.
// The asking and the recording belong to the window's close question
// (PKCommandHost::CloseDocWindow), which reads GetPlaybackAnswer and calls
// RecordAnswer.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileClose : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileClose;
  // "文件已更新。保存吗？" Yes/No/Cancel.
  static constexpr uint32_t kAlertSaveAsk = 0xE000007Fu;

  PKCommandFileClose();

  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  // Asks the question again and keeps a Yes or No.
  int EditSettings() override;

  // While a close step is played with its dialog off and a recorded answer:
  // that answer (6 save, 7 do not save); otherwise 0 (ask the user).
  static int GetPlaybackAnswer();
  // While recording: a close step holding a Yes or No goes to the action
  // being recorded (a cancelled close is never recorded).
  static void RecordAnswer(int answer);
};

// A close step whose record holds the answer; owned by the caller.
PKCommandBase* CreateFileCloseCommand(int answer);

}  // namespace PKTOOL
