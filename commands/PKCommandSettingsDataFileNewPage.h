// The recorded answer of the new-page dialog: the page information, the
// template the page was made from (empty for a blank page) and the
// single-page choice. Always complete: a played step can make the page
// without asking.
#pragma once

#include "KxFilePath.h"
#include "PKCommandSettingsDataBase.h"
#include "PKPageInfo.h"

namespace PKTOOL {

class PKCommandSettingsDataFileNewPage : public PKCommandSettingsDataBase {
public:
  // The application's default page information, no template, single page.
  PKCommandSettingsDataFileNewPage();

  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 6; }
  // Paper, finished and basic frame sizes and the crop-mark width in
  // centimetres, the base resolution, and single page or spread.
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  // Records written before the template and the single-page flag existed
  // end after the page information; those fields then keep their defaults.
  void Serialize(KxArchive& ar) override;

  PKPageInfo pageInfo;
  KxFilePath templatePath;
  int32_t singlePage = 1;
};

}  // namespace PKTOOL
