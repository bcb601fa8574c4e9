// The application's command objects: created at start-up, the document-less
// file commands run through them, and menu commands ignored while an action
// plays back.
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCommandAdministration.h"
#include "PKCommandBase.h"
#include "PKCommandHost.h"
#include "PKServices.h"
#include "PkScratchFolder.h"

using namespace PKTOOL;
using apptest::StartedApp;

namespace {

// Counts the open dialogs the open command asks for and cancels them.
struct OpenCountingHost : PKCommandHost {
  int ChooseDocumentToOpen(KxFilePath&, const KxFilePath*) override {
    ++dialogs;
    return 2;
  }
  int dialogs = 0;
};

// An action step that sends a menu command to the application while it plays.
struct MenuSendingStep : PKCommandBase {
  explicit MenuSendingStep(PKApp* app) : app(app) {}
  int Execute(PKCommandContext*) override {
    answer = app->OnCommand(30000);
    return 1;
  }
  PKApp* app;
  int answer = -1;
};

TEST_F(StartedApp, FileOpenRunsThroughTheCommandObjectsAndNotDuringPlayback) {
  OpenCountingHost host;
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.commandHost = &host; }));
  ASSERT_NE(app->GetCommandAdministration(), nullptr);
  ASSERT_NE(app->GetCommandAdministration()->FindByNumber(902), nullptr);
  EXPECT_EQ(app->OnCommand(30000), 1);
  EXPECT_EQ(host.dialogs, 1);

  pktest::ScratchFolder folder{"appactions"};
  PKActionPalette palette(new PKActionSetManager(KxFilePath(folder.Path().c_str())));
  palette.GetManager()->Rescan(nullptr);
  auto* action = new PKAction();
  palette.GetManager()->GetCurrentSet()->AddAction(action);
  auto* item = new PKActionItem();
  auto* step = new MenuSendingStep(app);
  item->SetCommand(step);
  action->AddItem(item);
  palette.Select(0, -1);
  palette.PlayActions();
  EXPECT_EQ(step->answer, 0);
  EXPECT_EQ(host.dialogs, 1);
}

}  // namespace
