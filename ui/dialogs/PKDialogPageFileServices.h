// The page-file services whose new-page and save-as dialogs are this library's. The
// remembered values stay with the base; the paper-template state is the one
// the new story dialog shares.
#pragma once

#include "PKPageFileServices.h"

namespace PKTOOL {

class PKPageTemplateState;

class PKDialogPageFileServices : public PKPageFileServices {
 public:
  // Neither is owned; both outlive the services.
  explicit PKDialogPageFileServices(PKPageTemplateState* templateState);
  ~PKDialogPageFileServices() override;

  int RunNewPageDialog(PKPageInfo& info, int& singlePage, KxString& templatePath) override;
  int RunSaveAsDialog(int flags, double resolution, KxString& name, KxFilePath& folder, int& saveAsCopy,
                      int& olderFormat) override;

 private:
  PKPageTemplateState* m_pTemplateState;
};

}  // namespace PKTOOL
