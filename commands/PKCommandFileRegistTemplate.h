// Registers the context's page, or the first selected page of a story, as a
// paper template (File > Register as Template): the template dialog names it
// and may change its settings, then a copy of the page goes into a new
// numbered "page" folder of the user's page-template folder. A two-page
// spread cannot be a template.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKPageDocument;
class PKStoryDocument;

class PKCommandFileRegistTemplate : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileRegistTemplate;
  // The user's page-template folder among the application's data folders.
  static constexpr int kTemplateFolderKind = 8;
  static constexpr uint32_t kSpreadRefused = 0x800004B9u;

  PKCommandFileRegistTemplate();
  int Execute(PKCommandContext* context) override;

private:
  int RegisterPage(PKPageDocument& page);
  int RegisterStoryPage(PKStoryDocument& story);
};

}  // namespace PKTOOL
