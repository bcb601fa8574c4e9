// Brings a scanned image into a page (File > Read > TWAIN): the scanner is
// started on the context's page window, or on the first page or story
// window of the program (a story opens its first selected page for it), or
// on a new page window when no document window is open. The image itself
// arrives later as a message to that page window.
#pragma once

#include "PKCommandBase.h"
#include "PKDocWindowHandle.h"

namespace PKTOOL {

class PKCommandFileImportTWAIN : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileReadTwain;
  PKCommandFileImportTWAIN();

  int Execute(PKCommandContext* context) override;

private:
  // The page window to scan into; null when there is none.
  static PKDocWindowHandle FindPageWindow(PKCommandContext* context);
};

}  // namespace PKTOOL
