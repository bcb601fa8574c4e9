// The registration dialog: in tone mode only an unlocked tone folder can be
// chosen; it grows with its controls anchored and never shrinks below its
// first size; its New folder button makes a tone folder or a numbered folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "KxFilePath.h"
#include "PKToneFolder.h"
#include "PKWRegistPatternDlg.h"
#include "PkFakeToolAppHost.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/user.h"
#include "win32/user_msg.h"

using namespace PKTOOL;

namespace {

// Drives the registration dialog through real window messages and checks what its controls, its
// object and the disk hold afterwards. The fixture prepares scratch tone folders and points the
// fake host at them. Each test sets the name or folder it needs before Create, sends clicks or
// size changes to the window, then compares. Text and Rect read the live controls, while Selected
// and Select go through the dialog's folder tree.
std::string Text(HWND window) {
  char buffer[512] = "";
  ::GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

// The rectangle is in screen coordinates, so two readings can be compared only while the dialog's
// upper left corner stays put.
RECT Rect(HWND dialog, int id) {
  RECT r{};
  ::GetWindowRect(::GetDlgItem(dialog, id), &r);
  return r;
}

class RegistPatternDialog : public ::testing::Test {
protected:
  void SetUp() override {
    host.dataFolders[2] = Path(m_dir.Path() + "/tones");
    // Unlike the tone folders, this one is only named, not created, so the brush test can see the
    // dialog make it.
    host.dataFolders[22] = Path(m_dir.Path() + "/brushes");
    // A bare directory without a tone index, which gives the case of a folder that is not a tone
    // folder.
    std::filesystem::create_directories(m_dir.Path() + "/tones/plain");
    EXPECT_TRUE(PKToneFolder().CreateFolder(Path(m_dir.Path() + "/tones/open"), 0));
    EXPECT_TRUE(PKToneFolder().CreateFolder(Path(m_dir.Path() + "/tones/locked"), 0));
    // The dialog is handed only a path, so the lock has to be written to the folder's index on
    // disk.
    PKToneFolder locked{Path(m_dir.Path() + "/tones/locked")};
    EXPECT_TRUE(locked.Open());
    locked.folderKind = PKToneFolder::kLockedKind;
    locked.WriteIndex();
  }
  static KxFilePath Path(const std::string& s) { return KxFilePath(s.c_str()); }
  // The trailing delimiter is cut off so that the result compares equal to a path joined from
  // plain strings.
  std::string Selected(PKWRegistPatternDlg& d) {
    KxFilePath path;
    d.Tree().GetSelectedPath(path);
    KxString text = path.GetPathString();
    KxFilePath::DeleteBackDelimiter(text);
    return text.GetStr();
  }
  // A failed ASSERT here returns from this helper only; the calling test carries on with the old
  // selection.
  void Select(PKWRegistPatternDlg& d, const std::string& folder) {
    HTREEITEM item = d.Tree().FindItemByPath(Path(folder), TVI_ROOT, 1);
    ASSERT_NE(item, nullptr) << folder;
    d.Tree().SelectItem(item);
  }

  pktest::ScratchFolder m_dir{"test_regist_pattern_"};
  pktest::FakeToolAppHost host;
};

TEST_F(RegistPatternDialog, InToneModeOnlyAnUnlockedToneFolderCanBeChosenAndOkReturnsNameAndFolder) {
  const std::string tones = m_dir.Path() + "/tones";
  PKWRegistPatternDlg d(PKWRegistPatternDlg::kModeTone);
  d.SetFolderPath(Path(tones + "/locked"));
  ASSERT_EQ(d.Create(nullptr, 0), 1);
  HWND w = d.GetHandle();
  // The caption is the proposed name; the preset folder is chosen.
  EXPECT_EQ(Text(w), pkUtf8ToAnsi("新建网纸模板"));
  EXPECT_EQ(Text(::GetDlgItem(w, PKWRegistPatternDlg::kNameEdit)), pkUtf8ToAnsi("新建网纸模板"));
  EXPECT_EQ(Selected(d), tones + "/locked");
  // The folder is appended to the tones path, so the empty one means the tones root itself.
  // "/locked" is already selected, so the first case also covers the state left by Create.
  struct Case {
    const char* folder;
    const char* status;
    bool ok;
  } cases[] = {{"/locked", "这个网纸文件是锁定的。", false},
               {"/plain", "这个文件不是网纸文件。", false},
               {"/open", "", true},
               {"", "这个文件不是网纸文件。", false}};
  for (const Case& c : cases) {
    Select(d, tones + c.folder);
    EXPECT_EQ(Text(::GetDlgItem(w, PKWRegistPatternDlg::kStatus)), pkUtf8ToAnsi(c.status)) << c.folder;
    EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(w, IDOK)) != 0, c.ok) << c.folder;
  }
  // The loop ends on the root, where OK is disabled, so a usable folder must be selected again.
  Select(d, tones + "/open");
  ::SetWindowTextA(::GetDlgItem(w, PKWRegistPatternDlg::kNameEdit), "Stars");
  ::SendMessageA(w, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(::IsWindow(w));
  // The window is gone by now, so name and folder must have been kept in the dialog object.
  EXPECT_STREQ(d.GetName().GetStr(), "Stars");
  KxString folder = d.GetFolderPath().GetPathString();
  KxFilePath::DeleteBackDelimiter(folder);
  EXPECT_EQ(std::string(folder.GetStr()), tones + "/open");
}

TEST_F(RegistPatternDialog, GrowingStretchesTheTreeKeepsTheButtonsAtTheLowerRightAndItNeverShrinks) {
  PKWRegistPatternDlg d(PKWRegistPatternDlg::kModeTone);
  d.SetName("Mine");
  ASSERT_EQ(d.Create(nullptr, 0), 1);
  HWND w = d.GetHandle();
  EXPECT_EQ(Text(::GetDlgItem(w, PKWRegistPatternDlg::kNameEdit)), "Mine");
  ASSERT_NE(d.GetGripWindow(), nullptr);
  EXPECT_GE(::GetDlgCtrlID(d.GetGripWindow()), PKWRegistPatternDlg::kFirstGripId);
  RECT window{};
  ::GetWindowRect(w, &window);
  const RECT tree = Rect(w, PKWRegistPatternDlg::kTree), name = Rect(w, PKWRegistPatternDlg::kNameEdit);
  const RECT ok = Rect(w, IDOK), folder = Rect(w, PKWRegistPatternDlg::kNewFolderButton);
  const RECT status = Rect(w, PKWRegistPatternDlg::kStatus);
  ::SetWindowPos(w, nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 60,
                 SWP_NOMOVE | SWP_NOZORDER);
  // Gives the shift of left, top, right and bottom. "0 60 100 60" is a control that moved down 60
  // and widened by 100; "100 60 100 60" moved without changing size.
  auto moved = [&](const RECT& before, int id) {
    const RECT now = Rect(w, id);
    return std::to_string(now.left - before.left) + " " + std::to_string(now.top - before.top) + " " +
           std::to_string(now.right - before.right) + " " + std::to_string(now.bottom - before.bottom);
  };
  EXPECT_EQ(moved(tree, PKWRegistPatternDlg::kTree), "0 0 100 60");
  EXPECT_EQ(moved(name, PKWRegistPatternDlg::kNameEdit), "0 0 100 0");
  EXPECT_EQ(moved(status, PKWRegistPatternDlg::kStatus), "0 60 100 60");
  EXPECT_EQ(moved(ok, IDOK), "100 60 100 60");
  EXPECT_EQ(moved(folder, PKWRegistPatternDlg::kNewFolderButton), "0 60 0 60");
  // Its first size is the least it takes.
  MINMAXINFO info{};
  ::SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The rectangle was taken before the window grew, so this compares with the first size, not the
  // present one.
  EXPECT_EQ(info.ptMinTrackSize.x, window.right - window.left);
  EXPECT_EQ(info.ptMinTrackSize.y, window.bottom - window.top);
  ::DestroyWindow(w);
}

// Answers the new-folder question without showing a dialog: under tones/open it returns
// tones/open/made with icon 5, and 1 to accept.
struct ToneModeDialog : PKWRegistPatternDlg {
  ToneModeDialog() : PKWRegistPatternDlg(kModeTone) {}
  int AskNewToneFolder(const KxFilePath& parent, KxFilePath& path, int& icon) override {
    path = parent;
    path += "made";
    icon = 5;
    return 1;
  }
};

TEST_F(RegistPatternDialog, NewFolderMakesAToneFolderInToneModeAndNumberedFoldersInBrushMode) {
  const std::string tones = m_dir.Path() + "/tones", brushes = m_dir.Path() + "/brushes";
  ToneModeDialog tone;
  tone.SetFolderPath(Path(tones + "/open"));
  ASSERT_EQ(tone.Create(nullptr, 0), 1);
  ::SendMessageA(tone.GetHandle(), WM_COMMAND, MAKELONG(PKWRegistPatternDlg::kNewFolderButton, BN_CLICKED), 0);
  // A separate object opens the folder from disk, so the icon it reports was really written there.
  PKToneFolder made{Path(tones + "/open/made")};
  ASSERT_TRUE(made.Open()) << "no tone folder was made";
  EXPECT_EQ(made.iconIndex, 5);
  EXPECT_NE(tone.Tree().FindItemByPath(Path(tones + "/open/made"), TVI_ROOT, 1), nullptr) << "the tree did not follow";
  ::DestroyWindow(tone.GetHandle());

  // Brush mode: its own data folder, made when missing, and numbered names.
  PKWRegistPatternDlg brush(PKWRegistPatternDlg::kModeBrush);
  ASSERT_EQ(brush.Create(nullptr, 0), 1);
  EXPECT_EQ(Text(brush.GetHandle()), pkUtf8ToAnsi("新建刷子图形"));
  EXPECT_EQ(Selected(brush), brushes);
  // The first click takes the plain name, so the second must get "(2)". Both are expected directly
  // under the brushes folder, not one inside the other.
  for (int i = 0; i < 2; ++i)
    ::SendMessageA(brush.GetHandle(), WM_COMMAND, MAKELONG(PKWRegistPatternDlg::kNewFolderButton, BN_CLICKED), 0);
  EXPECT_TRUE(std::filesystem::is_directory(brushes + "/新的文件夹"));
  EXPECT_TRUE(std::filesystem::is_directory(brushes + "/新的文件夹(2)"));
  ::DestroyWindow(brush.GetHandle());
}

}  // namespace
