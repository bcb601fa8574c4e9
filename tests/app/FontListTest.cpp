// The font list: unique sorted faces with their vertical forms, face lookup
// with its fallbacks, font creation, an empty list, and the font boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KxString.h"
#include "PKApp.h"
#include "PKWFontComboBox.h"
#include "PKWFontList.h"
#include "PKWFontSizeComboBox.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace {

// The default face is one of the program's texts: they are read from the
// program's resource module, as in the running program.
class FontList : public ::testing::Test {
protected:
  // The previous handle is kept because the setting outlives the test: TearDown puts it back, so a
  // later test in the same process does not inherit this module.
  void SetUp() override { previous = kxwSetInstanceHandle(PKTOOL::pkAppModule()); }
  void TearDown() override { kxwSetInstanceHandle(previous); }
  HMODULE previous = nullptr;
};

// The zeroed structure and the copy of at most size - 1 characters keep the face name terminated;
// a longer name is cut.
LOGFONTA Face(const std::string& name, BYTE charSet = 1) {
  LOGFONTA f{};
  f.lfCharSet = charSet;
  f.lfWeight = 400;
  strncpy(f.lfFaceName, name.c_str(), sizeof f.lfFaceName - 1);
  return f;
}

// A list as the enumeration would build it from these faces.
void Enumerate(PKWFontList& list, const std::vector<LOGFONTA>& faces, int filter = 0) {
  for (const LOGFONTA& f : faces)
    (filter ? PKWFontList::EnumFilteredProc : PKWFontList::EnumAllProc)(&f, nullptr, 0, (LPARAM)&list);
  // A second pass, so that each plain face is already in the list when its "@" form arrives, even
  // if the input names "@Mincho" before "Mincho".
  for (const LOGFONTA& f : faces) PKWFontList::EnumVerticalProc(&f, nullptr, 0, (LPARAM)&list);
  // Sorting comes last; the indexes the tests expect are positions in the sorted list.
  list.SortFontInfos(PKWFontList::FaceNameLess);
}

std::vector<std::string> Names(const PKWFontList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetFaceName(i).GetStr());
  return names;
}

const std::string kSong = pkUtf8ToAnsi("宋体");

}  // namespace

TEST_F(FontList, FacesOnceSortedWithTheirVerticalForms) {
  PKWFontList list;
  Enumerate(list, {Face("Serif"), Face("@Mincho"), Face("Mincho"), Face("Serif"), Face("@Lonely"),
                   Face("A Black"), Face("A")});
  // Seven faces give four entries: the second "Serif" is dropped, "@Mincho" is attached to
  // "Mincho", and "@Lonely" has no plain face to attach to.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "A Black", "Mincho", "Serif"}));
  EXPECT_EQ(list.m_fonts[2].hasVertical, 1);
  EXPECT_STREQ(list.m_fonts[2].vertical.lfFaceName, "@Mincho");
  EXPECT_EQ(list.m_fonts[3].hasVertical, 0);
  EXPECT_EQ(list.FindFace("A"), 0);  // a name sorts before its extensions
  // The beginning of a name is enough: "A B" is no face itself but starts "A Black" at 1, as "Min"
  // starts "Mincho" at 2.
  EXPECT_EQ(list.FindFace("A B"), 1);
  EXPECT_EQ(list.FindFace("Min"), 2);
  EXPECT_EQ(list.FindFace("Missing"), 0);  // no default face installed: the first
  EXPECT_EQ(list.HasProgramFont(), 0);

  PKWFontList filtered;
  Enumerate(filtered, {Face("Gothic", 128), Face("Batang", 129), Face("Ming", 136), Face("Sans", 0)}, 1);
  EXPECT_EQ(Names(filtered), std::vector<std::string>{"Sans"});
}

TEST_F(FontList, FallsBackToTheDefaultFace) {
  PKWFontList list;
  Enumerate(list, {Face("Arial"), Face(kSong), Face("Quillpage-EXP Regular")});
  // Index 2 is kSong, whose non-ASCII bytes sort behind the Latin names. Were the fallback simply
  // the first face, the answer would be 0.
  EXPECT_EQ(list.FindFace("Missing"), 2);  // the default face sorts after the others
  EXPECT_EQ(list.HasProgramFont(), 1);
}

TEST_F(FontList, CreatesFontsOfTheRequestedSize) {
  PKWFontList list;
  Enumerate(list, {Face("Mincho"), Face("@Mincho")});
  HFONT font = list.CreateFont("Mincho", 12.0, 1, 1, 0, 1, 1, 600.0);
  ASSERT_NE(font, nullptr);
  LOGFONTA got{};
  ASSERT_GT(GetObjectA(font, sizeof got, &got), 0);
  // The size is in points: 12 / 72 * 600 = 100 pixels. The minus sign asks Windows for character
  // height instead of cell height.
  EXPECT_EQ(got.lfHeight, -100);
  // Vertical writing shows twice: the text line turned by 270 degrees, in tenths of a degree, and
  // the "@" face below.
  EXPECT_EQ(got.lfEscapement, 2700);
  EXPECT_EQ(got.lfWeight, 700);
  EXPECT_EQ(got.lfItalic + got.lfStrikeOut, 2);
  EXPECT_EQ(got.lfUnderline, 0);
  EXPECT_EQ(got.lfQuality, PROOF_QUALITY);
  EXPECT_STREQ(got.lfFaceName, "@Mincho");
  DeleteObject(font);

  // An empty list never indexes into itself: the face is asked of the system by name.
  PKWFontList empty;
  // 0 is also the answer for an empty list, so it is no proof that an entry exists; check GetCount
  // before indexing with it.
  EXPECT_EQ(empty.FindFace("Mincho"), 0);
  font = empty.CreateFont("Mincho", 10.0, 0, 0, 0, 0, 0, 72.0);
  ASSERT_NE(font, nullptr);
  ASSERT_GT(GetObjectA(font, sizeof got, &got), 0);
  EXPECT_EQ(got.lfHeight, -10);
  EXPECT_STREQ(got.lfFaceName, "Mincho");
  DeleteObject(font);
}

TEST_F(FontList, BuildsFromTheInstalledFonts) {
  PKWFontList list;
  ASSERT_EQ(list.Build(0), 1);
  ASSERT_GT(list.GetCount(), 0);
  std::vector<std::string> names = Names(list);
  for (size_t i = 0; i < names.size(); ++i) {
    // The installed fonts differ between machines, so only relations between the names are
    // checked, no particular face.
    EXPECT_NE(names[i][0], '@');
    if (i) { EXPECT_LT(names[i - 1], names[i]); }  // sorted and unique
  }
}

TEST_F(FontList, FaceAndSizeBoxes) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, 0, 0, 0, 0);
  PKWFontList list;
  Enumerate(list, {Face("Arial"), Face(kSong), Face("Serif")});
  PKWFontComboBox faces;
  ASSERT_EQ(faces.Create(parent, WS_CHILD | CBS_DROPDOWN, 0, 5, "", 0, 0, 100, 100), 1);
  KxString face("kept");
  // Without a list or a selection the caller's string stays untouched, so a value put in
  // beforehand survives.
  faces.GetSelectedFace(face);  // no list yet
  EXPECT_STREQ(face.GetStr(), "kept");
  faces.Fill(&list);
  EXPECT_EQ(SendMessageA(faces.GetHandle(), CB_GETCOUNT, 0, 0), 3);
  faces.GetSelectedFace(face);  // no selection
  EXPECT_STREQ(face.GetStr(), "kept");
  faces.SelectFace("Serif");
  faces.GetSelectedFace(face);
  EXPECT_STREQ(face.GetStr(), "Serif");
  faces.SelectFace("Missing");
  EXPECT_EQ(faces.GetCurSel(), 2);  // the default face
  SetWindowTextA(faces.GetHandle(), "Arial");
  // Setting the text selects nothing by itself; opening the list picks the entry that matches the
  // text, here "Arial" at 0.
  faces.OnDropDown();
  EXPECT_EQ(faces.GetCurSel(), 0);

  PKWFontComboBox none;
  ASSERT_EQ(none.Create(parent, WS_CHILD | CBS_DROPDOWN, 0, 6, "", 0, 0, 100, 100), 1);
  PKWFontList empty;
  none.Fill(&empty);
  EXPECT_EQ(SendMessageA(none.GetHandle(), CB_GETCOUNT, 0, 0), 0);
  none.SelectFace("Serif");
  // FindFace answers 0 for the empty list, but the box has no entry 0 to select.
  EXPECT_EQ(none.GetCurSel(), CB_ERR);

  PKWFontSizeComboBox sizes;
  ASSERT_EQ(sizes.Create(parent, WS_CHILD | CBS_DROPDOWN, 0, 7, "", 0, 0, 80, 100), 1);
  sizes.FillSizes();
  struct Case {
    const char* text;
    int selected;
  };
  for (const Case& c : {Case{"12 Q", 9}, Case{"13.5", 10}, Case{"72", 24}}) {
    SetWindowTextA(sizes.GetHandle(), c.text);
    sizes.SelectTextSize();
    EXPECT_EQ(sizes.GetCurSel(), c.selected) << c.text;
  }
  SetWindowTextA(sizes.GetHandle(), "12");
  // Entry 24 is still selected from the last case, yet the result follows the typed "12",
  // completed to the list's spelling.
  sizes.OnSelChange();
  char text[32] = "";
  GetWindowTextA(sizes.GetHandle(), text, sizeof text);
  EXPECT_STREQ(text, "12 Q");
  // Destroying the parent destroys the three boxes' windows with it.
  DestroyWindow(parent);
}
