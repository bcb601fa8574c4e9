// The tone palette and its lists: listing a folder (sub-folders first, the
// sort keys, folders without an index, a damaged tone file stopping the
// listing), the tone icons against the rasteriser's drawing, and the
// favourites and history kept across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxPreferenceFile.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxWToolHintInfo.h"
#include "PKTone.h"
#include "PKToneUIModule.h"
#include "PKToneFolder.h"
#include "PKCmdUI.h"
#include "PKMaterialUploadBox.h"
#include "PKWTonePalette.h"
#include "PKWToneIconCtrl.h"
#include "PkFakeToolAppHost.h"
#include "PKWToneDesigners.h"
#include "PKServices.h"
#include "PkImagePool.h"
#include "PkModalDriver.h"
#include "PKAppHost.h"
#include "win32/shlobj.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

KxFilePath Path(const std::string& s) { return KxFilePath(s.c_str()); }

std::string Str(const KxFilePath& p) { return p.GetPathString().GetStr(); }

// A tone file of the kind with its lines, density and angle.
KxFilePath SaveTone(const std::string& file, int kind, double lines, int density, int angle) {
  PKTone tone;
  tone.kind = kind;
  tone.linesPerInch = lines;
  tone.density = density;
  tone.angle = angle;
  tone.BuildDescription();
  // Guarantees a text for tones whose kind and values leave the built description empty, since
  // tests later check that listed tones have one.
  if (tone.description.IsEmpty()) tone.description = "tone";
  KxFilePath path = Path(file);
  // EXPECT is used because an ASSERT returns without a value and cannot stand in a function that
  // returns a path.
  EXPECT_EQ(tone.OnSaveDocument(&path), 1);
  return Path(file);
}

// Gives every test its own scratch folder with the data folders of the host inside it. The folders
// are registered in SetUp, before a test makes its palette. The folder "lists" is made as well but
// not registered, so a test can list folders that lie outside the factory, user and record
// folders.
class TonePaletteTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    for (const char* sub : {"factory", "user", "record", "lists"}) std::filesystem::create_directories(Dir(sub));
    // The slots are fixed by index: 1 is the factory folder, 2 the user folder and 3 the record
    // folder. History copies are expected in slot 3, imported folders in slot 2, and tones from
    // slot 1 are refused by the upload command.
    host.dataFolders[1] = Path(Dir("factory"));
    host.dataFolders[2] = Path(Dir("user"));
    host.dataFolders[3] = Path(Dir("record"));
  }

  std::string Dir(const std::string& sub) const { return m_dir.Path() + "/" + sub; }

  // Makes a palette as at program start. With a preference file Create takes the saved state from
  // it during this call, so a test may close the file directly afterwards. With null the palette
  // starts without saved state.
  std::unique_ptr<PKWTonePalette> NewPalette(KxPreferenceFile* file = nullptr) {
    auto palette = std::make_unique<PKWTonePalette>();
    palette->Create(file);
    return palette;
  }

  // The rows' tone descriptions and folder names, top first.
  static std::vector<std::string> Rows(PKWToneListCtrl& list) {
    std::vector<std::string> rows;
    for (int row = 0; row < list.GetRowCount(); ++row) {
      PKWToneListItem* item = list.ItemOf(row);
      if (!item) continue;
      KxString name;
      item->path.GetFileName(name);
      // Brackets mark a row without a tone, so a sub-folder "inner" reads "[inner]" and is not
      // mistaken for a tone of the same text.
      rows.push_back(item->tone ? std::string(item->tone->description.GetStr()) : "[" + std::string(name.GetStr()) + "]");
    }
    return rows;
  }

  pktest::ScratchFolder m_dir{"test_tone_palette_"};
  pktest::FakeToolAppHost host;
};

TEST_F(TonePaletteTest, AFolderListsSubFoldersFirstAndSortsByEachKey) {
  const std::string f = Dir("lists/dots");
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(f), 2));
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(f + "/sub"), 4));
  // The three tones are chosen so that the keys disagree: lines are 60, 85 and 70, densities 30,
  // 10 and 50, angles 45, 90 and 0. Ascending by lines gives a, c, b, while ascending by angle
  // gives c, a, b.
  SaveTone(f + "/a.tne", 1, 60.0, 30, 45);
  SaveTone(f + "/b.tne", 1, 85.0, 10, 90);
  SaveTone(f + "/c.tne", 2, 70.0, 50, 0);
  auto palette = NewPalette();
  PKWToneListCtrl& list = palette->GetToneList();
  list.SetFolder(Path(f));
  ASSERT_EQ(list.GetRowCount(), 4);
  // Names each row by kind and whole lines per inch, so b.tne with kind 1 and 85.0 lines reads
  // "1/85". The lambda reads the list anew at each call and therefore shows the order after the
  // latest sort.
  auto order = [&] {
    std::vector<std::string> kinds;
    for (int row = 0; row < list.GetRowCount(); ++row) {
      PKWToneListItem* item = list.ItemOf(row);
      kinds.push_back(!item->tone ? "folder" : std::to_string(item->tone->kind) + "/" +
                                                  std::to_string(static_cast<int>(item->tone->linesPerInch)));
    }
    return kinds;
  };
  // A key is a column, optionally combined with the descending bit. The folder row stays first in
  // every expected order, in the descending ones too.
  struct Case {
    int key;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {PKWToneListCtrl::kSortLines, {"folder", "1/60", "2/70", "1/85"}},
      // Gradations count as 101 % after every dot tone.
      {PKWToneListCtrl::kSortDensity, {"folder", "1/85", "1/60", "2/70"}},
      {PKWToneListCtrl::kSortDensity | PKWToneListCtrl::kDescending, {"folder", "2/70", "1/60", "1/85"}},
      {PKWToneListCtrl::kSortAngle, {"folder", "2/70", "1/60", "1/85"}},
      {PKWToneListCtrl::kSortAngle | PKWToneListCtrl::kDescending, {"folder", "1/85", "1/60", "2/70"}},
  };
  for (const Case& c : cases) {
    list.Sort(c.key, 1);
    EXPECT_EQ(order(), c.rows) << "sort key " << c.key;
  }
  // A column's command keeps the descending bit set before.
  list.Sort(PKWToneListCtrl::kSortLines | PKWToneListCtrl::kDescending, 1);
  // The command names a column but no direction. The result 85, 70, 60 is lines in descending
  // order; had the command reset the direction, the rows would read 60, 70, 85.
  list.OnCommand(PKWToneListCtrl::kCmdSortName + 3);
  EXPECT_EQ(order(), (std::vector<std::string>{"folder", "1/85", "2/70", "1/60"}));
}

TEST_F(TonePaletteTest, TemplatesSortAfterEveryOtherToneByDensityLinesAndAngle) {
  PKWToneListItem dot, templ, folder;
  dot.tone = new PKTone;
  // The dot tone gets the highest values, and the template below gets the lowest. If the template
  // were compared by its own density 0 and angle 0, it would come first, so the signs checked
  // below show that other values stand in for them.
  dot.tone->kind = 1, dot.tone->density = 100, dot.tone->linesPerInch = 200.0, dot.tone->angle = 359;
  templ.tone = new PKTone;
  templ.tone->kind = 4, templ.tone->density = 0, templ.tone->linesPerInch = 1.0, templ.tone->angle = 0;
  dot.path = Path("/x/b.tne");
  templ.path = Path("/x/a.tne");
  folder.path = Path("/x/z");
  EXPECT_LT(PKWToneListCtrl::CompareItems(dot, templ, PKWToneListCtrl::kSortDensity), 0);  // 100 < 101
  // By lines the template has no place at the end: the dot tone with 200 lines comes after it.
  EXPECT_GT(PKWToneListCtrl::CompareItems(dot, templ, PKWToneListCtrl::kSortLines), 0);    // 200 > 86
  EXPECT_LT(PKWToneListCtrl::CompareItems(dot, templ, PKWToneListCtrl::kSortAngle), 0);    // 359 < 360
  // Folders stay on top whichever way the list is sorted.
  for (int key : {int(PKWToneListCtrl::kSortName), PKWToneListCtrl::kSortName | PKWToneListCtrl::kDescending}) {
    // The result has a fixed size and sign for a folder against a tone, and the descending bit
    // does not turn it round. With z as the folder's name and b as the tone's, plain name order
    // would put the folder last.
    EXPECT_EQ(PKWToneListCtrl::CompareItems(folder, dot, key), -10);
    EXPECT_EQ(PKWToneListCtrl::CompareItems(dot, folder, key), 10);
  }
}

TEST_F(TonePaletteTest, AFolderWithoutAnIndexListsItsSubFoldersButNoTonesAndTakesNone) {
  const std::string g = Dir("lists/plain");
  // The folder is made directly on disk and not through CreateFolder, so it has no tone index. The
  // tone file saved into it next is there to be left out of the listing.
  std::filesystem::create_directories(g + "/inner");
  SaveTone(g + "/a.tne", 1, 60.0, 30, 45);
  auto palette = NewPalette();
  PKWToneListCtrl& list = palette->GetToneList();
  list.SetFolder(Path(g));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"[inner]"}));
  EXPECT_EQ(list.IsWritable(), 0);
  std::vector<KxFilePath> files{Path(g + "/a.tne")};
  // The call answers 0 for a folder that cannot be written, in line with IsWritable above.
  EXPECT_EQ(list.CopyToneFiles(files), 0);
}

TEST_F(TonePaletteTest, ADamagedToneFileStopsTheListingAndTheRowsBeforeItStayWhole) {
  const std::string f = Dir("lists/damaged");
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(f), 0));
  SaveTone(f + "/a.tne", 1, 60.0, 30, 45);
  SaveTone(f + "/c.tne", 1, 85.0, 10, 45);
  // The name lies between a.tne and c.tne, so good files surround the damaged one in name order.
  std::ofstream(f + "/b.tne") << "no tone in here";
  auto palette = NewPalette();
  PKWToneListCtrl& list = palette->GetToneList();
  EXPECT_ANY_THROW(list.SetFolder(Path(f)));
  // The test does not rely on the order in which the files are read. Before b.tne throws, none,
  // one or both of the good files may have become rows, so two is the upper limit and not an exact
  // count.
  EXPECT_LE(list.GetRowCount(), 2);
  for (int row = 0; row < list.GetRowCount(); ++row) {
    PKWToneListItem* item = list.ItemOf(row);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->tone, nullptr);
    // The row of the damaged file must not stay behind half made. Whatever rows remain have a
    // loaded tone with a description.
    EXPECT_NE(Str(item->path), f + "/b.tne");
    EXPECT_FALSE(item->tone->description.IsEmpty());
  }
  // Once the file is mended the listing picks up where it stopped, each file once.
  SaveTone(f + "/b.tne", 1, 70.0, 20, 45);
  list.Refresh();
  // Three rows and three different paths together prove that no file was listed twice. The set
  // alone would hide a duplicate, and the count alone would not show which files are there.
  EXPECT_EQ(list.GetRowCount(), 3);
  std::set<std::string> paths;
  for (int row = 0; row < list.GetRowCount(); ++row) paths.insert(Str(list.ItemOf(row)->path));
  EXPECT_EQ(paths, (std::set<std::string>{f + "/a.tne", f + "/b.tne", f + "/c.tne"}));
}

TEST_F(TonePaletteTest, AListedToneShowsTheIconTheRasteriserDraws) {
  const std::string f = Dir("lists/icons");
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(f), 0));
  SaveTone(f + "/a.tne", 1, 27.5, 40, 45);
  auto palette = NewPalette();
  PKWToneListCtrl& list = palette->GetToneList();
  list.SetFolder(Path(f));
  ASSERT_EQ(list.GetRowCount(), 1);
  PKWToneListItem* item = list.ItemOf(0);
  ASSERT_GT(item->image, 0);
  // The image list is fetched from the control and drawn from; the test does not destroy it.
  HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageA(list.GetHandle(), LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
  ASSERT_NE(images, nullptr);

  // The list's image, drawn over white.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 30;
  // A negative height makes the bitmap top-down, so row y begins at y * 30 pixels from the start
  // of the bits. With 32 bits a pixel there is no padding at the end of a row.
  info.bmiHeader.biHeight = -30;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP target = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(target, nullptr);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, target);
  RECT all{0, 0, 30, 30};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // ILD_NORMAL lets transparent parts show what lies beneath, which is why the target is filled
  // with white first. The old bitmap goes back into the device context before the context is
  // deleted, and the pixels stay readable through bits until the target itself is deleted.
  ASSERT_TRUE(ImageList_Draw(images, item->image, dc, 0, 0, ILD_NORMAL));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);

  // The rasteriser's drawing of the same tone.
  PKTone tone;
  // The second drawing starts from the file on disk and not from the row's tone, so it depends on
  // nothing the list has loaded or drawn.
  KxFilePath open = Path(f + "/a.tne");
  tone.OnOpenDocument(open);
  KxVOffscreen* fresh = KxVOffscreen::CreateOffscreen(24);
  fresh->Create(kxGetVirtualMemory(), 30, 30, 600.0);
  tone.DrawPreview(fresh);
  int differing = 0, inked = 0;
  {
    // The lock lives in its own block so that it is released before DeleteOffscreen gets the
    // bitmap.
    KxVOffscreenAutoLock lock(fresh, 0);
    // The outermost pixels belong to the frame and are left out, so 28 by 28 pixels, 784 in all,
    // are compared.
    for (int y = 1; y < 29; ++y)
      for (int x = 1; x < 29; ++x) {
        fresh->MoveCursor(x, y);
        const uint32_t c = fresh->Get24BitImage();
        // Four bytes a pixel and 30 pixels a row: the first compared pixel, x 1 and y 1, lies at
        // byte (30 + 1) * 4 = 124.
        const uint8_t* p = static_cast<uint8_t*>(bits) + (y * 30 + x) * 4;
        // The bitmap stores blue, green, red in that order, while the offscreen value has red in
        // its lowest byte. The bytes are put together in reverse here, so pure red, stored as 00
        // 00 FF, becomes 0x0000FF on both sides.
        const uint32_t shown = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
        differing += shown != (c & 0xFFFFFF);
        // Counts dark pixels in the rasteriser's drawing. Without this count two blank pictures
        // would agree and the test would pass without a single dot drawn.
        inked += (c & 0xFF) < 0x80;
      }
  }
  KxVOffscreen::DeleteOffscreen(fresh);
  // The frame is black all round.
  const uint8_t* corner = static_cast<uint8_t*>(bits);
  // The three colour bytes of the top left pixel combine to 0 only if each of them is 0.
  EXPECT_EQ(corner[0] | corner[1] | corner[2], 0);
  ::DeleteObject(target);
  EXPECT_GT(inked, 50) << "the tone draws no dots";
  EXPECT_EQ(differing, 0);
}

TEST_F(TonePaletteTest, FavouritesAndHistoryComeBackAfterARestartAndStrayHistoryCopiesGo) {
  const std::string f = Dir("user/mine");
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(f), 3));
  const KxFilePath one = SaveTone(f + "/one.tne", 1, 60.0, 30, 45);
  const KxFilePath two = SaveTone(f + "/two.tne", 1, 85.0, 10, 45);
  const KxFilePath gone = SaveTone(f + "/gone.tne", 1, 65.0, 20, 45);
  // This file lies in the record folder under the name prefix of a history copy, but no list ever
  // takes it in. It stands for a leftover copy that the next start has to remove.
  const KxFilePath stray = SaveTone(Dir("record") + "/jmw9999.tne", 1, 50.0, 5, 45);
  const KxFilePath prefs = Path(Dir("Tone.pff"));
  std::string copy;
  {
    auto palette = NewPalette();
    PKWToneLinkedListCtrl& favourites = palette->GetFavourites();
    // AddToneFile answers 1 when a row is added and 0 when the path is listed already. The order
    // two, gone, one differs from the order of the names, so a list sorted by name after the
    // restart would be noticed.
    ASSERT_EQ(favourites.AddToneFile(two, 0, 0), 1);
    ASSERT_EQ(favourites.AddToneFile(gone, 0, 0), 1);
    ASSERT_EQ(favourites.AddToneFile(one, 0, 0), 1);
    EXPECT_EQ(favourites.AddToneFile(one, 1, 0), 0) << "a path already listed is added again";
    // A tone without a file goes into the history as a numbered copy.
    PKTone fresh;
    // The odd value 42.5 serves as a mark: finding it again after the restart shows that the tone
    // was read back from the numbered copy.
    fresh.linesPerInch = 42.5;
    fresh.BuildDescription();
    palette->AddToHistory(fresh, 1, 0);
    ASSERT_EQ(palette->GetHistory().GetRowCount(), 1);
    KxFilePath saved;
    ASSERT_TRUE(GetListTonePath(palette->GetHistory(), saved, 0));
    copy = Str(saved);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the path begins with the record folder and "jmw". The number that follows is left open.
    EXPECT_EQ(copy.rfind(Dir("record") + "/jmw", 0), 0u) << copy;
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, prefs);
    // The state must be written while the file is open for writing and the lists still have their
    // rows. The block then ends the first palette before the second one is made, as a restart
    // would.
    palette->SaveAndDestroy(&file);
    file.ClosePreferenceFile();
  }
  // The file vanishes between the two runs, so the saved list names a path that no longer exists
  // when it is read.
  std::filesystem::remove(Str(gone));
  KxPreferenceFile file;
  ASSERT_EQ(file.OpenPreferenceFile(0, prefs), 1);
  auto palette = NewPalette(&file);
  file.ClosePreferenceFile();
  PKWToneLinkedListCtrl& favourites = palette->GetFavourites();
  std::vector<std::string> rows;
  for (int row = 0; row < favourites.GetRowCount(); ++row) {
    KxFilePath path;
    GetListTonePath(favourites, path, row);
    rows.push_back(Str(path));
  }
  // The row of the deleted file is dropped, and the remaining two close up in their old order.
  EXPECT_EQ(rows, (std::vector<std::string>{Str(two), Str(one)})) << "the order or a missing file is not kept";
  ASSERT_EQ(palette->GetHistory().GetRowCount(), 1);
  KxFilePath history;
  GetListTonePath(palette->GetHistory(), history, 0);
  EXPECT_EQ(Str(history), copy);
  EXPECT_DOUBLE_EQ(GetListTone(palette->GetHistory(), 0)->linesPerInch, 42.5);
  EXPECT_FALSE(std::filesystem::exists(Str(stray))) << "a history copy nobody lists stays";
  // The counterpart to the stray file: a copy that the history still lists must survive the
  // clean-up.
  EXPECT_TRUE(std::filesystem::exists(copy));
}

TEST_F(TonePaletteTest, AMissingPreferenceKeyResetsEverySettingAndEmptiesBothLists) {
  const KxFilePath prefs = Path(Dir("partial.pff"));
  {
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, prefs);
    file.SetPreferenceFile("ToneViewShowTree", 0);
    // The few keys written here are well formed and differ from the defaults, but others are
    // absent. The width 99 must therefore not come through: Read has to give 150, even though this
    // key was present.
    file.SetPreferenceFile("ToneViewTreeWidth", 99);
    file.SetPreferenceFile("ToneViewLinkedFileCount", 1);
    file.SetPreferenceFile("ToneViewLinkedFile0", "/somewhere/a.tne");
    file.ClosePreferenceFile();
  }
  KxPreferenceFile file;
  ASSERT_EQ(file.OpenPreferenceFile(0, prefs), 1);
  PKToneViewSettings settings;
  // A favourite is put in beforehand so that an empty list afterwards proves Read has cleared it
  // and not merely added nothing.
  settings.favourites.push_back(Path("/x.tne"));
  EXPECT_EQ(settings.Read(file), 0);
  EXPECT_EQ(settings.showTree, 1);
  EXPECT_EQ(settings.treeWidth, 150);
  EXPECT_TRUE(settings.favourites.empty());
}

// What the lists hand to the tone designer.
struct ShownTone {
  PKTone* tone;
  int readOnly;
  HWND list;
};
// The recorder below is installed as a plain function and has no object to write to, so the calls
// are collected in this shared list. Tests that use it clear it first.
std::vector<ShownTone>& Shown() {
  static std::vector<ShownTone> shown;
  return shown;
}
int RecordShownTone(PKTone* tone, int readOnly, HWND list, int) {
  Shown().push_back({tone, readOnly, list});
  return 1;
}

TEST_F(TonePaletteTest, ATonesOfALockedFolderGoToTheDesignerReadOnlyAndACreatedNewToneIsStoredInTheFolder) {
  // With the recorder in place no designer opens, and each request can be checked by its
  // arguments.
  PKServicesScope scope(pkServicesChanged([](PKServices& s) { s.showToneInDesigner = &RecordShownTone; }));
  Shown().clear();
  const std::string open = Dir("user/open"), locked = Dir("user/locked");
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(open), 0));
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(locked), 0));
  PKToneFolder lock{Path(locked)};
  // The index is opened first, then the kind is changed in memory and written back. The list sees
  // the lock because it reads the folder later, after WriteIndex has stored it.
  ASSERT_TRUE(lock.Open());
  lock.folderKind = PKToneFolder::kLockedKind;
  lock.WriteIndex();
  SaveTone(open + "/a.tne", 1, 60.0, 30, 45);
  SaveTone(locked + "/a.tne", 1, 60.0, 30, 45);
  auto palette = NewPalette();
  PKWToneListCtrl& list = palette->GetToneList();
  // Selects row 0 as a click would. The row number is the wParam, and the mask limits the change
  // to the selection bit.
  auto select0 = [&] {
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    ::SendMessageA(list.GetHandle(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  };
  for (const auto& [folder, readOnly] : {std::pair{open, 0}, std::pair{locked, 1}}) {
    list.SetFolder(Path(folder));
    select0();
    list.OpenInDesigner(1);
    ASSERT_FALSE(Shown().empty()) << folder;
    // The pointers are compared, not the values: the designer is given the very tone the row holds
    // and no copy of it.
    EXPECT_EQ(Shown().back().tone, list.ItemOf(0)->tone) << folder;
    EXPECT_EQ(Shown().back().readOnly, readOnly) << folder;
  }
  // The favourites' tones are always read-only.
  PKTone favourite;
  palette->AddToHistory(favourite, 1, 0);
  PKWToneLinkedListCtrl& history = palette->GetHistory();
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  ::SendMessageA(history.GetHandle(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(ShowSelectedTone(history, 1), 1);
  EXPECT_EQ(Shown().back().readOnly, 1);

  // "New tone" asks for a new tone, not the selected one; the tone the
  // designer creates is saved in the shown folder as its next file.
  list.SetFolder(Path(open));
  select0();
  list.OnCommand(PKWToneListCtrl::kCmdNewTone);
  // A null tone is the request for a new one. Row 0 is selected at this point, so passing the
  // selected tone by mistake would show up here.
  EXPECT_EQ(Shown().back().tone, nullptr);
  EXPECT_EQ(Shown().back().readOnly, 0);
  EXPECT_EQ(Shown().back().list, list.GetHandle());
  // The designer is never shown; it only carries the new tone. Its address travels in the result
  // message, which is sent and not posted, so the list has finished with it before this local
  // object ends.
  PKWPointToneDesigner designer;
  designer.SetNewTone(1);
  designer.GetCurrentTone()->linesPerInch = 42.5;
  const int rows = list.GetRowCount();
  ::SendMessageA(list.GetHandle(), PKWToneDesigner::kResultMessage, PKWToneDesigner::kApplied,
                 reinterpret_cast<LPARAM>(&designer));
  ASSERT_EQ(list.GetRowCount(), rows + 1);
  // Rows count from 0, so the old count is also the index of the row added at the end.
  PKWToneListItem* made = list.ItemOf(rows);
  ASSERT_NE(made->tone, nullptr);
  EXPECT_DOUBLE_EQ(made->tone->linesPerInch, 42.5);
  EXPECT_TRUE(made->path.IsExistence());
  // The test sets no description itself, so the text must have been filled in on the way to the
  // file.
  EXPECT_FALSE(made->tone->description.IsEmpty());
}

// The record behind a linked row, the order callback, the row's display
// answer, the file deletion that keeps away from other folders, and showing
// the selected tone.
TEST_F(TonePaletteTest, LinkedRowsKeepTheirRecordsAndDeleteOnlyFilesOfTheRecordFolder) {
  PKTone original;
  original.linesPerInch = 55.0;
  original.description = "mine";
  original.SetDocumentFilePath(Path(Dir("user") + "/mine.tne"));
  PKWToneLinkedItem item;
  item.order = 4;
  // SetTone gives the row a tone of its own: another object with the same lines, description and
  // file path. The row can then be cleared without touching the original.
  item.SetTone(&original, 1);
  ASSERT_NE(item.tone, nullptr);
  EXPECT_NE(item.tone, &original);
  EXPECT_DOUBLE_EQ(item.tone->linesPerInch, 55.0);
  EXPECT_EQ(item.tone->description, original.description);
  KxFilePath copied;
  ASSERT_TRUE(item.tone->GetDocumentFilePath(copied));
  EXPECT_EQ(Str(copied), Dir("user") + "/mine.tne");
  item.image = 2;
  item.Clear();
  EXPECT_EQ(item.tone, nullptr);
  EXPECT_EQ(item.image, -1);
  // The position outlives Clear, so a row can take another tone and keep its place in the list.
  EXPECT_EQ(item.order, 4);

  // Orders 3, 1, 2 sort into 1, 2, 3.
  PKWToneLinkedItem three, one, two;
  three.order = 3, one.order = 1, two.order = 2;
  std::vector<PKWToneLinkedItem*> rows{&three, &one, &two};
  // The callback has the form a list view wants, with the records passed as LPARAM and a signed
  // result, while std::sort wants a yes or no. Testing for a value below 0 turns one into the
  // other.
  std::sort(rows.begin(), rows.end(), [](PKWToneLinkedItem* a, PKWToneLinkedItem* b) {
    return CompareLinkedOrder(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b), 0) < 0;
  });
  EXPECT_EQ(rows, (std::vector<PKWToneLinkedItem*>{&one, &two, &three}));
  EXPECT_EQ(CompareLinkedOrder(reinterpret_cast<LPARAM>(&one), reinterpret_cast<LPARAM>(&one), 0), 0);

  auto palette = NewPalette();
  PKWToneLinkedListCtrl& history = palette->GetHistory();
  std::filesystem::create_directories(Dir("record/sub"));
  const KxFilePath direct = SaveTone(Dir("record") + "/direct.tne", 1, 60.0, 30, 45);
  const KxFilePath nested = SaveTone(Dir("record/sub") + "/nested.tne", 1, 60.0, 30, 45);
  const KxFilePath elsewhere = SaveTone(Dir("user") + "/elsewhere.tne", 1, 60.0, 30, 45);
  // One file lies a level below the record folder and one outside it. Both are refused with 0 and
  // stay on disk, so being somewhere under the record folder is not enough; the file must lie
  // directly in it.
  for (const KxFilePath& path : {nested, elsewhere}) {
    PKTone tone;
    // The tone is not loaded from the file. The path it carries is enough for DeleteRecordFile to
    // decide.
    tone.SetDocumentFilePath(path);
    EXPECT_EQ(history.DeleteRecordFile(tone), 0) << Str(path);
    EXPECT_TRUE(path.IsExistence()) << Str(path);
  }
  PKTone kept;
  kept.SetDocumentFilePath(direct);
  EXPECT_EQ(history.DeleteRecordFile(kept), 1);
  EXPECT_FALSE(direct.IsExistence());

  // Showing the selected tone: nothing without a selection.
  PKServicesScope scope(pkServicesChanged([](PKServices& s) { s.showToneInDesigner = &RecordShownTone; }));
  Shown().clear();
  ASSERT_EQ(history.AddToneFile(elsewhere, 0, 0), 1);
  // Makes sure that the first request is made with a filled list but without a selection, and not
  // with an empty list.
  history.ClearSelection();
  EXPECT_EQ(ShowSelectedTone(history, 0), 0);
  EXPECT_TRUE(Shown().empty());
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  ::SendMessageA(history.GetHandle(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(ShowSelectedTone(history, 0), 1);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown().back().tone, GetListTone(history, 0));
  KxFilePath listed;
  ASSERT_EQ(GetListTonePath(history, listed, 0), 1);
  EXPECT_EQ(listed, elsewhere);
  KxFilePath byRow;
  ASSERT_EQ(history.GetTonePath(0, byRow), 1);
  EXPECT_EQ(byRow, elsewhere);
  // The history has a single row, so row 5 does not exist. The call answers 0 and must leave the
  // path it was given as it was.
  KxFilePath untouched = Path("/none");
  EXPECT_EQ(GetListTonePath(history, untouched, 5), 0);
  EXPECT_EQ(Str(untouched), "/none");

  // The row's display answer: its picture with no state, and its tone's name cut to the buffer.
  PKWToneLinkedItem* record = history.ItemOf(0);
  ASSERT_NE(record, nullptr);
  record->tone->description = "a long tone name";
  // Seven bytes hold six characters and the closing zero, so "a long tone name" is cut to "a
  // long".
  char text[7] = {};
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_IMAGE | LVIF_TEXT;
  info.item.lParam = reinterpret_cast<LPARAM>(record);
  // The state fields are filled beforehand, so finding 0 in them afterwards proves that the answer
  // cleared them.
  info.item.state = LVIS_SELECTED;
  info.item.stateMask = LVIS_SELECTED;
  info.item.pszText = text;
  info.item.cchTextMax = sizeof text;
  EXPECT_EQ(history.OnGetDispInfo(&info), 0);
  EXPECT_EQ(info.item.iImage, record->image);
  EXPECT_EQ(info.item.state, 0u);
  EXPECT_EQ(info.item.stateMask, 0u);
  EXPECT_STREQ(text, "a long");
}

// Renaming a sub-folder row (the settings dialog or the label edit): the
// folder and the row's path follow; a tone row is no folder to rename.
TEST_F(TonePaletteTest, AFolderRowTakesANewNameAndIcon) {
  const std::string user = Dir("user/mine");
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(user), 0));
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(user + "/old"), 0));
  SaveTone(user + "/a.tne", 1, 60.0, 30, 45);
  auto palette = NewPalette();
  PKWToneListCtrl& list = palette->GetToneList();
  list.SetFolder(Path(user));
  // Which of the two rows comes first does not matter here. The loop sorts them out by IsFolder,
  // and a -1 left over means that a kind is missing.
  int folderRow = -1, toneRow = -1;
  for (int row = 0; row < list.GetRowCount(); ++row)
    (list.ItemOf(row)->IsFolder() ? folderRow : toneRow) = row;
  ASSERT_GE(folderRow, 0);
  ASSERT_GE(toneRow, 0);
  // A tone row is refused with 0, whatever name is offered.
  EXPECT_EQ(list.UpdateFolderItem(toneRow, -1, "x"), 0);
  ASSERT_EQ(list.UpdateFolderItem(folderRow, 3, "new"), 1);
  // The row must hold the new path at once; with the old one, any later command on it would look
  // for a folder that is gone.
  EXPECT_EQ(Str(list.ItemOf(folderRow)->path), user + "/new");
  EXPECT_TRUE(std::filesystem::is_directory(user + "/new"));
  EXPECT_FALSE(std::filesystem::exists(user + "/old"));
  EXPECT_EQ(list.ItemOf(folderRow)->folder->iconIndex, 3);
}

TEST_F(TonePaletteTest, DeletingRowsKeepsTheOrderAndRemovesOnlyHistoryCopies) {
  const std::string f = Dir("user/mine");
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(f), 3));
  const KxFilePath kept = SaveTone(f + "/kept.tne", 1, 60.0, 30, 45);
  auto palette = NewPalette();
  PKWToneLinkedListCtrl& history = palette->GetHistory();
  ASSERT_EQ(history.AddToneFile(kept, 0, 0), 1);
  PKTone a, b;
  // The rows will be the kept file, then a with 30 lines, then b with 40. The lines tell the two
  // history copies apart later, as neither has a file name known in advance.
  a.linesPerInch = 30.0;
  b.linesPerInch = 40.0;
  palette->AddToHistory(a, 1, 0);
  palette->AddToHistory(b, 1, 0);
  ASSERT_EQ(history.GetRowCount(), 3);
  KxFilePath middle;
  // The path has to be fetched before the deletion, because the row that knows it is removed.
  ASSERT_TRUE(GetListTonePath(history, middle, 1));
  auto select = [&](int row) {
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    ::SendMessageA(history.GetHandle(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
  };
  history.ClearSelection();
  select(0);
  select(1);
  history.DeleteSelectedRows();
  ASSERT_EQ(history.GetRowCount(), 1);
  EXPECT_TRUE(kept.IsExistence()) << "a favourite's own file was deleted with its row";
  EXPECT_FALSE(middle.IsExistence()) << "a history copy stayed after its row went";
  // The last row stood third, with order 2. Deleting the two rows above numbers it anew from 0, so
  // that orders have no gap.
  EXPECT_EQ(history.ItemOf(0)->order, 0);
  // Rows added later follow in order, and a drag to the top puts the selection first.
  palette->AddToHistory(a, 1, 0);
  EXPECT_EQ(history.ItemOf(1)->order, 1);
  history.ClearSelection();
  select(1);
  // Before the move the rows are 40 and 30. Moving row 1 to position 0 turns them into 30 and 40.
  history.MoveSelectedRows(0);
  EXPECT_DOUBLE_EQ(GetListTone(history, 0)->linesPerInch, 30.0);
  EXPECT_DOUBLE_EQ(GetListTone(history, 1)->linesPerInch, 40.0);
}

}  // namespace

namespace {

// Records what a command update does to the menu.
struct RecordingCmdUI : PKTOOL::PKCmdUI {
  // Keeps each call in order, so a test can tell "greyed once" from "never touched", which is an
  // empty list.
  std::vector<int> wholeMenu;
  // Holds the ids whose latest call enabled them. An id that is missing was either disabled last
  // or never mentioned, and the tests treat both as not enabled.
  std::set<unsigned> enabled;
  void Enable(unsigned id, int, int enable) override {
    if (enable) enabled.insert(id);
    else enabled.erase(id);
  }
  std::set<unsigned> checked;
  void Check(unsigned id, int, int check) override {
    if (check) checked.insert(id);
    else checked.erase(id);
  }
  void SetText(unsigned, int, const char*) override {}
  void EnableWholeMenu(int enable) override { wholeMenu.push_back(enable); }
};

// The messages posted so far, handled.
void RunPosted() {
  // Empties the queue for all windows of this thread and returns as soon as nothing is waiting.
  // Messages posted while others are handled are taken in the same run.
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

TEST_F(TonePaletteTest, TheToolBarRunsThePalettesCommandsShowsItsStatesAndFollowsItsPanesInItsHints) {
  auto palette = NewPalette();
  palette->Show(1, 1);
  PKWToneToolBarDlg& bar = palette->GetToolBar();
  ASSERT_NE(bar.GetHandle(), nullptr);
  for (const auto& b : PKWToneToolBarDlg::kButtons) ASSERT_NE(bar.GetButton(b.id), nullptr) << b.id;
  // The panes start below the bar.
  RECT barRect{}, treeRect{};
  ::GetWindowRect(::GetParent(bar.GetHandle()), &barRect);
  ::GetWindowRect(palette->GetTree().GetHandle(), &treeRect);
  EXPECT_GE(treeRect.top, barRect.bottom);
  // A missing hint comes back as an empty text, so the comparison fails cleanly and no null
  // pointer is followed.
  auto hint = [&](int id) {
    KxWToolHintInfo* info = bar.Hints().FindHint(id, 1);
    return info ? std::string(info->m_text.GetStr()) : std::string();
  };
  // The expected hints are read from the module's own string table, so the test depends on the ids
  // 6101 and 6102 and not on the wording.
  auto text = [](UINT id) {
    KxString t;
    LoadToneUIString(t, id);
    return std::string(t.GetStr());
  };
  ASSERT_EQ(palette->GetSettings().showTree, 1);
  EXPECT_EQ(hint(PKWTonePalette::kCmdShowTree), text(6101));
  // Idle: the palette's states come to the buttons (no page: nothing to paste).
  bar.OnIdle();
  HWND tree = bar.GetButton(PKWTonePalette::kCmdShowTree)->GetHandle();
  HWND paste = bar.GetButton(PKWTonePalette::kCmdPasteTone)->GetHandle();
  EXPECT_FALSE(::IsWindowEnabled(paste));
  EXPECT_EQ(::SendMessageA(tree, BM_GETCHECK, 0, 0), BST_CHECKED);
  // A click runs the palette's command: the tree goes; the hint follows at the next request.
  ::SendMessageA(bar.GetHandle(), WM_COMMAND, MAKELONG(PKWTonePalette::kCmdShowTree, BN_CLICKED),
                 reinterpret_cast<LPARAM>(tree));
  // Whatever the click has posted must be handled before the settings are read.
  RunPosted();
  EXPECT_EQ(palette->GetSettings().showTree, 0);
  // The request is a whole tool tip text record, as the tool tip sends it.
  NMTTDISPINFOA request{};
  request.hdr.code = TTN_GETDISPINFOA;
  ::SendMessageA(bar.GetHandle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
  // The hint depends on the state of the tree pane: text 6101 while it is shown and 6102 once it
  // is hidden.
  EXPECT_EQ(hint(PKWTonePalette::kCmdShowTree), text(6102));
  bar.OnIdle();
  EXPECT_EQ(::SendMessageA(tree, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Rolled up, the buttons keep their last state.
  ::EnableWindow(paste, TRUE);
  // The paste button was just enabled by hand. An ordinary idle pass would grey it again, since
  // there is nothing to paste, so finding it enabled shows that a rolled-up palette skips the
  // update.
  palette->ToggleShade();
  bar.OnIdle();
  EXPECT_TRUE(::IsWindowEnabled(paste));
  palette->ToggleShade();
  // The space bar never presses a button.
  MSG space{};
  space.hwnd = tree;
  space.message = WM_KEYDOWN;
  space.wParam = VK_SPACE;
  // The answer 1 marks the key as handled, so it goes no further and cannot reach the button that
  // has the focus.
  EXPECT_EQ(bar.PreTranslateMessage(&space), 1);
}

TEST_F(TonePaletteTest, AHiddenOrRolledUpPaletteGreysItsWholeMenuAfterTheWindowSetsItsStates) {
  auto palette = NewPalette();
  KxRect rect;
  palette->GetDefaultRect(&rect);
  EXPECT_EQ(rect.left, 0);
  // The inner size is fixed at 398 by 226, and the frame and caption of the system are added. With
  // a frame of 4 and a caption of 22 the window would be 406 wide and 256 high.
  EXPECT_EQ(rect.right - rect.left, 2 * ::GetSystemMetrics(SM_CXFRAME) + 398);
  EXPECT_EQ(rect.bottom - rect.top, ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYFRAME) + 226);
  EXPECT_EQ(pkGetTonePalette(), palette.get());

  RecordingCmdUI hidden;
  palette->UpdateCommandUI(&hidden, PKTonePalette::kCommandGroup);
  // Exactly one call with 0 is expected. The next check looks for a command enabled in the same
  // pass, so greying the menu does not replace the window's own update.
  EXPECT_EQ(hidden.wholeMenu, std::vector<int>{0}) << "a hidden palette's menu is not greyed";
  EXPECT_TRUE(hidden.enabled.count(PKWTonePalette::kCmdShowTree)) << "the window set no states of its own";

  palette->Show(1, 1);
  RecordingCmdUI shown;
  palette->UpdateCommandUI(&shown, PKTonePalette::kCommandGroup);
  EXPECT_TRUE(shown.wholeMenu.empty());
  RecordingCmdUI other;
  palette->Show(0, 1);
  // The palette is hidden again, yet the group passed is 1 and not the palette's own. Neither the
  // whole menu nor a single command may be touched then.
  palette->UpdateCommandUI(&other, 1);
  EXPECT_TRUE(other.wholeMenu.empty()) << "another menu group was greyed";
  EXPECT_TRUE(other.enabled.empty());
}

}  // namespace

TEST_F(TonePaletteTest, DoubleClickingTheToneIconUnrollsOrShowsThePalette) {
  auto palette = NewPalette();
  HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, 0);
  PKWToneIconCtrl icon;
  ASSERT_TRUE(icon.Create(parent, 110, RECT{0, 0, 48, 47}));
  // The point 24, 18 lies inside the icon, which is 48 wide and 47 high. The message is sent, so
  // the palette has reacted by the time the lambda returns.
  auto doubleClick = [&] { ::SendMessageA(icon.GetHandle(), WM_LBUTTONDBLCLK, 0, MAKELONG(24, 18)); };
  // An inactive icon leaves the hidden palette alone.
  icon.enabled = 0;
  doubleClick();
  EXPECT_FALSE(::IsWindowVisible(palette->GetHandle()));
  icon.enabled = 1;
  doubleClick();
  EXPECT_EQ(icon.selected, 1);
  EXPECT_TRUE(::IsWindowVisible(palette->GetHandle())) << "a hidden palette is not shown";
  palette->ToggleShade();
  ASSERT_TRUE(palette->IsShaded());
  // The palette is visible but rolled up now. The double click has to unroll it and must not hide
  // it.
  doubleClick();
  EXPECT_FALSE(palette->IsShaded()) << "a rolled-up palette is not unrolled";
  EXPECT_TRUE(::IsWindowVisible(palette->GetHandle()));
  // Shown already: it stays as it is.
  doubleClick();
  // A plain toggle would roll the palette up again here; the double click leads to one state, open
  // and visible.
  EXPECT_FALSE(palette->IsShaded());
  EXPECT_TRUE(::IsWindowVisible(palette->GetHandle()));
  ::DestroyWindow(parent);
}

namespace {

// Collects verb and path of each request to the shell. The sink that fills it is a lambda without
// captures, hence the function with a static list.
std::vector<std::pair<std::string, std::string>>& ShellOpened() {
  static std::vector<std::pair<std::string, std::string>> opened;
  return opened;
}

// Sets or clears the selection of one row and leaves the other rows alone, so rows can be added to
// a selection one by one. The mask names the selection bit even when the state is 0; without it
// nothing would be cleared.
void SelectRow(PKWToneListCtrl& list, int row, int selected) {
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED;
  state.state = selected ? LVIS_SELECTED : 0;
  ::SendMessageA(list.GetHandle(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
}

}  // namespace

TEST_F(TonePaletteTest, OpeningAFolderRowInTheFileManagerHandsOverTheShownFolderPlusTheRowsText) {
  // The menu offers the command next to "open".
  HMENU bar = ::LoadMenuA(pkToneUIModule(), MAKEINTRESOURCEA(PKWTonePalette::kMenu));
  ASSERT_NE(bar, nullptr);
  // GetMenuState answers -1 for an id the menu does not contain, so any other value means the
  // command is there.
  EXPECT_NE(::GetMenuState(::GetSubMenu(bar, 0), PKWToneListCtrl::kCmdOpenInShell, MF_BYCOMMAND), UINT(-1));
  ::DestroyMenu(bar);

  // Blanks, a semicolon, brackets, a dollar sign and quotes are all legal in a folder name. The
  // path has to arrive at the shell call with these characters unchanged.
  const std::string user = Dir("user/a folder; $(x) 'q'");
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(user), 0));
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(user + "/sub one"), 0));
  SaveTone(user + "/a.tne", 1, 60.0, 30, 45);
  PkShellExecuteSink previous = pkSetShellExecuteSink([](HWND, LPCSTR verb, LPCSTR file, INT) -> INT_PTR {
    ShellOpened().emplace_back(verb ? verb : "", file ? file : "");
    // ShellExecute reports success by a value above 32, so 42 tells the palette that the folder
    // was opened.
    return 42;
  });
  ShellOpened().clear();
  auto palette = NewPalette();
  PKWToneListCtrl& list = palette->GetToneList();
  list.SetFolder(Path(user));
  int folderRow = -1, toneRow = -1;
  for (int row = 0; row < list.GetRowCount(); ++row) (list.ItemOf(row)->IsFolder() ? folderRow : toneRow) = row;
  ASSERT_GE(folderRow, 0);
  ASSERT_GE(toneRow, 0);
  // A tone row, and two rows, open nothing and leave the command grey.
  for (const std::vector<int>& rows : {std::vector<int>{toneRow}, std::vector<int>{toneRow, folderRow}}) {
    // The selection left by the round before is removed first, so each round tests exactly its own
    // rows.
    for (int row = 0; row < list.GetRowCount(); ++row) SelectRow(list, row, 0);
    for (int row : rows) SelectRow(list, row, 1);
    RecordingCmdUI ui;
    palette->UpdateCommandUI(&ui, PKTonePalette::kCommandGroup);
    EXPECT_EQ(ui.enabled.count(PKWToneListCtrl::kCmdOpenInShell), 0u) << rows.size();
    // The command is run directly as well, past the grey menu item, so it has to check the
    // selection itself.
    palette->RunCommand(PKWToneListCtrl::kCmdOpenInShell);
    EXPECT_TRUE(ShellOpened().empty()) << rows.size();
  }
  for (int row = 0; row < list.GetRowCount(); ++row) SelectRow(list, row, row == folderRow);
  RecordingCmdUI ui;
  palette->UpdateCommandUI(&ui, PKTonePalette::kCommandGroup);
  EXPECT_EQ(ui.enabled.count(PKWToneListCtrl::kCmdOpenInShell), 1u);
  EXPECT_EQ(palette->RunCommand(PKWToneListCtrl::kCmdOpenInShell), 1);
  // The old sink goes back before the ASSERT below, which would leave the test at once and skip
  // anything after it.
  pkSetShellExecuteSink(previous);
  ASSERT_EQ(ShellOpened().size(), 1u);
  EXPECT_EQ(ShellOpened()[0].first, "open");
  EXPECT_EQ(std::filesystem::path(ShellOpened()[0].second), std::filesystem::path(user + "/sub one"));
}

namespace {

// Opens the menu of the shown palette as its tool bar's menu button does and
// types the letter into it: the item of that mnemonic is chosen when it is
// there and enabled; else Escape closes the menu.
void PickFromPaletteMenu(PKWTonePalette& palette, char letter) {
  // The key messages are posted before the command runs, because RunCommand is expected to return
  // only after the menu has closed. The menu's own message loop then finds the letter first and
  // Escape second.
  HWND window = palette.GetHandle();
  ::ShowWindow(window, SW_SHOWNA);
  ::PostMessageA(window, WM_CHAR, (WPARAM)letter, 0);
  ::PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
  palette.RunCommand(PKWTonePalette::kCmdMenu);
  MSG left;
  // When the letter chose an item the menu closed early and Escape is still queued. It is taken
  // out here so that it cannot act on whatever comes next.
  while (::PeekMessageA(&left, window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
  }
}

}  // namespace

TEST_F(TonePaletteTest, ARightClickOnTheToneListOpensThePalettesMenuOnce) {
  const std::string f = Dir("clicked");
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(f), 2));
  SaveTone(f + "/a.tne", 1, 60.0, 30, 45);
  auto palette = NewPalette();
  ::ShowWindow(palette->GetHandle(), SW_SHOWNA);
  PKWToneListCtrl& list = palette->GetToneList();
  list.SetFolder(Path(f));
  ASSERT_EQ(list.GetRowCount(), 1);
  // Each step closes the next menu that opens; a second menu would take the second step.
  int menus = 0;
  // Answers false while no menu is open, so the step stays pending. Escape is posted and not sent,
  // which lets the step return before the menu closes.
  auto closeMenu = [&](HWND) {
    HWND menu = pkGetTrackedMenuWindow();
    if (!menu) return false;
    ++menus;
    ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    return true;
  };
  PkModalDriver driver;
  driver.Then(closeMenu).Then(closeMenu);
  // The message reads the wanted part of the row from the field left before it writes the
  // rectangle, so LVIR_LABEL goes in there.
  RECT row{LVIR_LABEL};
  ::SendMessageA(list.GetHandle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  const LPARAM at = MAKELONG(row.left + 4, (row.top + row.bottom) / 2);
  ::SendMessageA(list.GetHandle(), WM_RBUTTONDOWN, MK_RBUTTON, at);
  ::SendMessageA(list.GetHandle(), WM_RBUTTONUP, 0, at);
  EXPECT_EQ(menus, 1);
  // Two steps were queued and one menu opened, so one step must be left. A menu opened by both the
  // press and the release would have used up both.
  EXPECT_EQ(driver.Pending(), 1u);
}

TEST_F(TonePaletteTest, ThePreviousVersionsToneFolderComesAndGoesAsATreeRootAndIsKeptReadOnly) {
  // The folder is set for the whole class and would reach later tests. The destructor clears it
  // even when an ASSERT leaves the test early, and being declared first it runs after the palettes
  // are gone.
  struct Reset {
    ~Reset() { PKTonePalette::SetPreviousVersionDataFolder(KxFilePath()); }
  } reset;
  // The palette's menu offers the command under its own text.
  HMENU bar = ::LoadMenuA(pkToneUIModule(), MAKEINTRESOURCEA(PKWTonePalette::kMenu));
  ASSERT_NE(bar, nullptr);
  char label[64] = {};
  ASSERT_GT(::GetMenuStringA(::GetSubMenu(bar, 0), PKWTonePalette::kCmdPreviousFolder, label, 64, MF_BYCOMMAND), 0);
  ::DestroyMenu(bar);
  // The menu text comes in the program's code page and is turned into UTF-8 to match the literal.
  // The ampersand before V makes that letter the one PickFromPaletteMenu types below.
  EXPECT_EQ(pkAnsiToUtf8(label), "显示Quillpage &Ver2 用户网纸");

  const std::string older = Dir("older");
  std::filesystem::create_directories(older);
  // An older data folder without tones offers nothing: the menu item is grey.
  PKTonePalette::SetPreviousVersionDataFolder(Path(older));
  {
    auto palette = NewPalette();
    RecordingCmdUI ui;
    palette->UpdateCommandUI(&ui, PKTonePalette::kCommandGroup);
    EXPECT_EQ(ui.enabled.count(PKWTonePalette::kCmdPreviousFolder), 0u);
    HTREEITEM before = palette->GetTree().GetRootItem();
    PickFromPaletteMenu(*palette, 'v');
    EXPECT_EQ(palette->GetTree().GetRootItem(), before);
    // Running the command directly passes by the grey menu item, and the tree must still not
    // change.
    palette->RunCommand(PKWTonePalette::kCmdPreviousFolder);
    EXPECT_EQ(palette->GetTree().FindItemByPath(Path(older + "/Tone"), TVI_ROOT, 0), nullptr);
    EXPECT_EQ(palette->GetTree().GetRootItem(), before);
  }
  // The tones of the older data folder are looked for in its sub-folder "Tone". Once that exists
  // the command becomes available.
  const std::string tones = older + "/Tone";
  std::filesystem::create_directories(tones);
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(tones + "/set"), 0));
  SaveTone(tones + "/set/a.tne", 1, 60.0, 30, 45);
  const std::string prefs = Dir("previous.pff");
  {
    auto palette = NewPalette();
    KxWExplorerTreeView& tree = palette->GetTree();
    EXPECT_EQ(tree.FindItemByPath(Path(tones), TVI_ROOT, 0), nullptr) << "shown before it was asked for";
    RecordingCmdUI ui;
    palette->UpdateCommandUI(&ui, PKTonePalette::kCommandGroup);
    EXPECT_EQ(ui.enabled.count(PKWTonePalette::kCmdPreviousFolder), 1u);
    // Available but not yet chosen: the command is enabled without a check mark until the root is
    // in the tree.
    EXPECT_EQ(ui.checked.count(PKWTonePalette::kCmdPreviousFolder), 0u);
    // Chosen from the palette's menu, it adds the root and shows checked.
    PickFromPaletteMenu(*palette, 'v');
    HTREEITEM root = tree.FindItemByPath(Path(tones), TVI_ROOT, 0);
    ASSERT_NE(root, nullptr);
    RecordingCmdUI shown;
    palette->UpdateCommandUI(&shown, PKTonePalette::kCommandGroup);
    EXPECT_EQ(shown.checked.count(PKWTonePalette::kCmdPreviousFolder), 1u);
    char text[64] = {};
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = root;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(tree.GetHandle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, "\xD3\xC3\xBB\xA7(Ver2)");  // "用户(Ver2)" in the program's code page
    // Its folders take no new settings nor names.
    PKWToneListCtrl& list = palette->GetToneList();
    list.SetFolder(Path(tones));
    ASSERT_EQ(list.GetRowCount(), 1);
    SelectRow(list, 0, 1);
    RecordingCmdUI inside;
    palette->UpdateCommandUI(&inside, PKTonePalette::kCommandGroup);
    // The selected row is a folder, for which these commands could otherwise apply. They stay grey
    // because the folder lies under the previous version's root.
    EXPECT_EQ(inside.enabled.count(PKWToneListCtrl::kCmdRename), 0u);
    EXPECT_EQ(inside.enabled.count(PKWToneListCtrl::kCmdSettings), 0u);
    // Asked for again, the root goes; a third time it comes back and stays after a restart.
    palette->RunCommand(PKWTonePalette::kCmdPreviousFolder);
    EXPECT_EQ(tree.FindItemByPath(Path(tones), TVI_ROOT, 0), nullptr);
    palette->RunCommand(PKWTonePalette::kCmdPreviousFolder);
    EXPECT_NE(tree.FindItemByPath(Path(tones), TVI_ROOT, 0), nullptr);
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, Path(prefs));
    palette->SaveAndDestroy(&file);
    file.ClosePreferenceFile();
  }
  KxPreferenceFile file;
  ASSERT_EQ(file.OpenPreferenceFile(0, Path(prefs)), 1);
  auto palette = NewPalette(&file);
  file.ClosePreferenceFile();
  // The new palette gets its state from the file alone; nobody runs the command again.
  EXPECT_NE(palette->GetTree().FindItemByPath(Path(tones), TVI_ROOT, 0), nullptr);
}

namespace {

// Keeps the remembered folders in memory, with index 0 for the import and index 1 for the export.
// Setting an entry beforehand also steers the folder chooser, because it opens on the remembered
// folder and OK then accepts that one.
struct RememberingApp : PKTOOL::PKAppHost {
  KxFilePath folders[2];
  void GetRememberedFolder(KxFilePath& out, int index) override { out = folders[index]; }
  void SetRememberedFolder(const KxFilePath& folder, int index) override { folders[index] = folder; }
};

}  // namespace

TEST_F(TonePaletteTest, AnImportedToneFolderIsCopiedWholeIntoTheUserFolderUnderAFreeName) {
  RememberingApp app;
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.app = &app; }));
  const std::string source = Dir("elsewhere/dots");
  std::filesystem::create_directories(Dir("elsewhere"));
  PKToneFolder made;
  ASSERT_TRUE(made.CreateFolder(Path(source), 7));
  SaveTone(source + "/a.tne", 1, 60.0, 30, 45);
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(source + "/inner"), 0));
  SaveTone(source + "/inner/b.tne", 1, 65.0, 40, 45);
  std::filesystem::create_directories(Dir("elsewhere/plain"));
  // The name "dots" is taken in the user folder, so the first import has to become "dots(1)" and
  // the second "dots(2)".
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(Dir("user/dots")), 0));  // the name is taken
  auto palette = NewPalette();
  auto import = [&](const std::string& folder) {
    app.folders[0] = Path(folder);
    PkModalDriver driver;
    // The step waits for the window with the folder tree, so OK is not pressed before the chooser
    // is up.
    driver.Then([](HWND a) { return a && ::GetDlgItem(a, PK_BFF_TREE); }).Press(IDOK);
    palette->RunCommand(PKWTonePalette::kCmdImportFolder);
  };
  RecordingCmdUI ui;
  palette->UpdateCommandUI(&ui, PKTonePalette::kCommandGroup);
  EXPECT_EQ(ui.enabled.count(PKWTonePalette::kCmdImportFolder), 1u);
  import(source);
  EXPECT_EQ(Str(app.folders[0]), source) << "the chosen folder is remembered";
  const std::string copy = Dir("user/dots(1)");
  ASSERT_TRUE(std::filesystem::is_directory(copy));
  EXPECT_TRUE(std::filesystem::exists(copy + "/a.tne"));
  EXPECT_TRUE(std::filesystem::exists(copy + "/inner/b.tne"));
  PKToneFolder copied(Path(copy));
  ASSERT_TRUE(copied.Open());
  // The icon is kept in the folder's index, so finding 7 shows that the index was copied along
  // with the tones.
  EXPECT_EQ(copied.iconIndex, 7);
  EXPECT_FALSE(std::filesystem::exists(Dir("user/dots/a.tne"))) << "the folder of that name is left alone";
  import(source);
  EXPECT_TRUE(std::filesystem::is_directory(Dir("user/dots(2)")));
  // A folder without a tone index is no tone folder: nothing is made.
  const auto count = [&] {
    // A default-made directory iterator is the end, so the distance is the number of entries
    // directly in the user folder.
    return std::distance(std::filesystem::directory_iterator(Dir("user")), std::filesystem::directory_iterator());
  };
  const auto entries = count();
  app.folders[0] = Path(Dir("elsewhere/plain"));
  PkModalDriver driver;
  driver.Then([](HWND a) { return a && ::GetDlgItem(a, PK_BFF_TREE); }).Press(IDCANCEL);
  palette->RunCommand(PKWTonePalette::kCmdImportFolder);
  EXPECT_EQ(count(), entries);
}

TEST_F(TonePaletteTest, ExportedToneFoldersAreCopiedIntoTheChosenFolderBesideAFolderOfTheSameName) {
  RememberingApp app;
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.app = &app; }));
  HMENU bar = ::LoadMenuA(pkToneUIModule(), MAKEINTRESOURCEA(PKWTonePalette::kMenu));
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(::GetMenuState(::GetSubMenu(bar, 0), PKWTonePalette::kCmdExportFolders, MF_BYCOMMAND), UINT(-1));
  ::DestroyMenu(bar);

  const std::string shown = Dir("user/mine");
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(shown), 0));
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(shown + "/dots"), 4));
  SaveTone(shown + "/dots/a.tne", 1, 60.0, 30, 45);
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(shown + "/dots/inner"), 0));
  SaveTone(shown + "/dots/inner/b.tne", 1, 65.0, 40, 45);
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(shown + "/lines"), 0));
  SaveTone(shown + "/lines/c.tne", 1, 55.0, 20, 45);
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(shown + "/locked"), 0));
  {
    PKToneFolder locked(Path(shown + "/locked"));
    ASSERT_TRUE(locked.Open());
    // The kind has to be stored with WriteIndex, since the list reads the folder from disk. Such a
    // folder may not be exported.
    locked.folderKind = PKToneFolder::kLockedKind;
    locked.WriteIndex();
  }
  std::filesystem::create_directories(shown + "/plain");
  SaveTone(shown + "/t.tne", 1, 60.0, 10, 45);
  // The user's own folder of the same name in the destination.
  const std::string out = Dir("out");
  std::filesystem::create_directories(out + "/dots");
  // The file has the same name as an exported tone but a text of its own, so overwriting it would
  // show.
  std::ofstream(out + "/dots/a.tne") << "mine";
  const auto read = [](const std::string& file) {
    // A file that cannot be opened gives an empty text, which would not equal "mine".
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto entries = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out)) names.insert(e.path().filename().string());
    return names;
  };

  auto palette = NewPalette();
  PKWToneListCtrl& list = palette->GetToneList();
  list.SetFolder(Path(shown));
  auto select = [&](std::set<std::string> names) {
    // The count is 0 or 1, so each row is either selected or cleared and nothing is left of an
    // earlier selection.
    for (int row = 0; row < list.GetRowCount(); ++row)
      SelectRow(list, row, names.count(std::filesystem::path(Str(list.ItemOf(row)->path)).filename().string()));
  };
  auto enabled = [&] {
    RecordingCmdUI ui;
    palette->UpdateCommandUI(&ui, PKTonePalette::kCommandGroup);
    return ui.enabled.count(PKWTonePalette::kCmdExportFolders);
  };
  // Five rows: dots, lines, locked, plain and the tone t.tne.
  ASSERT_EQ(list.GetRowCount(), 5);

  // A tone, a locked folder and a folder without an index cannot go: grey, and no chooser.
  select({"t.tne", "locked", "plain"});
  EXPECT_EQ(enabled(), 0u);
  {
    PkModalDriver driver;
    driver.Then([](HWND a) { return a && ::GetDlgItem(a, PK_BFF_TREE); }).Press(IDOK);
    palette->RunCommand(PKWTonePalette::kCmdExportFolders);
    // Both steps are still waiting, so no chooser came up to take the first one.
    EXPECT_EQ(driver.Pending(), 2u) << "no folder chooser for nothing to export";
  }

  // Two tone folders and a locked one: the two go in one copy, the taken name gets a free one.
  select({"dots", "lines", "locked"});
  EXPECT_EQ(enabled(), 1u);
  // The slash at the end is put in on purpose; the folder must be remembered without it.
  app.folders[1] = Path(out + "/");
  std::string title;
  bool newFolderButton = false;
  {
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!a || !::GetDlgItem(a, PK_BFF_TREE)) return false;
          char text[100] = "";
          ::GetDlgItemTextA(a, PK_BFF_TITLE, text, sizeof text);
          title = text;
          newFolderButton = ::GetDlgItem(a, PK_BFF_NEWFOLDER) != nullptr;
          return true;
        })
        .Press(IDOK);
    palette->RunCommand(PKWTonePalette::kCmdExportFolders);
  }
  EXPECT_EQ(title, "\xC7\xEB\xD1\xA1\xD4\xF1\xB5\xBC\xB3\xF6\xCE\xBB\xD6\xC3");  // "请选择导出位置"
  EXPECT_TRUE(newFolderButton);
  EXPECT_EQ(Str(app.folders[1]), out) << "the chosen folder is remembered";
  // The export numbers a taken name with a blank and starts at 2, so "dots" becomes "dots (2)".
  // The import above writes "dots(1)" instead. The locked folder was selected too but does not
  // appear.
  EXPECT_EQ(entries(), (std::set<std::string>{"dots", "dots (2)", "lines"}));
  EXPECT_EQ(read(out + "/dots/a.tne"), "mine") << "the user's folder of that name is left alone";
  // One entry, the user's own file: nothing was merged into the existing folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out + "/dots"), std::filesystem::directory_iterator()), 1);
  EXPECT_TRUE(std::filesystem::exists(out + "/dots (2)/a.tne"));
  EXPECT_TRUE(std::filesystem::exists(out + "/dots (2)/inner/b.tne"));
  EXPECT_TRUE(std::filesystem::exists(out + "/lines/c.tne"));
  PKToneFolder exported(Path(out + "/dots (2)"));
  ASSERT_TRUE(exported.Open());
  EXPECT_EQ(exported.iconIndex, 4);

  // Cancelled: nothing is copied and the remembered folder stays.
  select({"lines"});
  app.folders[1] = Path(out);
  {
    PkModalDriver driver;
    driver.Then([](HWND a) { return a && ::GetDlgItem(a, PK_BFF_TREE); }).Press(IDCANCEL);
    palette->RunCommand(PKWTonePalette::kCmdExportFolders);
  }
  // Still the three folders of the export before: dots, dots (2) and lines.
  EXPECT_EQ(entries().size(), 3u);

  // A copy that fails (a folder into itself) is reported, not passed over.
  select({"dots"});
  // The destination lies inside the folder to be copied, so the copy would have to contain itself.
  app.folders[1] = Path(shown + "/dots/inner");
  PkModalDriver driver;
  driver.Then([](HWND a) { return a && ::GetDlgItem(a, PK_BFF_TREE); }).Press(IDOK);
  // The failure leaves RunCommand as a thrown code, which CodeOf catches and returns. The next
  // check makes sure that no partial copy was left.
  EXPECT_EQ(pktest::CodeOf([&] { palette->RunCommand(PKWTonePalette::kCmdExportFolders); }), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(std::filesystem::exists(shown + "/dots/inner/dots"));
}

namespace {

// The material palette's upload box as the tone list sees it.
struct FakeUploadBox : PKMaterialUploadBox {
  std::vector<std::string> files;
  int shown = 1, refreshed = 0;
  int IsUploadBoxShown() const override { return shown; }
  int IsInContent(POINT) const override { return 1; }
  int FindUploadFile(const KxFilePath& path) const override {
    const auto at = std::find(files.begin(), files.end(), Str(path));
    return at == files.end() ? -1 : static_cast<int>(at - files.begin());
  }
  void AddUploadFile(const KxFilePath& path) override { files.push_back(Str(path)); }
  int GetUploadFileCount() const override { return static_cast<int>(files.size()); }
  void RemoveUploadFile(int index) override { files.erase(files.begin() + index); }
  void RefreshUploadBox() override { ++refreshed; }
};

}  // namespace

TEST_F(TonePaletteTest, OneToneGoesIntoTheMaterialPalettesUploadBoxWhichHoldsOneFile) {
  const std::string f = Dir("user/mine"), factory = Dir("factory/dots");
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(f), 3));
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(f + "/sub"), 3));
  ASSERT_TRUE(PKToneFolder().CreateFolder(Path(factory), 3));
  SaveTone(f + "/a.tne", 1, 60.0, 30, 45);
  SaveTone(f + "/b.tne", 1, 85.0, 10, 90);
  SaveTone(factory + "/c.tne", 1, 70.0, 20, 45);
  // The alerts shown, counted; the sink goes back whatever happens.
  static int alerts;
  alerts = 0;
  // Restoring the sink in a destructor also covers an ASSERT that leaves the test early.
  struct Sink {
    KxAlertSink previous = KxAlert::SetAlertSink([](HWND, LPCSTR, LPCSTR, UINT) {
      ++alerts;
      return IDOK;
    });
    ~Sink() { KxAlert::SetAlertSink(previous); }
  } sink;
  auto palette = NewPalette();
  PKWToneListCtrl& list = palette->GetToneList();
  // The menu offers the command.
  HMENU bar = ::LoadMenuA(pkToneUIModule(), MAKEINTRESOURCEA(PKWTonePalette::kMenu));
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(::GetMenuState(::GetSubMenu(bar, 0), PKWToneListCtrl::kCmdAddUpload, MF_BYCOMMAND), UINT(-1));
  ::DestroyMenu(bar);
  // Enabled for exactly one selected tone outside the factory folder.
  list.SetFolder(Path(f));
  // Sorting by lines fixes the rows for the whole test: 0 is the sub-folder, 1 is a with 60 lines
  // and 2 is b with 85.
  list.Sort(PKWToneListCtrl::kSortLines, 1);
  ASSERT_EQ(list.GetRowCount(), 3);  // sub, a, b
  struct State {
    const std::string* folder;
    std::vector<int> rows;
    bool enabled;
  };
  // One tone in the user folder enables the command. Two tones, a sub-folder, no selection and a
  // factory tone each leave it grey.
  const State states[] = {
      {&f, {1}, true}, {&f, {1, 2}, false}, {&f, {0}, false}, {&f, {}, false}, {&factory, {0}, false},
  };
  for (const State& s : states) {
    list.SetFolder(Path(*s.folder));
    list.Sort(PKWToneListCtrl::kSortLines, 1);
    list.ClearSelection();
    for (int row : s.rows) SelectRow(list, row, 1);
    RecordingCmdUI ui;
    list.UpdateCommandState(&ui);
    EXPECT_EQ(ui.enabled.count(PKWToneListCtrl::kCmdAddUpload), s.enabled ? 1u : 0u)
        << *s.folder << " rows " << s.rows.size();
  }
  // The command through the palette: a tone goes in, another takes its place,
  // the same one again stays alone; each time the palette is listed again
  // and the user told.
  list.SetFolder(Path(f));
  list.Sort(PKWToneListCtrl::kSortLines, 1);
  FakeUploadBox box;
  // The test does not register the box anywhere, so making the object must be enough for the
  // palette to find it.
  ASSERT_EQ(pkGetMaterialUploadBox(), &box);
  // The box starts with a file that is in no list here, so the first run already has to replace
  // something.
  box.files = {"/elsewhere/old.tne"};
  const std::string a = Str(list.ItemOf(1)->path), b = Str(list.ItemOf(2)->path);
  const struct {
    int row;
    std::string holds;
  } runs[] = {{1, a}, {2, b}, {2, b}};
  int expected = 0;
  for (const auto& run : runs) {
    list.ClearSelection();
    SelectRow(list, run.row, 1);
    EXPECT_EQ(palette->RunCommand(PKWToneListCtrl::kCmdAddUpload), 1);
    // Each run adds exactly one refresh and one alert, the third one too, where the tone is in the
    // box already.
    ++expected;
    EXPECT_EQ(box.files, std::vector<std::string>{run.holds});
    EXPECT_EQ(box.refreshed, expected);
    EXPECT_EQ(alerts, expected);
  }
  // Two selected rows add nothing.
  SelectRow(list, 1, 1);
  palette->RunCommand(PKWToneListCtrl::kCmdAddUpload);
  // Row 2 is still selected from the last run, so row 1 makes it two. The box keeps b and is not
  // refreshed.
  EXPECT_EQ(box.files, std::vector<std::string>{b});
  EXPECT_EQ(box.refreshed, expected);
}
