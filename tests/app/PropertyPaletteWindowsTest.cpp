// The property palette in the started program with its document windows: it
// shows the current layer's page only while a page window is the top
// document window; with a story window above the page window it says that no
// layer is chosen, and the page window coming back to the top brings the
// layer page back.
#include <string>

#include "AppTestSupport.h"
#include "PKDialogsWiring.h"
#include "PKPageWindow.h"
#include "PKPropertyPalette.h"
#include "PKServices.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWLayerPalette.h"
#include "PKWPropertyPalette.h"
#include "PKWPropertyView.h"
#include "SavedDocuments.h"

namespace {

class PropertyPaletteWindows : public apptest::StartedApp {
protected:
  PKServices Wiring() override {
    PKServices services = pkDefaultServices();
    pkWirePalettes(services);
    pkWireLayerPalette(services);
    pkWireTools(services);
    PKTOOL::pkWireDialogs(services);
    return services;
  }
  void TearDown() override {
    while (PKTOOL::PKDocWindow* w = app ? app->FindTopDocWindow(0) : nullptr) {
      w->Destroy();
      delete w;
    }
    if (app) apptest::StartedApp::TearDown();
  }
  // Whether page 0 of the palette's view is the layer page (not the page
  // saying that no layer is chosen).
  bool ShowsLayerPage() {
    auto* palette = dynamic_cast<PKTOOL::PKWPropertyPalette*>(PKTOOL::pkGetPropertyPalette());
    PKTOOL::PKWPropertyView* view = palette ? palette->GetFirstView() : nullptr;
    PKWPropertyChildDlg* page = view ? view->GetPageAt(0) : nullptr;
    return page && !page->IsErrorPage();
  }
};

TEST_F(PropertyPaletteWindows, TheLayerPageShowsOnlyWhileAPageWindowIsOnTop) {
  std::string page, story;
  ASSERT_TRUE(apptest::SavePage(runtime.Path() + "/docs", "first", 400, 300, KxRect(10, 10, 40, 40), &page));
  ASSERT_TRUE(apptest::SaveStory(runtime.Path() + "/docs", "tale", {"first"}, &story));
  ASSERT_EQ(app->PKApp::OpenDocument(KxFilePath(page.c_str())), 1);
  auto* pageWindow = app->FindTopDocWindow(PKTOOL::PKWindow::kPageWindow);
  ASSERT_NE(pageWindow, nullptr);
  PKTOOL::PKPropertyPalette* palette = PKTOOL::pkGetPropertyPalette();
  ASSERT_NE(palette, nullptr);
  palette->Update(0);
  Pump();
  EXPECT_TRUE(ShowsLayerPage()) << "no layer page over the page window";

  ASSERT_EQ(app->PKApp::OpenDocument(KxFilePath(story.c_str())), 1);
  Pump();
  ASSERT_EQ(app->FindTopDocWindow(0)->kind, PKTOOL::PKWindow::kStoryWindow);
  ASSERT_NE(PKTOOL::GetActivePageDocument(), nullptr) << "the page window below is the active page";
  palette->Update(0);
  EXPECT_FALSE(ShowsLayerPage()) << "the layer page stays with a story window on top";

  static_cast<PKTOOL::PKPageWindow*>(pageWindow)->Activate(0);
  Pump();
  ASSERT_EQ(app->FindTopDocWindow(0), pageWindow);
  palette->Update(0);
  EXPECT_TRUE(ShowsLayerPage()) << "the layer page did not come back with the page window";
}

}  // namespace
