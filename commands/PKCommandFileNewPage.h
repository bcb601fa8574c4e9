// Makes a new page in a new page window through the new-page dialog
// (File > New > Page). The page document's new-document routine asks the
// dialog and records the step itself: during playback it takes the played
// step's values (GetPlaybackValues), and while recording it hands the
// values it used to Record.
#pragma once

#include "PKCommandBase.h"

class KxFilePath;

namespace PKTOOL {

class PKPageInfo;

class PKCommandFileNewPage : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileNewPage;
  PKCommandFileNewPage();

  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  // The new-page dialog filled from the record; OK keeps its answer.
  int EditSettings() override;
  // The template page file of the recorded values (empty: none).
  KxFilePath GetNewPageTemplatePath() const;

  // While a new-page step is played: its values, and 2 when they are to be
  // used without the dialog (its dialog is off) or 1 when the dialog shows
  // filled with them. 0 when no new-page step is being played.
  static int GetPlaybackValues(PKPageInfo& info, int& singlePage, KxFilePath& templatePath);
  // While recording: a new-page step holding the values goes to the action
  // being recorded.
  static void Record(const PKPageInfo& info, int singlePage, const KxFilePath* templatePath);
};

// A new-page step whose record holds the values (no template: null or an
// empty path); owned by the caller.
PKCommandBase* CreateFileNewPageCommand(const PKPageInfo& info, int singlePage, const KxFilePath* templatePath);

}  // namespace PKTOOL
