// A page whose layer files are gone (its layer folder removed) opened through
// File > Open in the running program: one message names the layers whose
// files are missing; a layer is added and the page saved, which must not fail,
// and it is opened again after a new start, when the same message names the
// same layers. On disk the saved page keeps their entries and names no file
// that is not there.
// Pictures go to build/e2e/<test>/NN-step.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "PKMissingLayerFile.h"
#include "PKPageFileRecords.h"
#include "MessageText.h"
#include "PkRoadFixture.h"

using namespace PKTOOL;

namespace {

using pkroad::Rendered;
using pkroad::ShowsText;

class MissingLayerFilesRoad : public PkRoadTest {
protected:
  // A page of paper and two drawing layers, saved by the program's own code.
  void SavePageOfTwoLayers() {
    EnsureMemoryPool();
    std::filesystem::create_directories(folder);
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    *doc.GetPageInfo() = PKPageInfo(600, 600, 400);
    doc.GetLayers().InsertLayer(
        doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1), 1, 0);
    for (const char* name : {"pencil", "ink"}) {
      PKLayer* layer = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
      dynamic_cast<PKBitmapLayer*>(layer)->CreateImage(600, 400, 8, 600, name);
      const KxRect block(100, 100, 300, 200);
      layer->GetImage()->RectFill(block, 0, 0xFF000000u);
      doc.GetLayers().InsertLayer(layer, 1, -1);
    }
    KxFilePath file(page.c_str());
    ASSERT_EQ(doc.OnSaveDocument(&file), 1);
  }
  std::vector<std::string> LayerFiles() const {
    std::vector<std::string> names;
    std::error_code none;
    for (const auto& e : std::filesystem::directory_iterator(folder + "/layer", none))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // File > Open (Alt, Down opens File, O) answered with the page's full path;
  // the message the open shows is pictured, checked for the text and answered
  // with Return.
  void OpenAndExpectMessage(int step, const PkShot& expected) {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("o");
    const Window open = WaitDialog(30000);
    if (!open) Screen(step, "no-open-dialog");
    ASSERT_NE(open, 0u) << "File > Open showed no file dialog";
    PointAtCaption(open);
    driver->Keys("alt+n");
    driver->Xdotool("type --delay 20 '" + page + "'");
    Shot(open, step, "open-dialog");
    driver->Keys("Return");
    Window message = 0;
    driver->WaitFor(
        [&] {
          for (Window w : driver->Shown("DIALOG"))
            if (w != open) message = w;
          return message != 0;
        },
        30000);
    Screen(step + 1, "opened");
    ASSERT_NE(message, 0u) << "the page opened without a word of its missing layers (see " << step + 1
                           << "-opened.png)";
    const PkShot said = Shot(message, step + 2, "missing-layers");
    EXPECT_TRUE(ShowsText(said, expected))
        << "the message does not show the expected text (see " << step + 2 << "-missing-layers.png and "
        << "expected-message.png)";
    PointAtCaption(message);
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the message did not close";
    KxRect shown;
    ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Grab(main), &shown); }, 30000))
        << "the page did not show after the message";
  }

  void SetUp() override {
    PkRoadTest::SetUp();
    folder = docs + "/page";
    page = folder + "/page.qpg";
  }

  std::string folder, page;
};

TEST_F(MissingLayerFilesRoad, MissingLayersAreNamedOnOpenAndAgainAfterTheSave) {
  ASSERT_NO_FATAL_FAILURE(SavePageOfTwoLayers());
  const std::vector<std::string> files = LayerFiles();
  ASSERT_EQ(files.size(), 2u);
  std::filesystem::remove_all(folder + "/layer");

  // The message as a person reads it: the page, then the layers' files, bottom first.
  std::string text = "「page.qpg」中以下图层的文件不存在，这些图层未显示：\n";
  for (const std::string& name : files) text += name + " (光栅图层)\n";
  text += "它们在页面中的位置会被保留，把文件放回图层文件夹即可恢复。";
  const PkShot expected = Rendered(text);
  EXPECT_TRUE(expected.SavePng(shots + "/expected-message.png"));

  ASSERT_TRUE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(OpenAndExpectMessage(1, expected));
  Shot(4, "page-without-its-layers");

  // The user goes on: a new layer (Layer > New Layer, Ctrl+Shift+N, OK), then
  // Ctrl+S; the save goes through, with no message.
  PointAtMain();
  driver->Keys("ctrl+shift+n");
  const Window layerDialog = WaitDialog(10000);
  ASSERT_NE(layerDialog, 0u) << "the new layer dialog did not open";
  PointAtCaption(layerDialog);
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the new layer dialog did not close";
  ASSERT_NO_FATAL_FAILURE(Save(page));
  EXPECT_TRUE(DialogsGone(5000)) << "the save showed a message";
  Screen(5, "saved");
  Exit();

  // On disk: the entries kept in their places, each naming a file that is
  // there and says its layer is missing, and the new layer under a number of
  // its own.
  {
    PKPageDocument back;
    std::string why;
    ASSERT_TRUE(pkroad::OpenSavedPage(back, page, &why)) << why;
    EXPECT_GT(back.GetLayers().GetCount(), 1) << "the new layer (and what comes with it) is not there";
    ASSERT_EQ(back.GetKeptEntryCount(), 2);
    EXPECT_EQ(back.GetMissingLayerCount(), 2);
    for (int i = 0; i < back.GetKeptEntryCount(); ++i) {
      const std::string name = back.GetKeptEntry(i).fileName.GetStr();
      EXPECT_EQ(name, files[size_t(i)]);
      EXPECT_TRUE(PKMissingLayerFile::IsMissingLayerFile(KxFilePath((folder + "/layer/" + name).c_str()))) << name;
    }
    std::vector<std::string> now = LayerFiles();
    EXPECT_EQ(now.size(), files.size() + size_t(back.GetLayers().GetCount() - 1));
    for (const std::string& name : files) EXPECT_TRUE(std::count(now.begin(), now.end(), name)) << name;
  }

  // A new start, the page opened again: the same message.
  ASSERT_TRUE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(OpenAndExpectMessage(6, expected));
  Exit();
}

}  // namespace
