// The text page and its dialogs driven headless: typing through plain keys
// and through the input method as the platform delivers them, the format
// controls on selections, undo inside the page, closing, the settings written
// back, the style dialogs, ruby, and the page's results read back from the
// text block and its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DialogsTestSupport.h"
#include "KxFilePath.h"
#include "PKAppHost.h"
#include "PKServices.h"
#include "PKText.h"
#include "PKTextLayer.h"
#include "PKTextRubi.h"
#include "PKTextSettings.h"
#include "PKTextStyle.h"
#include "PKTextWord.h"
#include "PKToolAppHost.h"
#include "PKWFontList.h"
#include "PKWTextDlg.h"
#include "PKWTextRubiDlg.h"
#include "PKWTextStyleDlg.h"
#include "PkMemArchive.h"
#include "PkGalleryShot.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

std::string Ansi(const char* utf8) { return pkUtf8ToAnsi(utf8); }

// The application's side: text settings, a font list, points as the text unit,
// and a style folder of the test's own.
class TextHosts : public PKToolAppHost, public PKAppHost {
public:
  TextHosts()
      : m_scope(pkServicesChanged([this](PKServices& s) {
          s.toolApp = this;
          s.app = this;
        })) {
    fonts.Build(0);
  }
  using PKAppHost::GetTextSettings;
  PKTextSettings& GetTextSettings() override { return settings; }
  PKWFontList* GetFontList() override { return &fonts; }
  int GetTextUnit() const override { return 5; }
  using PKToolAppHost::GetDataFolderPath;
  void GetDataFolderPath(KxFilePath* out, int) const override { *out = folder.Path().c_str(); }

  PKTextSettings settings;
  PKWFontList fonts;
  pktest::ScratchFolder folder{"pktextstyles"};

private:
  PKServicesScope m_scope;
};

// Which page-level dialogs ran, and what they were given.
class TestTextDlg : public PKWTextDlg {
public:
  int rubyRuns = 0;
  std::function<int(PKTextRubiDlgData&)> ruby;
  int RunRubyDialog(PKTextRubiDlgData& data) override {
    ++rubyRuns;
    return ruby ? ruby(data) : PKWTextDlg::RunRubyDialog(data);
  }
};

class TextPage : public pktest::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    layer.SetPosition(100, 200);
  }
  void TearDown() override {
    if (page && IsWindow(page->GetHandle())) DestroyWindow(page->GetHandle());
    page.reset();
    DialogTest::TearDown();
  }
  void Open() {
    page = std::make_unique<TestTextDlg>();
    page->SetTextLayer(&layer);
    ASSERT_TRUE(page->Create(host.hwnd));
    SetFocus(Edit());
  }
  HWND Dlg() const { return page->GetHandle(); }
  HWND Edit() const { return page->GetInputEdit().GetHandle(); }
  PKText& Block() { return layer.GetTextBlock(); }
  std::string EditText() const { return pktest::ItemText(Dlg(), PKWTextDlg::kInputEdit); }
  std::string BlockText() {
    KxString t;
    Block().GetText(t, 0);
    return t.GetStr();
  }
  // A key typed on the keyboard: key down, the character with its scan code, key up.
  void Key(UINT vk, char ch) {
    SendMessageA(Edit(), WM_KEYDOWN, vk, 0x00010001);
    if (ch) SendMessageA(Edit(), WM_CHAR, (BYTE)ch, 0x001E0001);
    SendMessageA(Edit(), WM_KEYUP, vk, 0xC0010001);
  }
  void Type(const char* ascii) {
    for (const char* p = ascii; *p; ++p) Key((UINT)toupper(*p), *p);
  }
  void Select(int start, int end) { SendMessageA(Edit(), EM_SETSEL, (WPARAM)start, (LPARAM)end); }
  void ClickCheck(int id, bool on) {
    CheckDlgButton(Dlg(), id, on ? BST_CHECKED : BST_UNCHECKED);
    SendMessageA(Dlg(), WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)GetDlgItem(Dlg(), id));
  }

  TextHosts hosts;
  pktest::HostWindow host{400, 600};
  PKTextLayer layer;
  std::unique_ptr<TestTextDlg> page;
};

}  // namespace

// ---------------------------------------------------------------------------
// Typing

TEST_F(TextPage, KeysAndInputMethodTextReachTheBlockThroughTheMessageQueue) {
  Open();
  // Plain keys through the platform's key path: key down, translated character.
  keybd_event('A', 0x1E, 0, 0);
  keybd_event('A', 0x1E, KEYEVENTF_KEYUP, 0);
  pktest::Pump();
  // The input method's committed text: bytes without a scan code.
  const std::string composed = Ansi("汉字");
  pkTypeText(composed.data(), (int)composed.size(), 0);
  pktest::Pump();
  // A whole character in one WM_IME_CHAR.
  const std::string one = Ansi("文");
  SendMessageA(Edit(), WM_IME_CHAR, (WPARAM)(((BYTE)one[0] << 8) | (BYTE)one[1]), 1);
  ASSERT_EQ(Block().GetWordCount(), 4);
  EXPECT_STREQ(Block().GetWord(0)->GetText().GetStr(), "a");
  EXPECT_EQ(Block().GetWord(1)->GetText().GetStr(), Ansi("汉"));
  EXPECT_EQ(Block().GetWord(2)->GetText().GetStr(), Ansi("字"));
  EXPECT_EQ(Block().GetWord(3)->GetText().GetStr(), Ansi("文"));
  // The edit shows what the block holds, caret after the last character.
  EXPECT_EQ(EditText(), BlockText());
  DWORD a = 0, b = 0;
  SendMessageA(Edit(), EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
  EXPECT_EQ((int)a, (int)BlockText().size());
  // Every new character has the page's format.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Block().GetWord(i)->GetSize(), hosts.settings.fontSize) << i;
}

TEST_F(TextPage, ComposedTextIsOneUndoStepAndTypedKeysOneEach) {
  Open();
  Type("ab");
  const std::string composed = Ansi("漢字");
  for (char c : composed) SendMessageA(Edit(), WM_CHAR, (BYTE)c, 1);
  Type("c");  // ends the composition
  EXPECT_EQ(BlockText(), "ab" + composed + "c");
  SendMessageA(Edit(), WM_UNDO, 0, 0);
  EXPECT_EQ(BlockText(), "ab" + composed);
  EXPECT_EQ(EditText(), BlockText());
  // A second undo redoes.
  SendMessageA(Edit(), WM_UNDO, 0, 0);
  EXPECT_EQ(BlockText(), "ab" + composed + "c");
}

TEST_F(TextPage, BackspaceDeleteAndEnterKeepEditAndBlockInStep) {
  Open();
  Type("ab");
  Key(VK_RETURN, '\r');
  Type("cd");
  EXPECT_EQ(BlockText(), "ab\r\ncd");
  EXPECT_EQ(Block().GetLineCount(), 2);
  // Backspace at the start of line 2 deletes the line break.
  Select(4, 4);
  Key(VK_BACK, 8);
  EXPECT_EQ(BlockText(), "abcd");
  // Backspace after the first character of the line deletes it.
  Select(1, 1);
  Key(VK_BACK, 8);
  EXPECT_EQ(BlockText(), "bcd");
  // Delete at the end changes nothing; over a selection it deletes it.
  Select(3, 3);
  Key(VK_DELETE, 0);
  EXPECT_EQ(BlockText(), "bcd");
  Select(0, 2);
  Key(VK_DELETE, 0);
  EXPECT_EQ(BlockText(), "d");
  EXPECT_EQ(EditText(), BlockText());
  // A double-byte character goes as one.
  const std::string kanji = Ansi("字");
  SendMessageA(Edit(), WM_IME_CHAR, (WPARAM)(((BYTE)kanji[0] << 8) | (BYTE)kanji[1]), 1);
  Key(VK_BACK, 8);
  EXPECT_EQ(BlockText(), "d");
}

TEST_F(TextPage, TheTextStopsAtItsLimit) {
  Open();
  std::string text(2046, 'x');
  page->GetInputEdit().InsertPlainText(text.c_str());
  Type("yz");
  EXPECT_EQ(Block().GetCharacterLength(), 2047);
  Key(VK_RETURN, '\r');
  EXPECT_EQ(Block().GetCharacterLength(), 2047);
  // A paste is cut before the first character that does not fit.
  Block().Clear();
  page->GetInputEdit().SyncFromBlock(0, 0);
  page->GetInputEdit().InsertPlainText((std::string(2046, 'x') + Ansi("字") + "q").c_str());
  EXPECT_EQ(Block().GetCharacterLength(), 2046);
}

TEST_F(TextPage, PastedQuotesBecomeUserDefinedCharactersAndTheCharacterListInserts) {
  PKWFontList::_FONT_INFO exp{};
  std::snprintf(exp.faceName, sizeof exp.faceName, "Quillpage-EXP");
  hosts.fonts.AddFontInfo(exp);
  Open();
  page->GetInputEdit().InsertPlainText((Ansi("“") + "a" + Ansi("”")).c_str());
  ASSERT_EQ(Block().GetWordCount(), 3);
  EXPECT_EQ(std::string(Block().GetWord(0)->GetText().GetStr()), "\xF0\x6C");
  EXPECT_STREQ(Block().GetWord(0)->GetFontName().GetStr(), "Quillpage-EXP");
  EXPECT_STREQ(Block().GetWord(1)->GetText().GetStr(), "a");
  EXPECT_STRNE(Block().GetWord(1)->GetFontName().GetStr(), "Quillpage-EXP");
  EXPECT_EQ(std::string(Block().GetWord(2)->GetText().GetStr()), "\xF0\x6D");
  // Without the option the marks stay.
  page->GetStyles()[0]->autoQuotes = 0;
  page->GetInputEdit().InsertPlainText(Ansi("“").c_str());
  EXPECT_EQ(std::string(Block().GetWord(3)->GetText().GetStr()), Ansi("“"));
  // A code chosen in the character list goes in at the caret in its face.
  Select(1, 1);
  PKWExtCharNotify notify{};
  notify.hdr.hwndFrom = page->GetExtCharList().GetHandle();
  notify.hdr.code = PKWExtCharList::kCodeSelected;
  notify.charCode = 0xF041;
  SendMessageA(Dlg(), WM_NOTIFY, 0, (LPARAM)&notify);
  ASSERT_EQ(Block().GetWordCount(), 5);
  EXPECT_EQ(std::string(Block().GetWord(1)->GetText().GetStr()), "\xF0\x41");
  EXPECT_STREQ(Block().GetWord(1)->GetFontName().GetStr(), "Quillpage-EXP");
  EXPECT_EQ(EditText(), BlockText());
}

TEST_F(TextPage, ShiftEnterPressesThePalettesOkInsteadOfBreakingTheLine) {
  // The page inside an owner with the palette's OK button.
  HWND ok = CreateWindowExA(0, "BUTTON", "ok", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host.hwnd,
                            (HMENU)(INT_PTR)PKWPropertyChildDlg::kDecideButton, nullptr, nullptr);
  Open();
  Type("a");
  keybd_event(VK_SHIFT, 0, 0, 0);
  pktest::Pump();
  pktest::HostWindow::CommandCodes().clear();
  Key(VK_RETURN, '\r');
  pktest::Pump();
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  pktest::Pump();
  EXPECT_EQ(BlockText(), "a");
  EXPECT_EQ(GetFocus(), ok);
  const auto& codes = pktest::HostWindow::CommandCodes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), (WORD)BN_CLICKED), codes.end());
  DestroyWindow(ok);
}

// ---------------------------------------------------------------------------
// Format controls

TEST_F(TextPage, DecorationsActOnSelectedCharactersOnlyAndNeverOnLineBreaks) {
  Open();
  ClickCheck(PKWTextDlg::kVerticalCheck, false);  // underline needs horizontal text
  Type("ab");
  Key(VK_RETURN, '\r');
  Type("c");
  // With only a caret nothing changes.
  Select(1, 1);
  ClickCheck(PKWTextDlg::kBold, true);
  for (int i = 0; i < Block().GetWordCount(); ++i) EXPECT_EQ(Block().GetWord(i)->GetFlags() & 1, 0) << i;
  struct Case {
    int id;
    int32_t bit;
  } cases[] = {{PKWTextDlg::kBold, 1}, {PKWTextDlg::kItalic, 2}, {PKWTextDlg::kUnderline, 4},
               {PKWTextDlg::kStrikeOut, 8}, {PKWTextDlg::kThinOutline, 0x1000}};
  Select(1, 5);  // "b", the line break, "c"
  for (const Case& c : cases) {
    ClickCheck(c.id, true);
    EXPECT_EQ(Block().GetWord(0)->GetFlags() & c.bit, 0) << c.id;
    EXPECT_EQ(Block().GetWord(1)->GetFlags() & c.bit, c.bit) << c.id;
    EXPECT_EQ(Block().GetWord(2)->GetFlags(), PKTextWord::kLineBreak) << c.id;
    EXPECT_EQ(Block().GetWord(3)->GetFlags() & c.bit, c.bit) << c.id;
  }
  // The thick outline unchecks the thin one and clears its bit.
  ClickCheck(PKWTextDlg::kThickOutline, true);
  EXPECT_EQ(IsDlgButtonChecked(Dlg(), PKWTextDlg::kThinOutline), BST_UNCHECKED);
  EXPECT_EQ(Block().GetWord(1)->GetFlags() & 0x3000, 0x2000);
  ClickCheck(PKWTextDlg::kBold, false);
  EXPECT_EQ(Block().GetWord(1)->GetFlags() & 1, 0);
}

TEST_F(TextPage, SpacingsFollowTheSelection) {
  Open();
  // "abcde", "f", "g", "h" on lines 0 to 3.
  Type("abcde");
  Key(VK_RETURN, '\r');
  Type("f");
  Key(VK_RETURN, '\r');
  Type("g");
  Key(VK_RETURN, '\r');
  Type("h");
  Select(0, 5);
  pktest::TypeInto(GetDlgItem(Dlg(), PKWTextDlg::kWordGapEdit), "3");
  EXPECT_EQ(Block().GetWord(0)->GetGap(), 0.0);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(Block().GetWord(i)->GetGap(), 3.0) << i;
  // One character selected: that character.
  Select(10, 11);  // "g"
  pktest::TypeInto(GetDlgItem(Dlg(), PKWTextDlg::kWordGapEdit), "2");
  EXPECT_EQ(Block().GetWord(8)->GetGap(), 2.0);
  // Line spacing over lines 1 and 2 sets lines 1, 2 and 3; a caret on line 1 only line 1.
  Select(7, 11);  // "f\r\ng"
  pktest::TypeInto(GetDlgItem(Dlg(), PKWTextDlg::kLineGapEdit), "4");
  EXPECT_EQ(Block().GetLineGap(0), 0.0);
  for (int line = 1; line <= 3; ++line) EXPECT_EQ(Block().GetLineGap(line), 4.0) << line;
  Select(7, 7);
  pktest::TypeInto(GetDlgItem(Dlg(), PKWTextDlg::kLineGapEdit), "6");
  EXPECT_EQ(Block().GetLineGap(1), 6.0);
  EXPECT_EQ(Block().GetLineGap(2), 4.0);
}

TEST_F(TextPage, DirectionColourAndWhiteEdgeControls) {
  Open();
  HWND d = Dlg();
  auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; };
  // A new layer's text is vertical: no underline or strikethrough, upright on.
  EXPECT_FALSE(enabled(PKWTextDlg::kUnderline));
  EXPECT_TRUE(enabled(PKWTextDlg::kUprightCheck));
  ClickCheck(PKWTextDlg::kVerticalCheck, false);
  EXPECT_FALSE(Block().IsVertical());
  EXPECT_TRUE(enabled(PKWTextDlg::kUnderline));
  EXPECT_FALSE(enabled(PKWTextDlg::kUprightCheck));
  // The white edge: checking it sets the bit; colour entry 2 disables its
  // controls without clearing anything; entry 0 enables them again.
  ClickCheck(PKWTextDlg::kWhiteEdgeCheck, true);
  EXPECT_TRUE(Block().GetFlags() & PKText::kWhiteEdge);
  EXPECT_TRUE(enabled(PKWTextDlg::kWhiteEdgeWidthEdit));
  pktest::ChooseEntry(d, PKWTextDlg::kColourCombo, 2);
  EXPECT_EQ(Block().GetFlags() & 0xE00u, (uint32_t)PKText::kReversed);
  EXPECT_FALSE(enabled(PKWTextDlg::kWhiteEdgeCheck));
  EXPECT_FALSE(enabled(PKWTextDlg::kWhiteEdgePreview));
  EXPECT_EQ(IsDlgButtonChecked(d, PKWTextDlg::kWhiteEdgeCheck), BST_CHECKED);
  EXPECT_TRUE(Block().GetFlags() & PKText::kWhiteEdge);
  pktest::ChooseEntry(d, PKWTextDlg::kColourCombo, 0);
  EXPECT_TRUE(enabled(PKWTextDlg::kWhiteEdgeWidthEdit));
  pktest::ChooseEntry(d, PKWTextDlg::kAlignCombo, 2);
  EXPECT_EQ(Block().GetFlags() & 0x180u, (uint32_t)PKText::kAlignEnd);
}

TEST_F(TextPage, ATextShowingAStoryFieldKeepsItsTextAndTakesDecorationsOnTheWholeText) {
  Block().SetText("p1");
  layer.SetTextKind(1);
  Open();
  for (int id : {PKWTextDlg::kInputEdit, PKWTextDlg::kUseStyleCheck, PKWTextDlg::kFaceCombo, PKWTextDlg::kSizeCombo,
                 PKWTextDlg::kLineGapEdit, PKWTextDlg::kWordGapEdit, PKWTextDlg::kInputModeCombo,
                 PKWTextDlg::kRubyButton})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Dlg(), id))) << id;
  ClickCheck(PKWTextDlg::kBold, true);
  for (int i = 0; i < Block().GetWordCount(); ++i) EXPECT_EQ(Block().GetWord(i)->GetFlags() & 1, 1) << i;
  // The page as it shows, for a person to look at.
  ShowWindow(Dlg(), SW_SHOW);
  pktest::Pump();
  PkGalleryShot shot;
  shot.Add(host.hwnd);
  shot.Save(std::string(PK_BINARY_DIR) + "/text_page.png");
}

// ---------------------------------------------------------------------------
// Closing and the settings

TEST_F(TextPage, DiscardPutsTextAndPositionBackAndASecondCloseDoesNothing) {
  Block().SetText("old");
  Open();
  Type("x");
  layer.SetPosition(150, 260);
  EXPECT_TRUE(page->IsModified());
  EXPECT_EQ(page->CloseChild(2), 1);
  EXPECT_EQ(BlockText(), "old");
  EXPECT_EQ(layer.GetPosition().x, 100);
  EXPECT_EQ(layer.GetPosition().y, 200);
  EXPECT_FALSE(layer.IsEditing());
  Block().SetText("later");
  EXPECT_EQ(page->CloseChild(2), 1);
  EXPECT_EQ(BlockText(), "later");
}

TEST_F(TextPage, ApplyNamesTheLayerAfterItsTextOnWholeCharacters) {
  // "a" then double-byte characters: the 64th byte would split one.
  std::string text = "a";
  for (int i = 0; i < 50; ++i) text += Ansi("字");
  Block().SetText(text.c_str());
  Open();
  EXPECT_EQ(page->CloseChild(1), 1);
  const std::string name = layer.GetName().GetStr();
  EXPECT_EQ(name.substr(0, 63), text.substr(0, 63));
  EXPECT_EQ(PKWTextDlg::NameFromText(Block()).GetLength(), 63);
  PKText plain;
  plain.SetText(std::string(100, 'n').c_str());
  EXPECT_EQ(PKWTextDlg::NameFromText(plain).GetLength(), 64);
}

TEST_F(TextPage, SettingsAreWrittenBackAndANewTextStartsFromThem) {
  hosts.settings.useTextStyle = 0;
  hosts.settings.fontSize = 12.0;
  hosts.settings.lineGap = 3.0;
  hosts.settings.blockFlags = PKText::kVertical | PKText::kWhiteEdge | 1;  // bold
  Open();
  EXPECT_EQ(IsDlgButtonChecked(Dlg(), PKWTextDlg::kBold), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(Dlg(), PKWTextDlg::kWhiteEdgeCheck), BST_CHECKED);
  Type("k");
  EXPECT_EQ(Block().GetWord(0)->GetSize(), 12.0);
  EXPECT_EQ(Block().GetWord(0)->GetFlags() & 1, 1);
  CheckDlgButton(Dlg(), PKWTextDlg::kItalic, BST_CHECKED);
  pktest::ChooseEntry(Dlg(), PKWTextDlg::kAlignCombo, 1);
  DestroyWindow(Dlg());
  EXPECT_EQ(hosts.settings.blockFlags, (uint32_t)(PKText::kVertical | PKText::kWhiteEdge | PKText::kCentred | 1 | 2));
  EXPECT_EQ(hosts.settings.lineGap, 3.0);
  EXPECT_EQ(hosts.settings.fontSize, 12.0);
}

// ---------------------------------------------------------------------------
// Styles

TEST(TextCharacterClasses, ClassesAndSlots) {
  struct Case {
    const char* utf8;
    int cls;
    int slot;
  } cases[] = {
      {"あ", 1, PKTextStyle::kSlotKana},  {"カ", 1, PKTextStyle::kSlotKana},   {"Ａ", 1, PKTextStyle::kSlotKana},
      {"字", 2, PKTextStyle::kSlotKanji}, {"，", 4, PKTextStyle::kSlotSymbol}, {",", 0x1004, PKTextStyle::kSlotSymbol},
      {"7", 0x1010, PKTextStyle::kSlotDigit}, {"q", 0x1020, PKTextStyle::kSlotLetter},
  };
  for (const Case& c : cases) {
    const std::string text = Ansi(c.utf8);
    EXPECT_EQ(GetCharClass(text.c_str()), c.cls) << c.utf8;
    EXPECT_EQ(StyleSlotOfClass(GetCharClass(text.c_str())), c.slot) << c.utf8;
  }
  EXPECT_EQ(GetCharClass(""), 0);
}

// User-defined characters, as the bytes of the code page: class 8 and the
// external-character slot under either code page; their neighbours not.
TEST(TextCharacterClasses, UserDefinedCharactersTakeTheExternalSlot) {
  struct Case {
    UINT codePage;
    const char* bytes;
    int cls;
  } cases[] = {
      {936, "\xAA\xA1", 8}, {936, "\xAF\xFE", 8}, {936, "\xF8\xA1", 8}, {936, "\xFE\xFE", 8},
      {936, "\xA1\x40", 8}, {936, "\xA7\xA0", 8}, {936, "\xA1\xA1", 4},  // the ideographic space
      {936, "\xB0\xA1", 2},                                            // a hanzi
      {932, "\xF0\x40", 8}, {932, "\xF9\xFC", 8}, {932, "\xEA\xA4", 2},  // the last kanji
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << std::hex << (unsigned)(unsigned char)c.bytes[0]
                                    << (unsigned)(unsigned char)c.bytes[1]);
    ASSERT_TRUE(pkSetACP(c.codePage));
    EXPECT_EQ(GetCharClass(c.bytes), c.cls);
    if (c.cls == 8) {
      EXPECT_EQ(StyleSlotOfClass(GetCharClass(c.bytes)), PKTextStyle::kSlotExternal);
    }
  }
  pkSetACP(936);
}

TEST_F(TextPage, AStyleFormatsNewAndSelectedCharactersAndTheirDigitRuns) {
  hosts.settings.useTextStyle = 1;
  Open();
  PKTextStyle& style = *page->GetStyles()[0];
  style.fontNames[PKTextStyle::kSlotKanji] = "KanjiFace";
  style.fontNames[PKTextStyle::kSlotLetter] = "LetterFace";
  style.fontNames[PKTextStyle::kSlotDigit] = "DigitFace";
  style.fontNames[PKTextStyle::kSlotThirdDigit] = "ThirdFace";
  style.wordFlags = 4 | 1;  // underline, bold
  // Typed into vertical text: no underline; half-width letters upright.
  Type("q");
  EXPECT_STREQ(Block().GetWord(0)->GetFontName().GetStr(), "LetterFace");
  EXPECT_EQ(Block().GetWord(0)->GetFlags(), 1 | PKTextWord::kUpright);
  Type(" ");
  EXPECT_EQ(Block().GetWord(1)->GetFlags() & PKTextWord::kUpright, 0);
  // Three digits typed: all three at one-third width once the third comes.
  Type("12");
  EXPECT_STREQ(Block().GetWord(3)->GetFontName().GetStr(), "DigitFace");
  Type("3");
  for (int i = 2; i < 5; ++i) EXPECT_STREQ(Block().GetWord(i)->GetFontName().GetStr(), "ThirdFace") << i;
  // Applied to a selection: two digits stay half-width digits, four go to one-third width.
  Block().Clear();
  page->GetInputEdit().SyncFromBlock(0, 0);
  page->GetInputEdit().InsertPlainText(("12\r\n3456" + Ansi("字")).c_str());
  Select(0, (int)BlockText().size());
  page->ApplyStyleToSelection();
  EXPECT_STREQ(Block().GetWord(0)->GetFontName().GetStr(), "DigitFace");
  for (int i = 3; i < 7; ++i) EXPECT_STREQ(Block().GetWord(i)->GetFontName().GetStr(), "ThirdFace") << i;
  EXPECT_STREQ(Block().GetWord(7)->GetFontName().GetStr(), "KanjiFace");
  // With the style switch off nothing changes.
  hosts.settings.useTextStyle = 0;
  style.fontNames[PKTextStyle::kSlotKanji] = "Other";
  page->ApplyStyleToSelection();
  EXPECT_STREQ(Block().GetWord(7)->GetFontName().GetStr(), "KanjiFace");
}

TEST_F(TextPage, StylesAreSavedWhenThePageGoesAndReadByTheNextPage) {
  Open();
  page->GetStyles()[0]->lineGap = 7.0;
  auto* added = new PKTextStyle(*page->GetStyles()[0]);
  added->name = "second";
  page->GetStyles().Add(added);
  DestroyWindow(Dlg());
  Open();
  ASSERT_EQ(page->GetStyles().GetCount(), 2);
  EXPECT_EQ(page->GetStyles()[0]->lineGap, 7.0);
  EXPECT_STREQ(page->GetStyles()[1]->name.GetStr(), "second");
}

namespace {
class ScriptedStyleDlg : public PKWTextStyleDlg {
public:
  using PKWTextStyleDlg::PKWTextStyleDlg;
  std::vector<std::string> newNames;
  int answer = IDYES;
  std::vector<uint32_t> alerts;
  int RunNewStyleDialog(KxString& name, int& baseIndex) override {
    if (newNames.empty()) return IDCANCEL;
    name = newNames.front().c_str();
    newNames.erase(newNames.begin());
    (void)baseIndex;
    return IDOK;
  }
  int Alert(uint32_t id, const char*) override {
    alerts.push_back(id);
    return answer;
  }
};

std::vector<std::string> Names(const PKTextStyleList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list[i]->name.GetStr());
  return out;
}
}  // namespace

TEST_F(TextPage, TheStyleDialogCreatesDeletesAndCancelRestoresTheList) {
  PKTextStyleList styles;
  styles.Add(new PKTextStyle);
  styles[0]->name = "standard";
  styles[0]->rubyFlags = 0x41;  // at the end
  {
    ScriptedStyleDlg dialog(&styles, 0);
    dialog.newNames = {"one", "two"};
    PkModalDriver driver;
    driver.Then([&](HWND d) {
      if (!d || !GetDlgItem(d, PKWTextStyleDlg::kStyleList)) return false;
      // The end-aligned ruby shows entry 2.
      EXPECT_EQ(SendDlgItemMessageA(d, PKWTextStyleDlg::kRubyPosition, CB_GETCURSEL, 0, 0), 2);
      dialog.DeleteStyle();  // the standard style: refused
      SetDlgItemTextA(d, PKWTextStyleDlg::kLineGapEdit, "5");
      dialog.NewStyle();  // copies the edit of its base
      dialog.NewStyle();
      dialog.DeleteStyle();  // "two": the last, so "one" shows
      PkGalleryShot shot;
      shot.Add(d);
      shot.Save(std::string(PK_BINARY_DIR) + "/text_style_dialog.png");
      return true;
    });
    driver.Press(IDCANCEL);
    dialog.DoModal(host.hwnd);
    EXPECT_EQ(dialog.alerts, (std::vector<uint32_t>{PKWTextStyleDlg::kAlertStandardStyle,
                                                   PKWTextStyleDlg::kQuestionDeleteStyle}));
  }
  EXPECT_EQ(Names(styles), (std::vector<std::string>{"standard"}));
  EXPECT_EQ(styles[0]->lineGap, 0.0);
  {
    ScriptedStyleDlg dialog(&styles, 0);
    dialog.newNames = {"one"};
    PkModalDriver driver;
    driver.Then([&](HWND d) {
      if (!d || !GetDlgItem(d, PKWTextStyleDlg::kStyleList)) return false;
      SetDlgItemTextA(d, PKWTextStyleDlg::kLineGapEdit, "5");
      dialog.NewStyle();
      return true;
    });
    driver.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(host.hwnd), IDOK);
    EXPECT_EQ(dialog.GetShownIndex(), 1);
  }
  EXPECT_EQ(Names(styles), (std::vector<std::string>{"standard", "one"}));
  EXPECT_EQ(styles[0]->lineGap, 5.0);
  EXPECT_EQ(styles[1]->lineGap, 5.0);
  EXPECT_EQ(styles[1]->rubyFlags, 0x41u);
  FreeTextStyles(styles);
}

TEST_F(TextPage, ClickingAStyleStoresTheShownOneAndOkIsRefusedWhileALengthIsInvalid) {
  PKTextStyleList styles;
  for (const char* name : {"standard", "other"}) {
    styles.Add(new PKTextStyle);
    styles[styles.GetCount() - 1]->name = name;
  }
  ScriptedStyleDlg dialog(&styles, 0);
  int refused = 0;
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKWTextStyleDlg::kStyleList)) return false;
    SetDlgItemTextA(d, PKWTextStyleDlg::kWordGapEdit, "-4");
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = GetDlgItem(d, PKWTextStyleDlg::kStyleList);
    click.hdr.idFrom = PKWTextStyleDlg::kStyleList;
    click.hdr.code = NM_CLICK;
    click.iItem = 1;
    SendMessageA(d, WM_NOTIFY, PKWTextStyleDlg::kStyleList, (LPARAM)&click);
    EXPECT_EQ(dialog.GetShownIndex(), 1);
    // Out of range: OK does not end the dialog.
    SetDlgItemTextA(d, PKWTextStyleDlg::kLineGapEdit, "500");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
    refused = IsWindow(d) && dialog.GetShownIndex() == 1;
    SetDlgItemTextA(d, PKWTextStyleDlg::kLineGapEdit, "2");
    return true;
  });
  driver.Press(IDOK);
  EXPECT_EQ(dialog.DoModal(host.hwnd), IDOK);
  EXPECT_TRUE(refused);
  EXPECT_EQ(styles[0]->characterGap, -4.0);
  EXPECT_EQ(styles[1]->lineGap, 2.0);
  FreeTextStyles(styles);
}

TEST_F(TextPage, TheNewStyleDialogRefusesEmptyAndTakenNames) {
  PKTextStyleList styles;
  styles.Add(new PKTextStyle);
  styles[0]->name = "standard";
  PKWNewStyleDlg dialog(&styles, 0);
  PkModalDriver driver;
  driver.Then([&](HWND d) {
          if (!d || !GetDlgItem(d, PKWNewStyleDlg::kNameEdit)) return false;
          return true;
        })
      .Press(IDOK)
      .Then([&](HWND d) {
        SetDlgItemTextA(d, PKWNewStyleDlg::kNameEdit, "standard");
        return true;
      })
      .Press(IDOK)
      .Then([&](HWND d) {
        SetDlgItemTextA(d, PKWNewStyleDlg::kNameEdit, "fresh");
        return true;
      })
      .Press(IDOK);
  EXPECT_EQ(dialog.DoModal(host.hwnd), IDOK);
  EXPECT_EQ(pktest::Beeps().size(), 1u);
  EXPECT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_STREQ(dialog.GetName().GetStr(), "fresh");
  FreeTextStyles(styles);
}

// ---------------------------------------------------------------------------
// Ruby

TEST_F(TextPage, RubyTypedForThreeCharactersCoversThemAndReplacesAnOverlappingRuby) {
  Open();
  page->GetInputEdit().InsertPlainText(Ansi("今日は晴れ").c_str());
  // 今日は selected: one row.
  Select(0, 6);
  page->ruby = [](PKTextRubiDlgData& data) {
    EXPECT_EQ(data.rowCount, 1);
    EXPECT_EQ(std::string(data.rows[0].GetStr()), Ansi("今日は"));
    data.text.GetRuby(0)->SetText(Ansi("きょうは").c_str());
    return IDOK;
  };
  page->EditRuby();
  ASSERT_EQ(Block().GetRubyCount(), 1);
  EXPECT_EQ(Block().GetRuby(0)->GetFirstWord(), 0);
  EXPECT_EQ(Block().GetRuby(0)->GetLastWord(), 2);
  // A selection touching it opens with its characters and reading in a row
  // of their own; the rest of the selection forms the next row.
  Select(4, 10);
  page->ruby = [](PKTextRubiDlgData& data) {
    EXPECT_EQ(data.rowCount, 2);
    EXPECT_EQ(std::string(data.rows[0].GetStr()), Ansi("今日は"));
    EXPECT_EQ(std::string(data.text.GetRuby(0)->GetText().GetStr()), Ansi("きょうは"));
    EXPECT_EQ(std::string(data.rows[1].GetStr()), Ansi("晴れ"));
    data.text.GetRuby(0)->SetText(Ansi("こんにちは").c_str());
    data.text.GetRuby(1)->SetText("");  // an empty reading makes no ruby
    return IDOK;
  };
  page->EditRuby();
  ASSERT_EQ(Block().GetRubyCount(), 1);
  EXPECT_EQ(std::string(Block().GetRuby(0)->GetText().GetStr()), Ansi("こんにちは"));
  EXPECT_EQ(Block().GetRuby(0)->GetLastWord(), 2);
  // Delete-ruby over the selection.
  Select(0, 2);
  pktest::Click(Dlg(), PKWTextDlg::kDeleteRubyButton);
  EXPECT_EQ(Block().GetRubyCount(), 0);
}

TEST_F(TextPage, RubyRowsLongerThanTheirBufferOpenNoDialog) {
  Open();
  std::string text;
  for (int i = 0; i < 130; ++i) text += Ansi("字");
  page->GetInputEdit().InsertPlainText(text.c_str());
  Select(0, (int)text.size());
  page->ruby = [](PKTextRubiDlgData&) { return IDOK; };
  page->EditRuby();
  EXPECT_EQ(page->rubyRuns, 0);
  EXPECT_EQ(Block().GetRubyCount(), 0);
  // A selection over two lines opens none either.
  Block().Clear();
  page->GetInputEdit().SyncFromBlock(0, 0);
  page->GetInputEdit().InsertPlainText("ab\r\ncd");
  Select(0, 6);
  page->EditRuby();
  EXPECT_EQ(page->rubyRuns, 0);
}

TEST_F(TextPage, TheRubyDialogSplitsAndJoinsRowsAndWritesOneRubyPerRow) {
  Open();
  page->GetInputEdit().InsertPlainText(Ansi("東京都").c_str());
  Select(0, 6);
  page->ruby = [&](PKTextRubiDlgData& data) {
    PKWTextRubiDlg dialog(&data);
    PkModalDriver driver;
    driver.Then([&](HWND d) {
      if (!d || !GetDlgItem(d, PKWTextRubiDlg::kFirstSubject)) return false;
      // Enter inside row 0 after 東, then after 京 in row 1: three rows.
      EXPECT_EQ(dialog.SplitRow(0, 2), 1);
      EXPECT_EQ(dialog.SplitRow(1, 2), 1);
      EXPECT_EQ(dialog.SplitRow(2, 2), 0);  // caret at the end: refused
      // Join rows 1 and 2 and split them again: the same three rows.
      EXPECT_EQ(dialog.JoinNextRow(1), 1);
      EXPECT_EQ(pktest::ItemText(d, PKWTextRubiDlg::kFirstSubject + 1), Ansi("京都"));
      EXPECT_EQ(dialog.SplitRow(1, 2), 1);
      const char* readings[3] = {"とう", "きょう", ""};
      for (int row = 0; row < 3; ++row) {
        pktest::TypeInto(GetDlgItem(d, PKWTextRubiDlg::kFirstInput + row), Ansi(readings[row]).c_str());
      }
      // Preview entry 0: 1200 dots per inch, scroll back at the origin.
      pktest::ChooseEntry(d, PKWTextRubiDlg::kPreviewSize, 0);
      EXPECT_EQ(dialog.GetPreviewResolution(), 1200.0);
      pktest::ChooseEntry(d, PKWTextRubiDlg::kPreviewSize, 3);
      PkGalleryShot shot;
      shot.Add(d);
      shot.Save(std::string(PK_BINARY_DIR) + "/text_ruby_dialog.png");
      return true;
    });
    driver.Press(PKWTextRubiDlg::kDecide);
    return (int)dialog.DoModal(Dlg());
  };
  page->EditRuby();
  ASSERT_EQ(page->rubyRuns, 1);
  // Three rows, the last without a reading: two rubies.
  ASSERT_EQ(Block().GetRubyCount(), 2);
  EXPECT_EQ(Block().GetRuby(0)->GetFirstWord(), 0);
  EXPECT_EQ(Block().GetRuby(0)->GetLastWord(), 0);
  EXPECT_EQ(std::string(Block().GetRuby(0)->GetText().GetStr()), Ansi("とう"));
  EXPECT_EQ(Block().GetRuby(1)->GetFirstWord(), 1);
  EXPECT_EQ(Block().GetRuby(1)->GetLastWord(), 1);
}

// ---------------------------------------------------------------------------
// What the page leaves in the block

TEST_F(TextPage, VerticalTextWithRubyAndFormattingRoundTripsThroughTheRecord) {
  hosts.settings.useTextStyle = 0;
  Open();
  page->GetInputEdit().InsertPlainText(Ansi("縦書き").c_str());
  Key(VK_RETURN, '\r');
  Type("ab12");
  Select(0, 4);
  page->ruby = [](PKTextRubiDlgData& data) {
    data.text.GetRuby(0)->SetText(Ansi("たてが").c_str());
    return IDOK;
  };
  page->EditRuby();
  Select(8, 10);  // "ab"
  ClickCheck(PKWTextDlg::kThickOutline, true);
  ASSERT_TRUE(Block().IsVertical());
  ASSERT_EQ(Block().GetRubyCount(), 1);
  pktest::MemOut out;
  Block().WriteRecord(out.ar);
  PKText back;
  pktest::MemIn in(out.Bytes());
  back.ReadRecord(in.ar);
  KxString a, b;
  Block().GetText(a, 0);
  back.GetText(b, 0);
  EXPECT_STREQ(a.GetStr(), b.GetStr());
  EXPECT_EQ(back.GetFlags(), Block().GetFlags());
  ASSERT_EQ(back.GetRubyCount(), 1);
  EXPECT_STREQ(back.GetRuby(0)->GetText().GetStr(), Block().GetRuby(0)->GetText().GetStr());
  EXPECT_EQ(back.GetRuby(0)->GetLastWord(), 1);
  for (int i = 0; i < back.GetWordCount(); ++i) {
    EXPECT_EQ(back.GetWord(i)->GetFlags(), Block().GetWord(i)->GetFlags()) << i;
    EXPECT_STREQ(back.GetWord(i)->GetFontName().GetStr(), Block().GetWord(i)->GetFontName().GetStr()) << i;
  }
  EXPECT_EQ(back.GetWord(4)->GetFlags() & 0x3000, 0x2000);
  // The layer lays the vertical text out with its ruby.
  EXPECT_EQ(layer.Relayout(), 1);
}
