#include "PKCommandFileNewPage.h"

#include <memory>

#include "KxFilePath.h"
#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFileNewPage.h"
#include "PKPageFileServices.h"
#include "PKPageInfo.h"

namespace PKTOOL {

namespace {
// The new-page step being played, for the page's new-document routine.
const PKCommandFileNewPage* s_playing = nullptr;

PKCommandSettingsDataFileNewPage* RecordOf(const PKCommandBase& command) {
  return static_cast<PKCommandSettingsDataFileNewPage*>(command.GetSettings());
}
}  // namespace

PKCommandFileNewPage::PKCommandFileNewPage() { SetupFromTable(kNumber); }

void PKCommandFileNewPage::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFileNewPage()); }

int PKCommandFileNewPage::Execute(PKCommandContext*) {
  const PKCommandFileNewPage* previous = s_playing;
  if (PKActionPalette::IsPlaying()) s_playing = this;
  try {
    const int made = pkGetCommandHost()->NewDocWindow(PKCommandHost::kPageWindow);
    s_playing = previous;
    return made ? 1 : 0;
  } catch (...) {
    s_playing = previous;
    throw;
  }
}

int PKCommandFileNewPage::EditSettings() {
  PKCommandSettingsDataFileNewPage* record = RecordOf(*this);
  if (!record) return 2;
  PKPageInfo info = record->pageInfo;
  int single = record->singlePage;
  KxString templatePath = record->templatePath.GetPathString();
  const int answer = pkGetPageFileServices()->RunNewPageDialog(info, single, templatePath);
  if (answer != 1) return answer;
  record->pageInfo = info;
  record->singlePage = single;
  record->templatePath = templatePath;
  SetRecordedFlag(1);
  return answer;
}

KxFilePath PKCommandFileNewPage::GetNewPageTemplatePath() const {
  const PKCommandSettingsDataFileNewPage* record = RecordOf(*this);
  return record ? record->templatePath : KxFilePath();
}

int PKCommandFileNewPage::GetPlaybackValues(PKPageInfo& info, int& singlePage, KxFilePath& templatePath) {
  if (!s_playing || !PKActionPalette::IsPlaying()) return 0;
  PKCommandSettingsDataFileNewPage* record = RecordOf(*s_playing);
  if (!record) return 1;
  info = record->pageInfo;
  singlePage = record->singlePage;
  templatePath = s_playing->GetNewPageTemplatePath();
  return s_playing->GetDialogFlag() == 0 && !record->NeedsDialog() ? 2 : 1;
}

void PKCommandFileNewPage::Record(const PKPageInfo& info, int singlePage, const KxFilePath* templatePath) {
  if (!PKActionPalette::IsRecording()) return;
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette) return;
  std::unique_ptr<PKCommandBase> step(CreateFileNewPageCommand(info, singlePage, templatePath));
  if (palette->RecordCommand(step.get())) step.release();
}

PKCommandBase* CreateFileNewPageCommand(const PKPageInfo& info, int singlePage, const KxFilePath* templatePath) {
  auto* command = new PKCommandFileNewPage();
  command->CreateSettingsRecord();
  PKCommandSettingsDataFileNewPage* record = RecordOf(*command);
  record->pageInfo = info;
  record->singlePage = singlePage ? 1 : 0;
  if (templatePath) record->templatePath = *templatePath;
  return command;
}

}  // namespace PKTOOL
