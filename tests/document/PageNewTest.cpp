// A new page from the new-page dialog or a template, with the dialog faked.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <memory>

#include "PkThrownCode.h"
#include "PageFileFixture.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageFileServices.h"
#include "PKServices.h"

using namespace PKTOOL;

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

using pktest::CodeOf;

class FakeDialogs : public PKPageFileServices {
 public:
  int RunNewPageDialog(PKPageInfo& info, int& singlePage, KxString& templatePath) override {
    ++newPageShown;
    if (answer != kIdOk) return answer;
    info = page;
    singlePage = single;
    templatePath = tmpl.c_str();
    return kIdOk;
  }
  int answer = kIdOk;
  int newPageShown = 0;
  PKPageInfo page{600, 400, 300};
  int single = 1;
  std::string tmpl;
};

class PageNewTest : public pagetest::PageFileFixture<FakeDialogs> {};

TEST_F(PageNewTest, NewPageFromTheDialogOrCancelled) {
  fake_.answer = kIdCancel;
  PKPageDocument cancelled;
  EXPECT_EQ(cancelled.OnNewDocument(), 0);
  EXPECT_EQ(cancelled.GetLayers().GetCount(), 0);
  fake_.playingActions = 1;
  try {
    cancelled.OnNewDocument();
    ADD_FAILURE() << "a cancel during playback must end the playback";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), 0x20010004);
  }
  fake_.playingActions = 0;

  fake_.answer = kIdOk;
  fake_.single = 0;
  PKPageDocument doc;
  ASSERT_EQ(doc.OnNewDocument(), 1);
  EXPECT_TRUE(doc.GetPageInfo()->IsSpread());
  EXPECT_EQ(doc.GetPageInfo()->GetPagePixelWidth(), 800);
  EXPECT_GT(doc.GetLayers().GetCount(), 1);
  EXPECT_TRUE(doc.IsNewDocument());
  KxString name;
  ASSERT_TRUE(doc.GetNewDocumentName(name));
  EXPECT_STREQ(name.GetStr(), "\xD0\xC2\xBD\xA8\xD2\xB3\xC3\xE6");  // "新建页面" in code page 936
  // The dialog's answers become the next defaults.
  EXPECT_EQ(fake_.singlePageChoice, 0);
  EXPECT_EQ(fake_.newPageSettings.GetPagePixelWidth(), 400);
}

TEST_F(PageNewTest, SinglePageTemplateOpensUntitled) {
  std::string folder = dir_ + "/tpl";
  mkdir(folder.c_str(), 0700);
  std::string path = folder + "/tpl.qpg";
  {
    PKPageDocument tpl;
    *tpl.GetPageInfo() = PKPageInfo(600, 400, 300);
    tpl.SetNoThumbnail(1);
    tpl.GetLayers().InsertLayer(tpl.AddLayer(0, 0, 2, 600, "DummyLayer", kLayerRaster, -1), 1, 0);
    PKLayer* plain = CreateLayer(kLayerText, 1, tpl.GetPageInfo());
    plain->SetName("caption");
    tpl.GetLayers().InsertLayer(plain, 1, -1);
    KxFilePath p(path.c_str());
    ASSERT_EQ(tpl.OnSaveDocument(&p), 1);
  }
  fake_.tmpl = path;
  fake_.single = 1;
  PKPageDocument doc;
  ASSERT_EQ(doc.OnNewDocument(), 1);
  EXPECT_TRUE(doc.IsNewDocument());
  EXPECT_FALSE(doc.IsModified());
  ASSERT_EQ(doc.GetLayers().GetCount(), 2);
  EXPECT_STREQ(doc.GetLayers().GetLayer(1)->GetName().GetStr(), "caption");
  // Saving it needs a new name: the template stays as it was.
  EXPECT_EQ(CodeOf([&] { doc.OnSaveDocument(nullptr); }) != 0, true);
}

}  // namespace
