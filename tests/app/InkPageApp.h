// The started application with a saved page open in its page window, as the
// free transform's tests need it: the tools are wired, the hand tool is
// selected on the window's view and the page's "ink" layer is the one the
// user works on.
#pragma once

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageWindow.h"
#include "PKServices.h"
#include "PKToolManager.h"
#include "PKToolService.h"
#include "SavedDocuments.h"

namespace apptest {

class InkPageApp : public StartedApp {
protected:
  // Saves a 400 x 300 page called name, inked in (100, 100)-(140, 120), and
  // opens it. Callers check HasFatalFailure() after it.
  void OpenInkPage(const char* name) {
    // The tools' wiring as the program entry adds it, for this test only.
    tools = std::make_unique<PKServicesScope>(pkServicesChanged([](PKServices& s) { pkWireTools(s); }));
    // The tool service lives as long as the process: its settings folders are
    // this program's, as its start hands them over, not those of an earlier
    // test's program, long removed.
    KxFilePath user, factory;
    app->GetDataFolderPath(&user, 10);
    app->GetDataFolderPath(&factory, 9);
    PKTOOL::pkGetToolHost()->SetSettingsFolders(user, factory);
    std::string path;
    ASSERT_TRUE(SavePage(runtime.Path() + "/docs", name, 400, 300, KxRect(100, 100, 140, 120), &path));
    ASSERT_EQ(app->PKApp::OpenDocument(KxFilePath(path.c_str())), 1);
    window = static_cast<PKTOOL::PKPageWindow*>(app->FindTopDocWindow(PKTOOL::PKWindow::kPageWindow));
    ASSERT_NE(window, nullptr);
    doc = window->GetPageDocument();
    manager = PKTOOL::pkGetToolManager();
    ASSERT_NE(manager, nullptr);
    hand = manager->CreateTool(1);
    ASSERT_NE(hand, nullptr);
    manager->SelectTool(hand);
    manager->SetViewOfAllTools(&window->view);
    PKTOOL::PKLayerArray* layers = doc->GetActiveLayerArray();
    for (int i = layers->First(); i < layers->GetCount(); ++i)
      if (layers->GetLayer(i)->GetName() == "ink") ink = layers->GetLayer(i);
    ASSERT_NE(ink, nullptr);
    ink->SetSelected(1);
  }
  void TearDown() override {
    if (manager && hand) manager->DeleteTool(hand);
    while (PKTOOL::PKDocWindow* w = app ? app->FindTopDocWindow(0) : nullptr) {
      w->Destroy();
      delete w;
    }
    tools.reset();
    // A test skipped before the application started has nothing to end.
    if (app) StartedApp::TearDown();
  }
  uint8_t InkAt(int x, int y) const {
    KxVOffscreen* image = ink->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get8BitColor();
  }

  std::unique_ptr<PKServicesScope> tools;
  PKTOOL::PKPageWindow* window = nullptr;
  PKTOOL::PKPageDocument* doc = nullptr;
  PKTOOL::PKToolManager* manager = nullptr;
  PKTOOL::PKTool* hand = nullptr;
  PKTOOL::PKLayer* ink = nullptr;
};

}  // namespace apptest
