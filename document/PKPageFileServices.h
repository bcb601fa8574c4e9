// What page creation and the save-as dialog ask of the application and the
// dialogs: the new-page dialog, the page save-as dialog, and the choices the
// application remembers between them. The application's object is the
// registry's pageFileServices entry (PKServices); without one the base answers: no dialog can be
// shown (IDCANCEL), and the remembered values live in the base object.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKPageInfo.h"

namespace PKTOOL {

class PKPageFileServices {
public:
  virtual ~PKPageFileServices();
  // The new-page dialog over the main window: IDOK with the page, the
  // single-page choice (1 single, 0 spread) and a template path (empty: none).
  virtual int RunNewPageDialog(PKPageInfo& info, int& singlePage, KxString& templatePath);
  // The page save-as dialog: flags 2, or 4098 with the save-as-copy and
  // older-format boxes; name and folder in and out.
  virtual int RunSaveAsDialog(int flags, double resolution, KxString& name, KxFilePath& folder, int& saveAsCopy,
                              int& olderFormat);
  // 1 while recorded actions play back: a cancelled dialog ends the playback.
  virtual int IsPlayingActions() const { return playingActions; }
  // 1 while an import or transform is in progress.
  virtual int IsBusy() const { return busy; }

  PKPageInfo newPageSettings;     // initial values of the new-page dialog
  int32_t singlePageChoice = 1;   // remembered between new-page dialogs
  KxFilePath lastPageFolder;      // last folder pages were saved in
  int32_t saveAsCopyChoice = 0;   // remembered save-as-copy box
  int32_t playingActions = 0;
  int32_t busy = 0;
};

// The registry's object; never null (the base object until one is wired).
PKPageFileServices* pkGetPageFileServices();

}  // namespace PKTOOL
