// The two submission exports of a story: web submission data only in normal view,
// print-shop data only in submission view; what each hands to its exporter, and the
// print-shop data's temporary page images removed afterwards, also after a failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "PKOutputSettings.h"
#include "PKOutputTarget.h"
#include "PKPrintOrderSettings.h"
#include "PKStoryDocument.h"
#include "PkImagePool.h"
#include "StoryTestSupport.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/windows.h"

using namespace PKTOOL;

namespace {

// Runs both exports on a new four-page story against a host that plays the dialogs and the
// exporters. The host copies the settings and target it receives, so the tests can check what the
// story prepared without a real export. For the print shop it also creates a file per page and
// returns the paths, which lets the tests see whether the story deletes them. A new story is in
// normal view; the print-shop tests must switch it to submission view first. Alerts from the setup
// or the switch are cleared where a test looks at the export's own.
constexpr uint32_t kWebNeedsNormalView = 0x800005F3u;
constexpr uint32_t kPrintShopNeedsSubmissionView = 0x840005EDu;
constexpr uint32_t kPrintShopDone = 0x800005F1u;

struct SubmissionHost : storytest::FakeHost {
  int RunOutputFolderDialog(KxFilePath& folder) override {
    // Counted before the cancel check, so 0 proves the dialog was never reached.
    ++folderAsked;
    if (chosenFolder.empty()) return kIdCancel;
    folder = chosenFolder.c_str();
    return kIdOk;
  }
  int ExportForFrameEditor(PKStoryDocument&, PKOutputSettings& s, PKOutputTarget& t) override {
    ++exchanges;
    settings = s;
    target = t;
    return exchangeResult;
  }
  int RunPrintShopDialog(PKOutputSettings& s, PKPrintOrderSettings&, int total) override {
    dialogTotal = total;
    settings = s;
    return shopOk ? kIdOk : kIdCancel;
  }
  int ExportPrintOrderData(PKStoryDocument&, PKOutputSettings&, PKPrintOrderSettings&,
                           std::vector<KxFilePath>& images) override {
    // The caller sizes the vector, one slot per page; this exporter fills the slots and does not
    // add any.
    pathCount = int(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
      written.push_back(dir->P("page" + std::to_string(i) + ".tmp"));
      std::ofstream(written.back()) << "x";
      images[i] = written.back().c_str();
    }
    // Thrown only after every file exists and its path is in the caller's vector, so the failure
    // case has a full set of images to remove.
    if (writerThrows) kxThrowError(int(0x60011389u));
    return 1;
  }
  // Must point to a folder before a print-shop export runs; the fixture sets it in SetUp.
  storytest::TempFolder* dir = nullptr;
  std::string chosenFolder;
  int folderAsked = 0, exchanges = 0, exchangeResult = 1, dialogTotal = -1, pathCount = -1;
  int shopOk = 1, writerThrows = 0;
  PKOutputSettings settings;
  PKOutputTarget target;
  std::vector<std::string> written;
};

// The alert sink is a plain function and cannot carry an object, so its count lives in a global
// that the test resets before use.
int g_shown = 0;
int CountingSink(HWND, LPCSTR, LPCSTR, UINT) {
  ++g_shown;
  return IDOK;
}

bool Exists(const std::string& p) {
  struct stat st{};
  return stat(p.c_str(), &st) == 0;
}

class SubmissionExport : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    host.dir = &dir;
    // Answers the new-story dialog that OnNewDocument opens; without it the host would cancel and
    // the setup would fail.
    host.newStory = [&](PKNewStoryInfo& info) {
      info.location = dir.str().c_str();
      info.saveName = "book";
      info.pageCount = 4;
    };
    story.SetSkipThumbnails(1);
    ASSERT_EQ(story.OnNewDocument(), 1);
  }
  // Declared before the story, so the host is installed before the story is built and outlives it.
  SubmissionHost host;
  storytest::TempFolder dir;
  PKStoryDocument story;
};

TEST_F(SubmissionExport, EachExportIsRefusedInTheOtherView) {
  host.chosenFolder = dir.str();
  ASSERT_EQ(story.ExportForPrintShop(), 0);
  EXPECT_EQ(host.alerts, std::vector<uint32_t>{kPrintShopNeedsSubmissionView});
  // Still the initial -1: the refusal comes before the print-shop dialog is shown.
  EXPECT_EQ(host.dialogTotal, -1);

  host.alerts.clear();
  // At its default of -1 the page count dialog would answer cancel, so the total is given before
  // the view is switched.
  host.bookTotal = 4;
  story.SetSubmissionView(1);
  ASSERT_EQ(story.IsSubmissionView(), 1);
  host.alerts.clear();
  ASSERT_EQ(story.ExportForWeb(), 0);
  EXPECT_EQ(host.alerts, std::vector<uint32_t>{kWebNeedsNormalView});
  EXPECT_EQ(host.folderAsked, 0);
  EXPECT_EQ(host.exchanges, 0);
}

TEST_F(SubmissionExport, WebDataGoesToTheExchangeWithEveryPageAndTheChosenFolder) {
  // Cancelling the folder ends quietly, and stops a playback.
  ASSERT_EQ(story.ExportForWeb(), 0);
  EXPECT_EQ(host.exchanges, 0);
  host.playing = 1;
  try {
    story.ExportForWeb();
    // Reached only if nothing was thrown; without it the test would pass when playback is not
    // stopped.
    ADD_FAILURE() << "no user abort during playback";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), uint32_t(KXERR_USER_ABORT));
  }
  host.playing = 0;

  host.chosenFolder = dir.str();
  host.exchangeResult = 1;
  ASSERT_EQ(story.ExportForWeb(), 1);
  EXPECT_EQ(host.exchanges, 1);
  EXPECT_EQ(host.target.FirstPage, 1);
  // The page range is counted from 1 and includes its end, so four pages give 1 to 4.
  EXPECT_EQ(host.target.LastPage, story.GetPageCount());
  EXPECT_STREQ(static_cast<const char*>(host.target.Folder), dir.str().c_str());
  EXPECT_STREQ(host.target.BaseFileName.GetStr(), "");
  const double base = story.GetPageInfo().GetBaseResolution();
  EXPECT_EQ(host.settings.DstResolution, base);
  // Source and target resolution are equal, so the pages are handed over at the story's own
  // resolution.
  EXPECT_EQ(host.settings.SrcResolution, base);
  EXPECT_EQ(host.settings.SizeUnit, 0);
  EXPECT_EQ(host.settings.Details.Color, 1);
  EXPECT_EQ(host.settings.Details.OutputNombre, 1);
  EXPECT_EQ(host.settings.Details.OutputTombow, 0);
  EXPECT_EQ(host.settings.WholeWidth.GetAsPixel(base), story.GetPageInfo().GetPageWidth().GetAsPixel(base));
  // The exchange's own answer is the export's.
  host.exchangeResult = 0;
  EXPECT_EQ(story.ExportForWeb(), 0);
}

TEST_F(SubmissionExport, PrintShopDataRemovesItsPageImagesAlsoAfterAFailure) {
  host.bookTotal = 4;
  story.SetSubmissionView(1);
  host.alerts.clear();
  // Read after the switch to submission view, as it is compared with the total the dialog gets and
  // with the number of image slots.
  const int total = story.GetTotalPageCount();
  ASSERT_GT(total, 0);

  host.shopOk = 0;
  EXPECT_EQ(story.ExportForPrintShop(), 0);
  EXPECT_EQ(host.dialogTotal, total);
  // Cancelling the dialog must end the export before the exporter creates a single file.
  EXPECT_TRUE(host.written.empty());

  host.shopOk = 1;
  ASSERT_EQ(story.ExportForPrintShop(), 1);
  EXPECT_EQ(host.pathCount, total);
  EXPECT_EQ(host.settings.SizeUnit, 1);
  EXPECT_EQ(host.settings.Zoom, 100.0);
  EXPECT_EQ(host.settings.Details.Color, 0);
  EXPECT_EQ(host.settings.Details.PSLayerMerge, 1);
  EXPECT_EQ(host.alerts.back(), kPrintShopDone);
  // Makes sure the images were really created; with an empty list the loop below would check
  // nothing and still pass.
  ASSERT_EQ(int(host.written.size()), total);
  for (const std::string& f : host.written) EXPECT_FALSE(Exists(f)) << f;

  host.written.clear();
  host.alerts.clear();
  host.writerThrows = 1;
  g_shown = 0;
  // Catches the error message so it can be counted. The previous sink is put back right after the
  // export, before the checks.
  KxAlertSink previous = KxAlert::SetAlertSink(CountingSink);
  EXPECT_EQ(story.ExportForPrintShop(), 0);  // shown, not passed on
  KxAlert::SetAlertSink(previous);
  EXPECT_EQ(g_shown, 1);
  ASSERT_EQ(int(host.written.size()), total);
  for (const std::string& f : host.written) EXPECT_FALSE(Exists(f)) << f;
  // The empty test comes first because back() on an empty vector is undefined. Other alerts are
  // allowed, but the last must not report success.
  EXPECT_TRUE(host.alerts.empty() || host.alerts.back() != kPrintShopDone);
}

}  // namespace
