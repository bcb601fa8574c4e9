// The four output dialogs the program keeps from their first use to its end:
// page and story image export, page and story printing. Each is prepared and
// run by the command that uses it (user-interface thread only).
#pragma once

#include "PKWOutputPictureDlg.h"
#include "PKWOutputPictureForStoryDlg.h"
#include "PKWPrintPictureDlg.h"
#include "PKWPrintPictureForStoryDlg.h"

namespace PKTOOL {

struct PKOutputDialogs {
  PKWOutputPictureDlg outputPicture;
  PKWOutputPictureForStoryDlg outputPictureForStory;
  PKWPrintPictureDlg printPicture;
  PKWPrintPictureForStoryDlg printPictureForStory;
};

PKOutputDialogs& pkGetOutputDialogs();

}  // namespace PKTOOL
