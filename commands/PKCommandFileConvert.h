// The file converter (File > "文件转换器"): an older page ("vpf") or story
// ("vsf") file chosen in the open dialog becomes a current document, saved
// where the user chooses and opened. The dialog starts in the remembered
// folder of the converter, which follows the chosen file. A file of neither
// kind is passed over. The step records no settings; played back, it asks
// for the file again.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileConvert : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileConvert;
  // The application's remembered folder of the converter.
  static constexpr int kFolderIndex = 0;
  PKCommandFileConvert();

  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
