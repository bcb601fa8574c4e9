// The plug-in image dialog: the file types the plug-ins give it, the preview
// of the selected picture with its size, the shared preview switch, the
// module it answers for the chosen file, the folder and file type it
// remembers per direction, and the default name of a save dialog.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "DialogsTestSupport.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKServices.h"
#include "PKWFPIDialog.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/commdlg.h"

using namespace PKTOOL;

namespace {

// The program's plug-ins from the build's PlugIn folder, listed once.
PKFPIManager& Modules() {
  // Built on the first call and kept for the rest of the run, so every test and every FolderHost
  // shares one list and the module pointers can be compared.
  static PKFPIManager* manager = [] {
    auto* m = new PKFPIManager;
    m->Scan(KxFilePath(PK_BINARY_DIR "/PlugIn"));
    return m;
  }();
  return *manager;
}

// An application that keeps the remembered folders and file types.
struct FolderHost : PKAppHost {
  // A slot that was never set falls back on the base class, so a test that remembers nothing sees
  // the ordinary starting folder.
  void GetRememberedFolder(KxFilePath& out, int index) override {
    auto it = folders.find(index);
    if (it != folders.end()) out = KxFilePath(it->second.c_str());
    else PKAppHost::GetRememberedFolder(out, index);
  }
  void SetRememberedFolder(const KxFilePath& folder, int index) override {
    folders[index] = folder.GetPathString().GetStr();
  }
  // Zero stands for nothing remembered. Stored positions count from 1, while the combo box counts
  // from 0: entry 0 is kept as 1.
  int GetFilterIndex(int kind) const override {
    auto it = types.find(kind);
    return it == types.end() ? 0 : it->second;
  }
  // The index comes first and the kind second, and the map is keyed by the kind.
  void SetFilterIndex(int index, int kind) override { types[kind] = index; }
  PKFPIManager* GetFileFormatPlugIns() override { return manager; }
  // Tests read these maps directly. Looking up with [] adds a missing key, so absence is tested
  // with count or empty.
  std::map<int, std::string> folders;
  std::map<int, int> types;
  PKFPIManager* manager = &Modules();
};

// Recognises the file dialog by its name field and its type list. The driver steps start with this
// test and return false for a window that lacks them.
bool IsFileDialog(HWND h) { return h && GetDlgItem(h, edt1) && GetDlgItem(h, cmb1); }

std::string TypeText(HWND dialog, int index) {
  char text[512] = "";
  SendDlgItemMessageA(dialog, cmb1, CB_GETLBTEXT, (WPARAM)index, (LPARAM)text);
  return text;
}

struct FPIDialog : pktest::DialogTest {
  void SetUp() override {
    pktest::DialogTest::SetUp();
    pktest::EnsurePool();
    // The list tests need a first and a last importer that differ. A failure here leaves SetUp
    // before the scope exists; TearDown then resets an empty pointer, which does nothing.
    ASSERT_GE(Modules().CountModules(PKWFPIDialog::kMaskImport), 2) << "the build's PlugIn folder";
    m_scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.app = &host; }));
    // The switch is shared by the dialogs, so it is turned on before and after each test, and one
    // that leaves it off does not affect the next.
    PKWFPIDialog::SetPreviewOn(1);
  }
  void TearDown() override {
    PKWFPIDialog::SetPreviewOn(1);
    m_scope.reset();
    pktest::DialogTest::TearDown();
  }
  // A width x height picture written through the plug-in of the extension.
  std::string Picture(const std::string& name, int width, int height) {
    const std::string path = dir.File(name);
    // An image from CreateOffscreen has to go back through DeleteOffscreen, so the pointer carries
    // that function instead of using delete.
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(KxVOffscreen::CreateOffscreen(24),
                                                                 &KxVOffscreen::DeleteOffscreen);
    image->Create(kxGetVirtualMemory(), width, height, 300.0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // This form of the lock takes the pixel's position, so no MoveCursor call is needed before
        // the colour is set.
        KxVOffscreenAutoLock lock(image.get(), x, y, 1);
        image->Set24BitColor(0x0000FF);  // red
      }
    // The extension in the name decides the format. When no plug-in claims it the test fails, but
    // the path is still returned, with no file behind it.
    PKFPIModule* module = Modules().FindModuleForFile(KxFilePath(path.c_str()), 0);
    EXPECT_NE(module, nullptr) << name;
    if (module) { EXPECT_EQ(module->Export(image.get(), KxFilePath(path.c_str()), 0, 1), 1); }
    return path;
  }
  // Focuses a path the way a selection in the list does.
  void FocusOn(PKWFPIDialog& d, HWND common, const std::string& path) {
    // The name field is filled and the preview updated by a direct call, so the result can be read
    // as soon as this returns, without waiting for a notification from the list.
    SetDlgItemTextA(common, edt1, path.c_str());
    d.UpdatePreview();
  }
  FolderHost host;
  pktest::ScratchFolder dir{"fpidialog"};

 private:
  std::unique_ptr<PKServicesScope> m_scope;
};

TEST_F(FPIDialog, OpenDialogListsImportersWithTheAllImagesEntryLastAndSaveDialogNone) {
  const int importers = Modules().CountModules(PKWFPIDialog::kMaskImport);
  struct Seen {
    int count = 0;
    std::string first, last;
  };
  // Runs one dialog to its Cancel and returns what its type list held. The texts are copied inside
  // the driver's step, because the combo box exists only while DoModal runs.
  auto list = [&](int mask) {
    PKWFPIDialog dialog(mask, 0x80004, nullptr, nullptr);
    Seen seen;
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!IsFileDialog(a)) return false;
          seen.count = (int)SendDlgItemMessageA(a, cmb1, CB_GETCOUNT, 0, 0);
          seen.first = TypeText(a, 0);
          seen.last = TypeText(a, seen.count - 1);
          return true;
        })
        .Press(IDCANCEL);
    EXPECT_NE(dialog.DoModal(), 1);
    return seen;
  };
  const Seen open = list(PKWFPIDialog::kMaskImport);
  // One entry for each importer plus the one for all images: with two importers the list has three
  // entries, and the last is at index 2.
  EXPECT_EQ(open.count, importers + 1);
  EXPECT_EQ(open.last, pkUtf8ToAnsi("全部图像文件"));
  const std::string firstName = Modules().GetModule(0, PKWFPIDialog::kMaskImport)->GetFormatName().GetStr();
  // rfind with position 0 can match only at the start, so this tests a prefix: the first entry
  // must begin with the first module's format name and its pattern.
  EXPECT_EQ(open.first.rfind(firstName + " (*.", 0), 0u) << open.first;

  const Seen save = list(PKWFPIDialog::kMaskExport);
  // A picture is saved in one format, so the save list has exactly one entry for each exporter.
  EXPECT_EQ(save.count, Modules().CountModules(PKWFPIDialog::kMaskExport));
  EXPECT_EQ(save.last.find(pkUtf8ToAnsi("全部图像文件")), std::string::npos);
  // A cancel remembers nothing.
  EXPECT_TRUE(host.folders.empty());
  EXPECT_TRUE(host.types.empty());
}

TEST_F(FPIDialog, PreviewFollowsTheSelectionAndTheSwitch) {
  // One picture wider than the control's shape and one taller, so that the width limits the first
  // fit and the height the second.
  const std::string wide = Picture("wide.png", 80, 40);
  const std::string tall = Picture("tall.bmp", 30, 90);
  std::ofstream(dir.File("notes.xyz")) << "not a picture";
  // Here the extension is claimed but the content cannot be read; notes.xyz fails earlier, because
  // no plug-in claims it.
  std::ofstream(dir.File("broken.png")) << "not a png";
  mkdir(dir.File("sub.png").c_str(), 0700);

  PKWFPIDialog dialog(PKWFPIDialog::kMaskImport, 0x80004, nullptr, nullptr);
  struct Shown {
    bool image = false;
    std::string width, height;
    KxRect rect;
  };
  // Takes a copy of everything the dialog shows at this moment. The checks come after DoModal,
  // when the window is gone.
  auto read = [&] {
    Shown s;
    s.image = dialog.GetPreviewImage() != nullptr;
    s.width = pktest::ItemText(dialog.GetHandle(), PKWFPIDialog::kWidthId);
    s.height = pktest::ItemText(dialog.GetHandle(), PKWFPIDialog::kHeightId);
    s.rect = dialog.GetPreviewRect();
    return s;
  };
  Shown first, again, other, unclaimed, broken, folder, switchedOff, switchedOn;
  RECT client{};
  const KxVOffscreen* kept = nullptr;
  bool keptSame = false, checkedAtStart = false;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        HWND child = dialog.GetHandle();
        checkedAtStart = IsDlgButtonChecked(child, PKWFPIDialog::kPreviewCheckId) == BST_CHECKED;
        GetClientRect(GetDlgItem(child, PKWFPIDialog::kPreviewId), &client);
        FocusOn(dialog, a, wide);
        first = read();
        kept = dialog.GetPreviewImage();
        // Focusing the same path again must not load the picture a second time; the unchanged
        // image pointer shows that.
        FocusOn(dialog, a, wide);
        again = read();
        keptSame = dialog.GetPreviewImage() == kept;
        FocusOn(dialog, a, tall);
        other = read();
        FocusOn(dialog, a, dir.File("notes.xyz"));
        unclaimed = read();
        // A good picture is shown before each bad one, so an empty result proves that the old
        // preview was cleared and not merely that none was loaded.
        FocusOn(dialog, a, tall);
        FocusOn(dialog, a, dir.File("broken.png"));
        broken = read();
        FocusOn(dialog, a, tall);
        FocusOn(dialog, a, dir.File("sub.png"));
        folder = read();
        FocusOn(dialog, a, tall);
        // The preview box is clicked off, then on again.
        CheckDlgButton(child, PKWFPIDialog::kPreviewCheckId, BST_UNCHECKED);
        // CheckDlgButton changes the box without telling the parent, so the click's command is
        // sent as well.
        SendMessageA(child, WM_COMMAND, (WPARAM)MAKELONG(PKWFPIDialog::kPreviewCheckId, BN_CLICKED), 0);
        switchedOff = read();
        CheckDlgButton(child, PKWFPIDialog::kPreviewCheckId, BST_CHECKED);
        SendMessageA(child, WM_COMMAND, (WPARAM)MAKELONG(PKWFPIDialog::kPreviewCheckId, BN_CLICKED), 0);
        // No file is focused in between: switching the preview on has to load the picture still
        // named in the dialog.
        switchedOn = read();
        return true;
      })
      .Press(IDCANCEL);
  EXPECT_NE(dialog.DoModal(), 1);
  EXPECT_TRUE(checkedAtStart);

  ASSERT_TRUE(first.image);
  EXPECT_EQ(first.width, "80 pixel");
  EXPECT_EQ(first.height, "40 pixel");
  // Fitted into the control and centred: the whole width, half the height.
  const int cw = client.right - client.left, ch = client.bottom - client.top;
  // The 80 x 40 picture keeps its 2:1 shape. In a control of 100 x 100 it would be 100 wide and 50
  // high, with its top at 25.
  EXPECT_EQ(first.rect.Width(), cw);
  EXPECT_EQ(first.rect.Height(), cw / 2);
  EXPECT_EQ(first.rect.top, (ch - cw / 2) / 2);
  EXPECT_TRUE(keptSame);  // the previewed file again: the same preview
  EXPECT_EQ(again.width, "80 pixel");
  EXPECT_EQ(other.width, "30 pixel");
  EXPECT_EQ(other.height, "90 pixel");
  // The 30 x 90 picture is limited by the height and fills it.
  EXPECT_EQ(other.rect.Height(), ch);
  // An unclaimed file, an unreadable one, a folder and a preview switched off all end in the same
  // state: no image and both size texts empty.
  for (const Shown* s : {&unclaimed, &broken, &folder, &switchedOff}) {
    EXPECT_FALSE(s->image);
    EXPECT_EQ(s->width, "");
    EXPECT_EQ(s->height, "");
  }
  EXPECT_EQ(PKWFPIDialog::IsPreviewOn(), 1);
  EXPECT_TRUE(switchedOn.image);
  EXPECT_EQ(switchedOn.height, "90 pixel");
  EXPECT_TRUE(pktest::Alerts().empty());  // unreadable files show no message
}

TEST_F(FPIDialog, PreviewDrawsThePictureInsideTheControl) {
  // Three times as wide as high, so that rows above and below the picture stay free in the
  // control.
  const std::string wide = Picture("red.png", 90, 30);
  PKWFPIDialog dialog(PKWFPIDialog::kMaskImport, 0x80004, nullptr, nullptr);
  COLORREF centre = 0, corner = 0;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        FocusOn(dialog, a, wide);
        HWND picture = GetDlgItem(dialog.GetHandle(), PKWFPIDialog::kPreviewId);
        RECT r;
        GetClientRect(picture, &r);
        HDC dc = GetDC(picture);
        // The picture is drawn into a bitmap in memory, so the pixels read do not depend on what
        // the screen shows or on when the control is painted.
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bm = CreateCompatibleBitmap(dc, r.right, r.bottom);
        HGDIOBJ old = SelectObject(mem, bm);
        DRAWITEMSTRUCT item{};
        item.CtlID = PKWFPIDialog::kPreviewId;
        item.hwndItem = picture;
        item.hDC = mem;
        item.rcItem = r;
        // The control leaves its drawing to the dialog, so the message goes to the dialog with the
        // memory context in place of the one the system would give.
        SendMessageA(dialog.GetHandle(), WM_DRAWITEM, PKWFPIDialog::kPreviewId, (LPARAM)&item);
        centre = GetPixel(mem, r.right / 2, r.bottom / 2);
        // Halfway across and six pixels down. In a square control of 120 the picture takes rows 40
        // to 79, so row 6 lies clear of it.
        corner = GetPixel(mem, r.right / 2, 6);  // above the wide picture
        // A bitmap must be out of its device context before it can be deleted, so the old one is
        // selected back first.
        SelectObject(mem, old);
        DeleteObject(bm);
        DeleteDC(mem);
        ReleaseDC(picture, dc);
        return true;
      })
      .Press(IDCANCEL);
  EXPECT_NE(dialog.DoModal(), 1);
  EXPECT_EQ(centre, RGB(255, 0, 0));
  EXPECT_NE(corner, RGB(255, 0, 0));
}

TEST_F(FPIDialog, ChosenTypeGivesTheModuleAndIsRememberedPerDirection) {
  const std::string path = Picture("chosen.png", 10, 10);
  const std::string tga = Picture("other.tga", 10, 10);
  std::ofstream(dir.File("plain.xyz")) << "x";
  const int importers = Modules().CountModules(PKWFPIDialog::kMaskImport);
  auto choose = [&](const std::string& file, int typeIndex) {
    // On the heap and returned to the caller, because the chosen module is asked for after the
    // dialog has closed.
    auto dialog = std::make_unique<PKWFPIDialog>(PKWFPIDialog::kMaskImport, 0x80004, nullptr, nullptr);
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!IsFileDialog(a)) return false;
          SendDlgItemMessageA(a, cmb1, CB_SETCURSEL, (WPARAM)typeIndex, 0);
          // CB_SETCURSEL sends no notification of its own, so the dialog is told of the new type
          // here.
          SendMessageA(a, WM_COMMAND, (WPARAM)MAKELONG(cmb1, CBN_SELCHANGE), (LPARAM)GetDlgItem(a, cmb1));
          // The name goes in after the type change, so nothing the dialog does to the field on
          // that change can replace it.
          SetDlgItemTextA(a, edt1, file.c_str());
          return true;
        })
        .Press(IDOK);
    EXPECT_EQ(dialog->DoModal(), 1);
    return dialog;
  };
  // The all-images entry: the module by the file's extension.
  auto all = choose(path, importers);
  ASSERT_NE(all->GetSelectedModule(), nullptr);
  EXPECT_STREQ(all->GetSelectedModule()->GetFormatName().GetStr(), "PNG");
  // The entry at index importers is the last one, kept as importers + 1 because the remembered
  // position counts from 1.
  EXPECT_EQ(host.types[PKWFPIDialog::kOpenFilterKind], importers + 1);
  EXPECT_EQ(host.folders[PKWFPIDialog::kOpenFolder], dir.Path());
  // An open dialog must leave both save slots untouched. They are counted, since reading them with
  // [] would create them.
  EXPECT_EQ(host.folders.count(PKWFPIDialog::kSaveFolder), 0u);
  EXPECT_EQ(host.types.count(PKWFPIDialog::kSaveFilterKind), 0u);
  // No plug-in claims the extension: no module.
  EXPECT_EQ(choose(dir.File("plain.xyz"), importers)->GetSelectedModule(), nullptr);
  // A chosen type gives its module whatever the file's name.
  auto first = choose(tga, 0);
  // The file is a .tga, yet entry 0 decides: the extension is consulted only for the all-images
  // entry.
  EXPECT_EQ(first->GetSelectedModule(), Modules().GetModule(0, PKWFPIDialog::kMaskImport));
  EXPECT_EQ(host.types[PKWFPIDialog::kOpenFilterKind], 1);

  // The next open dialog starts with the remembered type selected.
  PKWFPIDialog next(PKWFPIDialog::kMaskImport, 0x80004, nullptr, nullptr);
  int selected = -1;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        selected = (int)SendDlgItemMessageA(a, cmb1, CB_GETCURSEL, 0, 0);
        return true;
      })
      .Press(IDCANCEL);
  next.DoModal();
  // The remembered 1 comes back as combo index 0.
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(std::string(next.initialDir), dir.Path());
}

TEST_F(FPIDialog, SaveDialogProposesTheDefaultNameWithTheTypesExtension) {
  host.folders[PKWFPIDialog::kSaveFolder] = dir.Path();
  const int exporters = Modules().CountModules(PKWFPIDialog::kMaskExport);
  // Finds PNG by its name, since its place in the list depends on the plug-ins present.
  int png = -1;
  for (int i = 0; i < exporters; ++i)
    if (Modules().GetModule(i, PKWFPIDialog::kMaskExport)->GetFormatName() == "PNG") png = i;
  ASSERT_GE(png, 0);
  // Sets the type as an earlier save would have left it, one above the list index.
  host.types[PKWFPIDialog::kSaveFilterKind] = png + 1;
  // The default name has no extension; the dialog adds the one of the selected type, so "page 3"
  // becomes "page 3.png".
  PKWFPIDialog dialog(PKWFPIDialog::kMaskExport, 0x80004, nullptr, "page 3");
  std::string proposed;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        proposed = pktest::ItemText(a, edt1);
        return true;
      })
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(proposed, "page 3.png");
  EXPECT_STREQ(dialog.GetSelectedModule()->GetFormatName().GetStr(), "PNG");
  KxFilePath chosen;
  // The proposed name is accepted unchanged, so the path is the remembered folder joined with it.
  dialog.GetPathAt(chosen, 0);
  EXPECT_EQ(std::string(chosen.GetPathString().GetStr()), dir.File("page 3.png"));
  EXPECT_EQ(host.folders[PKWFPIDialog::kSaveFolder], dir.Path());
  EXPECT_EQ(host.types[PKWFPIDialog::kSaveFilterKind], png + 1);
  // The save direction writes only its own slots; the folder for opening stays unset.
  EXPECT_EQ(host.folders.count(PKWFPIDialog::kOpenFolder), 0u);
}

}  // namespace
