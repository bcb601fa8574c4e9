// The page-file services whose new-page and save-as dialogs are this library's. The
// remembered values stay with the base; the paper-template state is the one
// the new story dialog shares.
#pragma once

#include "PKPageFileServices.h"

namespace PKTOOL {

class PKPageTemplateState;
struct PKPageTemplateRoots;

class PKDialogPageFileServices : public PKPageFileServices {
 public:
  // Neither is owned; both outlive the services.
  PKDialogPageFileServices(PKPageTemplateState* templateState, const PKPageTemplateRoots* roots);
  ~PKDialogPageFileServices() override;

  int RunNewPageDialog(PKPageInfo& info, int& singlePage, KxString& templatePath) override;
  int RunSaveAsDialog(int flags, double resolution, KxString& name, KxFilePath& folder, int& saveAsCopy,
                      int& olderFormat) override;

 private:
  PKPageTemplateState* m_pTemplateState;
  const PKPageTemplateRoots* m_pRoots;
};

}  // namespace PKTOOL
