// Opens a page or story file in a new window (File > Open); any other file
// is refused with an alert that names it and says that pictures come in by
// File > Import. Its step records the path opened; played back with its
// dialog off, it opens that path without asking. The application records the step when it opens a file
// while recording (Record), so files opened by any way are recorded.
#pragma once

#include "PKCommandBase.h"

class KxFilePath;

namespace PKTOOL {

class PKCommandFileOpen : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileOpen;
  // "「%s」 cannot be opened: only pages and stories; pictures are imported".
  static constexpr uint32_t kAlertNotADocument = 0x8200087Bu;
  PKCommandFileOpen();

  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;

  // While recording: a new open step holding the path goes to the action
  // being recorded.
  static void Record(const KxFilePath& path);
};

}  // namespace PKTOOL
