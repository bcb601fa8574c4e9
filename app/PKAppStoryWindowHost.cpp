/*
 * Passes the requests of story windows on to whatever carries them out: commands to the command
 * administration, page operations to the story itself, drop tests to the story host and scanned
 * images to the automatic scan. It keeps no state besides the application reference and looks up
 * its partners at each call. The story's context menu is built, shown and destroyed within one
 * call.
 */
#include "PKAppStoryWindowHost.h"

#include "PKPrintOps.h"
#include "PKApp.h"
#include "PKAppCommandHost.h"
#include "PKAppScanning.h"
#include "PKCommandAdministration.h"
#include "PKCommandContext.h"
#include "PKCommandTable.h"
#include "PKMenuCmdUI.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryWindow.h"
#include "win32/user.h"

namespace PKTOOL {

int PKAppStoryWindowHost::RunCommand(int number, PKStoryDocument* story, PKStoryWindow* window) {
  PKCommandAdministration* commands = m_app.GetCommandAdministration();
  // An unknown number, or a program without a command administration, gives 0 before a context is
  // made. The context lives only for the duration of Execute.
  if (!commands || !commands->FindByNumber(number)) return 0;
  PKCommandContext context;
  context.document = story;
  context.window = PKAppCommandHost::HandleOf(window);
  return commands->Execute(&context, number);
}

int PKAppStoryWindowHost::RegisterPagesAsMaterial(PKStoryDocument* story) {
  return story ? story->RegisterPagesAsMaterial() : 0;
}

int PKAppStoryWindowHost::MaterialDropHitTest(POINT screen) {
  return pkGetStoryHost()->MaterialDropHitTest(screen.x, screen.y);
}

int PKAppStoryWindowHost::InsertPagesFrom(PKStoryDocument* story, int target, PKStoryDocument* other) {
  return story ? story->CopyPagesFrom(target, other) : 0;
}

void PKAppStoryWindowHost::ScannerTakeImage(void* image, int pageFlag) {
  // The pointer arrives untyped and must be a PKWTwainImage record. With no scanning object to
  // take it, its contents are deleted here.
  auto* record = static_cast<const PKWTwainImage*>(image);
  if (PKAppScanning* scanning = m_app.GetScanning())
    scanning->TakeAutoScanImage(record, pageFlag);
  else
    PKAppScanning::DeleteRecordContents(record);
}

void PKAppStoryWindowHost::ShowPrintSettings(PKStoryDocument* story) { PrintStorySetup(story); }

// TPM_RETURNCMD makes the chosen number the result instead of sending a command message, so
// running it is left to the caller. 0 means no choice, a null window or a menu that did not load.
int PKAppStoryWindowHost::TrackStoryMenu(PKStoryWindow* window, POINT screen) {
  if (!window) return 0;
  HMENU menu = ::LoadMenuA(pkAppModule(), MAKEINTRESOURCEA(pkcmd::kCategoryStory));
  if (!menu) return 0;
  int chosen = 0;
  // The popup belongs to the loaded menu, so destroying that menu after tracking frees both.
  if (HMENU popup = ::GetSubMenu(menu, 0)) {
    const int count = ::GetMenuItemCount(popup);
    // All items are enabled before UpdateCommandUI sets the story's states; the other way round
    // this loop would undo the greyed ones.
    for (int i = 0; i < count; ++i) ::EnableMenuItem(popup, i, MF_BYPOSITION | MF_ENABLED);
    PKMenuCmdUI ui;
    ui.SetMenu(popup);
    window->UpdateCommandUI(&ui, pkcmd::kGroupStory);
    chosen = ::TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, 0, window->GetHandle(), nullptr);
  }
  ::DestroyMenu(menu);
  return chosen;
}

}  // namespace PKTOOL
