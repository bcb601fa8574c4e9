// Documents of the older version are converted into new ones where the save
// dialog says, then opened; a cancelled dialog converts nothing, and a damaged
// file leaves nothing behind but what the chosen folder already held.
#include <filesystem>
#include <fstream>
#include <string>

#include "AppTestSupport.h"
#include "KxException.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageFileServices.h"
#include "PKPageWindow.h"
#include "PKServices.h"

namespace {

namespace fs = std::filesystem;
using PKTOOL::PKWindow;

// The save dialog's answer: the name and folder it gives back.
struct ChosenSave : PKTOOL::PKPageFileServices {
  int RunSaveAsDialog(int, double, KxString& name, KxFilePath& folder, int&, int&) override {
    ++shown;
    if (!answer) return IDCANCEL;
    name = "converted";
    folder = KxFilePath(target.c_str());
    return IDOK;
  }
  int answer = 1;
  int shown = 0;
  std::string target;
};

class OlderDocument : public apptest::StartedApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    save.target = runtime.Path() + "/docs";
    fs::create_directories(save.target);
    services =
        std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.pageFileServices = &save; }));
    older = runtime.Path() + "/older";
    fs::create_directories(older);
    for (const char* name : {"page.vpf", "img1.dat"})
      fs::copy_file(std::string(PK_SOURCE_DIR) + "/tests/data/older/" + name, older + "/" + name);
    app->openForReal = 1;
  }
  void TearDown() override {
    while (PKTOOL::PKDocWindow* w = app ? app->FindTopDocWindow(0) : nullptr) {
      w->Destroy();
      delete w;
    }
    services.reset();
    apptest::StartedApp::TearDown();
  }
  KxFilePath OlderPage() const { return KxFilePath((older + "/page.vpf").c_str()); }

  ChosenSave save;
  std::unique_ptr<PKServicesScope> services;
  std::string older;
};

TEST_F(OlderDocument, APageIsConvertedSavedAndOpened) {
  KxFilePath made;
  ASSERT_EQ(app->ConvertOldDocument(OlderPage(), 1, &made), 1);
  EXPECT_EQ(std::string((const char*)made), save.target + "/converted/converted.qpg");
  EXPECT_TRUE(fs::exists((const char*)made));
  auto* window = dynamic_cast<PKTOOL::PKPageWindow*>(app->FindTopDocWindow(PKWindow::kPageWindow));
  ASSERT_NE(window, nullptr);
  PKTOOL::PKLayerArray& layers = window->GetPageDocument()->GetLayers();
  bool ink = false;
  for (int i = 0; i < layers.GetCount(); ++i) ink = ink || layers.GetLayer(i)->GetName() == "ink";
  EXPECT_TRUE(ink);
  ASSERT_GE(app->GetRecentFileCount(), 1);
  KxFilePath recent;
  app->GetRecentFile(&recent, 0);
  EXPECT_EQ(std::string((const char*)recent), std::string((const char*)made));
}

TEST_F(OlderDocument, CancellingTheSaveDialogConvertsNothing) {
  save.answer = 0;
  EXPECT_EQ(app->ConvertOldDocument(OlderPage(), 1, nullptr), 0);
  EXPECT_EQ(save.shown, 1);
  EXPECT_EQ(app->FindTopDocWindow(0), nullptr);
  EXPECT_TRUE(fs::is_empty(save.target));
  // Other files are no older documents.
  EXPECT_EQ(app->ConvertOldDocument(KxFilePath((older + "/img1.dat").c_str()), 1, nullptr), 0);
  EXPECT_EQ(save.shown, 1);
}

TEST_F(OlderDocument, ADamagedPageLeavesOnlyWhatTheFolderHeld) {
  fs::resize_file(older + "/page.vpf", 40);
  const std::string chosen = save.target + "/converted";
  // The folder the user names may be one of theirs already, or one the save
  // dialog makes.
  for (bool existed : {true, false}) {
    SCOPED_TRACE(existed);
    fs::remove_all(chosen);
    if (existed) {
      fs::create_directories(chosen);
      std::ofstream(chosen + "/notes.txt") << "mine";
    }
    try {
      app->ConvertOldDocument(OlderPage(), 1, nullptr);
      ADD_FAILURE() << "a damaged file converted";
    } catch (const KxException& e) {
      EXPECT_NE(e.GetErrorCode(), 0);
    }
    EXPECT_EQ(app->FindTopDocWindow(0), nullptr);
    ASSERT_EQ(fs::exists(chosen), existed);
    std::vector<std::string> left;
    if (existed)
      for (const auto& entry : fs::directory_iterator(chosen)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, existed ? std::vector<std::string>{"notes.txt"} : std::vector<std::string>{});
  }
}

}  // namespace
