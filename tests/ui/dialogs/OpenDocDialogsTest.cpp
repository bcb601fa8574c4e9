// The open and import dialogs: the focused document's first page and sizes in
// the child template, and the import's refusal of pages of another layout.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DialogsTestSupport.h"
#include "KxFilePath.h"
#include "PKPageDocument.h"
#include "PKServices.h"
#include "PKWImportPageDlg.h"
#include "PKWOpenDocDlg.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "TemplateLibrary.h"
#include "win32/codepage.h"
#include "win32/commdlg.h"

using namespace PKTOOL;

namespace {

// The name box and the file list carry the common dialog's standard ids. Asking for both keeps a
// step from acting on a message box that happens to be in front.
bool IsOpenDialog(HWND h) { return h && GetDlgItem(h, edt1) && GetDlgItem(h, lst1); }

// Writes a page file at dir/name.qpg; with a thumbnail the page's own JPEG lies beside it.
void WriteOpenTestPage(const std::string& path, PKPageInfo info, bool thumbnail) {
  // Saving needs the document services. The scope ends with this helper, so the dialogs later run
  // with the fixture's own services.
  PKServicesScope scope(pktest::DocumentServices());
  PKPageDocument doc;
  doc.SetupNewPage(info);
  // The flag is inverted: SetNoThumbnail(0) is the call that lets the picture be written.
  doc.SetNoThumbnail(thumbnail ? 0 : 1);
  KxFilePath file(path.c_str());
  // A failed ASSERT leaves only this helper, not the calling test, so the path is added to the
  // message to show which page is absent later on.
  ASSERT_EQ(doc.OnSaveDocument(&file), 1) << path;
}

struct OpenDocDialogs : pktest::DialogTest {
  void SetUp() override {
    pktest::DialogTest::SetUp();
    pktest::EnsurePool();
  }
  std::string Make(const std::string& folder) {
    const std::string d = dir.File(folder);
    // Creates a single level, so the parent must already exist. The returned path lets a caller
    // build file names on it directly.
    mkdir(d.c_str(), 0700);
    return d;
  }
  pktest::ScratchFolder dir{"opendoc"};
};

// Focuses a path the way a selection in the list does: its name in the name box, then the notification.
// The path typed into the name box: the common dialog tells the dialog of a
// typed file itself, as of a picked one; a folder is looked at as when it is
// picked in the list.
void FocusOn(PKWOpenDocDlg& d, HWND common, const std::string& path) {
  SetDlgItemTextA(common, edt1, path.c_str());
  if (std::filesystem::is_directory(path)) d.OnSelectionChanged();
}

TEST_F(OpenDocDialogs, FocusedDocumentFillsOrEmptiesThePageData) {
  WriteOpenTestPage(Make("a4") + "/a4.qpg", pktest::PageOf(210, 297, 600), false);
  // A story: the hidden folder's page and the empty folder are passed over.
  const std::string story = Make("story");
  mkdir((story + "/empty").c_str(), 0700);
  mkdir((story + "/.hidden").c_str(), 0700);
  // Differs from the visible page in size and resolution, so if the hidden folder were used, the
  // story would show 600 dpi and 10 cm sides and the test would notice.
  WriteOpenTestPage(story + "/.hidden/h.qpg", pktest::PageOf(100, 100, 600), false);
  mkdir((story + "/0002").c_str(), 0700);
  WriteOpenTestPage(story + "/0002/0002.qpg", pktest::PageOf(182, 257, 350), false);
  // The story file's content is a dummy, so the data shown for it can only come from the page file
  // in folder 0002.
  std::ofstream(story + "/story.qst") << "x";
  std::ofstream(dir.File("old.vsf")) << "x";
  std::ofstream(story + "/.story.qst") << "x";

  PKWOpenDocDlg dialog(dir.Path().c_str(), 1, PKWOpenDocDlg::kDocumentFilter, nullptr);
  struct Shown {
    std::string resolution, paper, bleed;
    // protectedShown starts as true, the opposite of what is expected for the page, so the check
    // cannot pass on a value that was not read.
    bool hasInfo = false, protectedShown = true;
  };
  // Copies the texts out of the child window at once, because the next focused path overwrites
  // them and closing the dialog destroys them.
  auto read = [&](HWND child) {
    Shown s;
    s.resolution = pktest::ItemText(child, PKWOpenDocDlg::kResolutionId);
    s.paper = pktest::ItemText(child, PKWOpenDocDlg::kPaperId);
    s.bleed = pktest::ItemText(child, PKWOpenDocDlg::kBleedId);
    s.hasInfo = dialog.GetPageInfo() != nullptr;
    s.protectedShown = IsWindowVisible(GetDlgItem(child, PKWOpenDocDlg::kProtectedId));
    return s;
  };
  Shown page, storyPage, older, folder;
  size_t alertsAfterHidden = 0;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsOpenDialog(a)) return false;
        HWND child = dialog.GetHandle();
        FocusOn(dialog, a, dir.File("a4/a4.qpg"));
        page = read(child);
        FocusOn(dialog, a, story + "/story.qst");
        storyPage = read(child);
        FocusOn(dialog, a, dir.File("old.vsf"));
        older = read(child);
        // Fills the fields again before the folder is focused. Without this step they would still
        // be empty from old.vsf, and the folder case would prove nothing.
        FocusOn(dialog, a, story + "/story.qst");
        FocusOn(dialog, a, dir.File("a4"));
        folder = read(child);
        FocusOn(dialog, a, story + "/.story.qst");
        alertsAfterHidden = pktest::Alerts().size();
        return true;
      })
      .Press(IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), 2);
  EXPECT_TRUE(page.hasInfo);
  EXPECT_EQ(page.resolution, "600 dpi");
  EXPECT_EQ(page.paper, pkUtf8ToAnsi("21.00 cm × 29.70 cm"));
  EXPECT_FALSE(page.protectedShown);
  EXPECT_EQ(storyPage.resolution, "350 dpi");
  EXPECT_EQ(storyPage.paper, pkUtf8ToAnsi("18.20 cm × 25.70 cm"));
  for (const Shown* s : {&older, &folder}) {
    EXPECT_FALSE(s->hasInfo);
    EXPECT_EQ(s->resolution, "");
    EXPECT_EQ(s->paper, "");
    EXPECT_EQ(s->bleed, "");
  }
  // The count covers the whole sequence, so it also shows that the older file and the plain folder
  // empty the fields without a message.
  EXPECT_EQ(alertsAfterHidden, 1u);  // a story whose name begins with "." is reported
}

// Two pages of equal size are focused in turn, one with a thumbnail and one without. The second
// must also drop the picture loaded for the first.
TEST_F(OpenDocDialogs, ThumbnailBesideThePageIsReadAndDrawnIntoThePageRectangle) {
  PKPageInfo info = pktest::PageOf(210, 297, 600);
  WriteOpenTestPage(Make("thumb") + "/thumb.qpg", info, true);
  WriteOpenTestPage(Make("plain") + "/plain.qpg", info, false);
  PKWOpenDocDlg dialog(dir.File("thumb").c_str(), 1, PKWOpenDocDlg::kDocumentFilter, nullptr);
  bool withThumbnail = false, withoutThumbnail = true;
  COLORREF centreWith = 0, centreWithout = 0;
  // Lets the child draw its picture item into a memory bitmap and returns the middle pixel. This
  // does not depend on whether the dialog is covered on screen or has been painted yet.
  auto centre = [&](HWND child) {
    HWND picture = GetDlgItem(child, PKWOpenDocDlg::kPictureId);
    RECT r;
    GetClientRect(picture, &r);
    HDC dc = GetDC(picture);
    HDC mem = CreateCompatibleDC(dc);
    // Made from the window's DC: a bitmap compatible with the new memory DC would be monochrome,
    // because such a DC starts with a one-bit bitmap.
    HBITMAP bm = CreateCompatibleBitmap(dc, r.right, r.bottom);
    HGDIOBJ old = SelectObject(mem, bm);
    DRAWITEMSTRUCT item{};
    item.CtlID = PKWOpenDocDlg::kPictureId;
    item.hwndItem = picture;
    item.hDC = mem;
    item.rcItem = r;
    // Owner-drawn items are painted by their parent, so the message goes to the child dialog and
    // not to the picture control.
    SendMessageA(child, WM_DRAWITEM, PKWOpenDocDlg::kPictureId, (LPARAM)&item);
    COLORREF c = GetPixel(mem, r.right / 2, r.bottom / 2);
    // The old bitmap has to be selected back first, as a bitmap cannot be deleted while it is
    // selected into a DC.
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    ReleaseDC(picture, dc);
    return c;
  };
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsOpenDialog(a)) return false;
        FocusOn(dialog, a, dir.File("thumb/thumb.qpg"));
        withThumbnail = dialog.GetThumbnail() != nullptr;
        centreWith = centre(dialog.GetHandle());
        FocusOn(dialog, a, dir.File("plain/plain.qpg"));
        withoutThumbnail = dialog.GetThumbnail() != nullptr;
        centreWithout = centre(dialog.GetHandle());
        return true;
      })
      .Press(IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), 2);
  EXPECT_TRUE(withThumbnail);
  EXPECT_FALSE(withoutThumbnail);
  EXPECT_EQ(centreWithout, RGB(255, 255, 255));  // white paper
  EXPECT_NE(centreWith, (COLORREF)GetSysColor(COLOR_BTNFACE));  // the picture fills the page
}

TEST_F(OpenDocDialogs, ImportRefusesAnotherLayoutAndAcceptsTheStorysOwn) {
  // The layout the import compares with. The other page has the same 600 dpi and differs only in
  // size, so the size alone must be enough for a refusal.
  const PKPageInfo story = pktest::PageOf(182, 257, 600);
  WriteOpenTestPage(dir.File("other.qpg"), pktest::PageOf(210, 297, 600), false);
  WriteOpenTestPage(dir.File("same.qpg"), story, false);
  PKWImportPageDlg dialog(story, dir.Path().c_str(), nullptr);
  int stillOpen = 0;
  PkModalDriver driver;
  driver.Then([&](HWND a) {
          if (!IsOpenDialog(a)) return false;
          // A bare file name is enough, since the dialog opens in the folder that holds both
          // pages.
          SetDlgItemTextA(a, edt1, "other.qpg");
          return true;
        })
      .Press(IDOK)
      .Then([&](HWND a) {
        if (!IsOpenDialog(a)) return false;
        // Reached only if the refusal left the dialog open. Replacing the name then shows that the
        // user can go on and pick another file.
        stillOpen = 1;
        SetDlgItemTextA(a, edt1, "same.qpg");
        return true;
      })
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(stillOpen, 1);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_EQ(pktest::Alerts()[0].text, pkUtf8ToAnsi("标准分辨率或页面尺寸和作品不同，页面不能导入！"));
  KxFilePath chosen;
  dialog.GetPathAt(chosen, 0);
  // The dialog returns the full path, although only the bare name was typed.
  EXPECT_EQ(std::string(chosen.GetPathString().GetStr()), dir.File("same.qpg"));
  EXPECT_EQ(dialog.m_bSpread, 0);
}

}  // namespace
