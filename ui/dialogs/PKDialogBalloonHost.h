// The balloon host of the running program: the page documents' host (undo
// steps, views) with the register-balloon dialog in front of a balloon
// design's frame settings.
#pragma once

#include "PKPageBalloonHost.h"

namespace PKTOOL {

class PKDialogBalloonHost : public PKPageBalloonHost {
public:
  // Runs the register-balloon dialog over the main window; 1 with the
  // record filled from the dialog on OK, else 2 with the record as it was.
  int RunMaterialDialog(PKPageDocument* document, PKTextGroupLayer* balloon, BalloonMaterialSettings& record) override;
};

}  // namespace PKTOOL
