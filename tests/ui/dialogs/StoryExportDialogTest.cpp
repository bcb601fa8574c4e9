// The story image export dialog and the checks of an output folder: the
// refusals the user meets (with the dialog left open), the numbered names that
// must not exist yet, a folder that cannot be written, and what OK hands back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "KxAlert.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "OutputDialogsTest.h"
#include "PKFPIManager.h"
#include "PKFPIResult.h"
#include "PKOutputFolderCheck.h"
#include "PKWOutputPictureForStoryDlg.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

using Dlg = PKWOutputPictureForStoryDlg;

// The alert ids are not in the recorded text; the messages are the program's own.
std::string AlertText(uint32_t id) {
  // An alert given nothing but the id already yields its message, so a test can compare texts
  // without showing a box or repeating the wording.
  KxAlert alert;
  alert.SetAlertID(id, 0);
  KxString text;
  alert.GetAlertMessage(text);
  return text.GetStr();
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so comparing with
// a known text also proves that the file is still there.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the file or replaces its content. The temporary stream closes at the end of the
// statement, so the file is complete before the next check looks at the folder.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct FolderCheck : pktest::DialogTest {
  pktest::ScratchFolder folder{"outcheck"};
  // The alert the check showed (empty when none) and whether it passed.
  std::string Check(const char* base, int first, int last, const char* ext, const std::string& where) {
    pktest::Alerts().clear();
    const int ok = CheckOutputFolderForNumberedFiles(where.c_str(), base, first, last, ext, 0, nullptr);
    // Holds for every call made through this helper: a refusal must tell the user why, and a pass
    // must stay silent.
    EXPECT_EQ(ok != 0, pktest::Alerts().empty());
    return pktest::Alerts().empty() ? "" : pktest::Alerts()[0].text;
  }
};

TEST_F(FolderCheck, NumberedNamesThatExistAreRefused) {
  // A numbered name is the base, the page in four digits, a dot and the extension, so page 5 is
  // abc0005.png. Pages 1 to 9 meet it and pages 1 to 4 do not. "PNG" meets it as well, since case
  // is ignored, but the base "ab" does not, although the file's name begins with it.
  Write(folder.File("abc0005.png"), "x");
  Write(folder.File(".abc0003.png"), "x");
  mkdir(folder.File("abc0007.png").c_str(), 0755);  // a folder is not a file
  const std::string exists = AlertText(kAlertOutputFileExists);
  struct Case {
    const char* base;
    int first, last;
    const char* ext;
    bool refused;
  } cases[] = {
      {"abc", 1, 9, "png", true},  {"abc", 6, 9, "png", false}, {"abc", 5, 5, "PNG", true},
      {"abc", 1, 4, "png", false}, {"ab", 1, 9, "png", false},  {"abc", 1, 9, "bmp", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Check(c.base, c.first, c.last, c.ext, folder.Path()), c.refused ? exists : "")
        << c.base << " " << c.first << "-" << c.last << " " << c.ext;
  // A hidden file never counts.
  unlink(folder.File("abc0005.png").c_str());
  // What remains in the range is the hidden file for page 3 and the folder for page 7, and neither
  // causes a refusal.
  EXPECT_EQ(Check("abc", 1, 9, "png", folder.Path()), "");
}

TEST_F(FolderCheck, FoldersThatCannotBeUsedAreRefusedInOrder) {
  Write(folder.File("plain"), "x");
  struct Case {
    std::string where;
    // The rows run from no path at all, through a path that leads nowhere, to paths that exist but
    // cannot take the output: a plain file and the root folder. Each kind has to give its own
    // message, with the last two sharing one.
    uint32_t alert;
  } cases[] = {{"", kAlertNoOutputFolder},
               {folder.File("missing"), kAlertOutputFolderMissing},
               {folder.File("plain"), kAlertOutputFolderUnusable},
               {"/", kAlertOutputFolderUnusable}};
  for (const Case& c : cases) EXPECT_EQ(Check("abc", 1, 2, "png", c.where), AlertText(c.alert)) << c.where;
  // A folder for web submission must hold no visible file.
  pktest::Alerts().clear();
  // The plain file written above is still in the folder and causes this refusal. Once it is
  // removed, a hidden file alone lets the folder pass.
  EXPECT_EQ(CheckOutputFolder(folder.Path().c_str(), 0, nullptr), 0);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_EQ(pktest::Alerts()[0].text, AlertText(kAlertOutputFolderNotEmpty));
  unlink(folder.File("plain").c_str());
  Write(folder.File(".hidden"), "x");
  EXPECT_EQ(CheckOutputFolder(folder.Path().c_str(), 0, nullptr), 1);
}

TEST_F(FolderCheck, TheWriteTestLeavesTheUsersFilesAlone) {
  // A likely name for a trial file, so a check that wrote to it or removed it afterwards would
  // destroy the user's text.
  Write(folder.File("test.tmp"), "the user's notes");
  EXPECT_EQ(Check("abc", 1, 3, "png", folder.Path()), "");
  EXPECT_EQ(ReadAll(folder.File("test.tmp")), "the user's notes");
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"test.tmp"});  // nothing left behind
}

// A folder nobody may write into: read-only, or (for a superuser) immutable.
struct LockedFolder {
  std::string path;
  bool immutable = false;
  explicit LockedFolder(const std::string& p) : path(p) {
    chmod(path.c_str(), 0555);
    // For an ordinary user the changed mode is enough and the work ends here. A superuser may
    // still write, so the folder needs the immutable flag as well.
    if (access(path.c_str(), W_OK) != 0) return;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The present flags are read first and the new one is added to them, because setting replaces
    // the whole set. The member immutable becomes true only if the system accepted the change,
    // which tells the destructor whether there is something to undo.
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) close(fd);
  }
  // Finds out by creating a file, because both ways of locking can fail without notice, for
  // example on a file system without these flags. A probe that does get created is removed again.
  bool Locked() const {
    const std::string probe = path + "/probe";
    const int fd = open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0) return true;
    close(fd);
    unlink(probe.c_str());
    return false;
  }
  ~LockedFolder() {
    // The flag has to go before the mode is restored, since an immutable folder refuses chmod. As
    // a local of the test this object is destroyed before the fixture's scratch folder, which can
    // then be removed.
    if (immutable) {
      const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
      int flags = 0;
      if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) close(fd);
    }
    chmod(path.c_str(), 0755);
  }
};

TEST_F(FolderCheck, AFolderThatCannotBeWrittenIsRefusedAndItsFilesStay) {
  // Written before the folder is locked; afterwards no file could be added.
  Write(folder.File("test.tmp"), "kept");
  LockedFolder locked(folder.Path());
  if (!locked.Locked()) GTEST_SKIP() << "no way to make a folder unwritable here";
  EXPECT_EQ(Check("abc", 1, 3, "png", folder.Path()), AlertText(kAlertOutputFolderNotWritable));
  EXPECT_EQ(ReadAll(folder.File("test.tmp")), "kept");
}

// ---- The dialog ----

struct StoryExport : pktest::OutputDialogTest {
  Dlg dialog;
  pktest::ScratchFolder out{"storyout"};
  // Opens the dialog without a modal loop, so the tests click and read it directly and need no
  // driver. Prepare comes before Create because the window shows the settings and the target it is
  // given. Pages first to last are the story's range, which also bounds what the page fields
  // accept.
  HWND Open(int first, int last, const char* folder, const char* base = "abc") {
    PKOutputSettings s = PageSettings(1);
    s.Kind = 0;
    s.Details.HasSelection = 0;
    PKOutputTarget target;
    target.FirstPage = first;
    target.LastPage = last;
    target.Folder = folder;
    target.BaseFileName = base;
    dialog.Prepare(s, target);
    EXPECT_EQ(dialog.Create(host.hwnd), 1);
    return dialog.GetHandle();
  }
  void TearDown() override {
    // Closes a dialog that a test left open, for instance after a failed assertion, before the
    // base class takes down its own part.
    if (dialog.GetHandle()) pktest::Click(dialog.GetHandle(), IDCANCEL);
    pktest::OutputDialogTest::TearDown();
  }
  void Type(HWND d, int id, const char* text) { SetDlgItemTextA(d, id, text); }
};

TEST_F(StoryExport, ASingleRangeOffersNoPageChoice) {
  // With first and last page both 1 there is nothing to choose, so the page fields and their
  // buttons are disabled, yet OK still returns the range 1 to 1.
  HWND d = Open(1, 1, out.Path().c_str());
  for (int id : std::initializer_list<int>{Dlg::kFirstPageId, Dlg::kLastPageId, Dlg::kFirstButtonId, Dlg::kLastButtonId})
    EXPECT_FALSE(Enabled(d, id)) << id;
  for (int id : std::initializer_list<int>{Dlg::kLeftId, Dlg::kPreviewId, Dlg::kAreaSelectionId}) EXPECT_FALSE(Enabled(d, id)) << id;
  pktest::Click(d, IDOK);
  EXPECT_EQ(dialog.GetResult(), Dlg::kOk);
  EXPECT_EQ(dialog.GetTarget().FirstPage, 1);
  EXPECT_EQ(dialog.GetTarget().LastPage, 1);
  EXPECT_EQ(dialog.GetSettings().Side, 2) << "spreads stay whole unless cut";
}

TEST_F(StoryExport, RefusalsLeaveTheDialogOpenWithWhatWasTyped) {
  Write(out.File("abc0002.png"), "x");
  struct Case {
    const char* base;
    const char* first;
    const char* last;
    uint32_t alert;
  } cases[] = {{"", "1", "4", Dlg::kAlertNoBaseName}, {"abc", "3", "2", Dlg::kAlertBadPages}};
  for (const Case& c : cases) {
    // The same dialog object is opened again for each row, which works because the row before
    // closed its window with Cancel.
    HWND d = Open(1, 4, out.Path().c_str());
    Type(d, Dlg::kBaseNameId, c.base);
    Type(d, Dlg::kFirstPageId, c.first);
    Type(d, Dlg::kLastPageId, c.last);
    pktest::Alerts().clear();
    pktest::Click(d, IDOK);
    ASSERT_EQ(pktest::Alerts().size(), 1u) << c.base << c.first << c.last;
    EXPECT_EQ(pktest::Alerts()[0].text, AlertText(c.alert));
    ASSERT_TRUE(IsWindow(d));
    EXPECT_EQ(pktest::ItemText(d, Dlg::kBaseNameId), c.base);
    // Read while the window is still open: a refused OK must not leave a result that looks like
    // success.
    EXPECT_EQ(dialog.GetResult(), Dlg::kCancelled);
    pktest::Click(d, IDCANCEL);
  }
}

TEST_F(StoryExport, PagesOutsideTheStoryAreCorrectedByTheFields) {
  HWND d = Open(1, 4, out.Path().c_str());
  Type(d, Dlg::kFirstPageId, "0");
  Type(d, Dlg::kLastPageId, "9");
  // Each OK corrects one field to the story's bound (with a beep) and stays open.
  for (const char* first : {"1", "1"}) {
    pktest::Click(d, IDOK);
    ASSERT_TRUE(IsWindow(d));
    EXPECT_EQ(pktest::ItemText(d, Dlg::kFirstPageId), first);
  }
  // The first OK turned 0 into 1 and the second turned 9 into 4, with one beep each. The loop
  // above sees 1 in the first field both times, and the third OK finds nothing left to correct.
  EXPECT_EQ(pktest::ItemText(d, Dlg::kLastPageId), "4");
  EXPECT_EQ(pktest::Beeps().size(), 2u);
  pktest::Click(d, IDOK);
  EXPECT_EQ(dialog.GetResult(), Dlg::kOk);
  EXPECT_EQ(dialog.GetTarget().FirstPage, 1);
  EXPECT_EQ(dialog.GetTarget().LastPage, 4);
}

TEST_F(StoryExport, OkHandsBackTheTargetAndTheChosenType) {
  PKFPIManager manager;
  manager.Scan(KxFilePath(PK_BINARY_DIR "/PlugIn"));
  const int count = manager.CountModules(kPKFPICanExport);
  // Without plug-ins there is no type to choose, so the test is skipped and not failed.
  if (count == 0) GTEST_SKIP() << "no file-format plug-ins built";
  int bmp = -1;
  // Looks for bmp among the modules that can export, because the dialog's type list has the same
  // order and the index found is used to pick the entry.
  for (int i = 0; i < count; ++i)
    if (std::string(manager.GetModule(i, kPKFPICanExport)->GetExtension(0).GetStr()) == "bmp") bmp = i;
  ASSERT_GE(bmp, 0);
  // Both members are set before Open, since the type list is filled and its first selection made
  // while the window is created.
  dialog.m_pManager = &manager;
  dialog.m_nFilterIndex = 99;  // out of range: the first type
  // Opened with an empty folder and an empty name: the name field then offers a default, and the
  // folder is typed in below.
  HWND d = Open(1, 6, "", "");
  EXPECT_EQ(SendDlgItemMessageA(d, Dlg::kTypeId, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(pktest::ItemText(d, Dlg::kBaseNameId), pkUtf8ToAnsi("无题"));
  Type(d, Dlg::kFolderId, out.Path().c_str());
  Type(d, Dlg::kBaseNameId, "ep");
  Type(d, Dlg::kFirstPageId, "2");
  Type(d, Dlg::kLastPageId, "5");
  pktest::ChooseEntry(d, Dlg::kTypeId, bmp);
  pktest::Click(d, Dlg::kSinglePagesId);
  pktest::Click(d, IDOK);
  ASSERT_EQ(dialog.GetResult(), Dlg::kOk);
  const PKOutputTarget& t = dialog.GetTarget();
  EXPECT_EQ(std::string(t.BaseFileName.GetStr()), "ep");
  EXPECT_EQ(t.Folder, KxFilePath(out.Path().c_str()));
  EXPECT_EQ(t.FirstPage, 2);
  EXPECT_EQ(t.LastPage, 5);
  EXPECT_EQ(std::string(t.FileType.GetStr()), "bmp");
  // The remembered index counts from 1, so it is one more than the position in the list.
  EXPECT_EQ(dialog.m_nFilterIndex, bmp + 1);
  // Single pages are side 0, in contrast to the 2 that leaves spreads whole.
  EXPECT_EQ(dialog.GetSettings().Side, 0);
}

TEST_F(StoryExport, AnExistingPageFileKeepsTheDialogOpen) {
  Write(out.File("abc0003."), "x");  // no plug-in list: the type is empty
  HWND d = Open(1, 4, out.Path().c_str());
  pktest::Alerts().clear();
  pktest::Click(d, IDOK);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_EQ(pktest::Alerts()[0].text, AlertText(kAlertOutputFileExists));
  EXPECT_TRUE(IsWindow(d));
  // Pages 1 to 4 include the existing page 3. Starting at 4 leaves it out, so the same open dialog
  // now accepts OK.
  Type(d, Dlg::kFirstPageId, "4");
  pktest::Click(d, IDOK);
  EXPECT_EQ(dialog.GetResult(), Dlg::kOk);
  EXPECT_EQ(dialog.GetTarget().FirstPage, 4);
}

}  // namespace
