// Saves the top document window (File > Save): in place through the
// document's atomic save, or through the save dialog for a document never
// saved. A read-only target ends the command quietly with 0; any other
// failure is passed on to be shown, and the file on disk stays as it was.
#pragma once

#include "PKCommandBase.h"
#include "PKDocWindowHandle.h"

namespace PKTOOL {

class PKCommandFileSave : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileSave;
  PKCommandFileSave();

  int Execute(PKCommandContext* context) override;

  // The save of the top document window shared with save as: the host's
  // answer (0 with no window or a read-only target); while recording, a
  // step of number follows a save that succeeded.
  static int SaveTopWindow(int32_t number, int saveAs);
  // The host's save of one window; the read-only error gives 0.
  static int SaveWindow(PKDocWindowHandle window, int saveAs);
};

}  // namespace PKTOOL
