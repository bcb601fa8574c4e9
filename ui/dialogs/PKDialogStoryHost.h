// The story host whose dialogs are this library's: the new story dialog, the
// save dialog, the page count of the submission view, inserting and
// importing pages, the delete or clear question with its page-backup
// choice, story information, memos, crop marks and the choice of a text file
// to import or export. What it remembers between dialogs
// stays with the base; the paper-template state is the one the new page
// dialog shares.
#pragma once

#include <memory>

#include "PKStoryHost.h"

class PKWFontList;

namespace PKTOOL {

class PKPageTemplateState;

class PKDialogStoryHost : public PKStoryHost {
 public:
  // Neither is owned; both outlive the host.
  explicit PKDialogStoryHost(PKPageTemplateState* templateState);
  ~PKDialogStoryHost() override;

  int RunNewStoryDialog(PKNewStoryInfo& info) override;
  int RunSaveDialog(PKStorySaveChoice& choice) override;
  int RunPageCountDialog(int32_t& total) override;
  int RunInsertPagesDialog(const PKStoryDocument* story, PKNewStoryInfo& info) override;
  int RunImportPageDialog(const PKPageInfo& storyInfo, const KxFilePath& folder, PKImportPageChoice& choice) override;
  int RunPageBackupQuestion(uint32_t alertId, int32_t& backup) override;
  int RunStoryInfoDialog(PKNewStoryInfo& info) override;
  int RunMemoDialog(KxString& memo) override;
  int RunCropMarksDialog(PKPageInfo& info) override;
  int RunTextFileDialog(int open, KxFilePath& path) override;
  int RunLayerFileDialog(KxFilePath& path) override;
  int RunOutputFolderDialog(KxFilePath& folder) override;

 private:
  PKPageTemplateState* m_pTemplateState;
  std::unique_ptr<PKWFontList> m_fontList;  // the faces of the page-number font, read once
};

}  // namespace PKTOOL
