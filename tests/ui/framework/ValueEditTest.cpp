/*
 * Drives a KxWEdit through real window messages inside a host window and checks the text it shows,
 * the beeps it gives and the notices its parent receives. Tests set the range or mode first, then
 * enter text in one of two ways: SetWindowTextA, which goes past the typing filter, or WM_CHAR,
 * which goes through it. Recorded beeps and host events pile up during a test, so a step that
 * compares beeps after earlier ones clears them first.
 */
#include <gtest/gtest.h>

#include <string>

#include "ButtonTestHost.h"
#include "KxFilePath.h"
#include "KxWEdit.h"
#include "PkScratchFolder.h"
#include "win32/user.h"

namespace {

// The members are destroyed in reverse order, so the edit object goes before the host that holds
// its window.
struct EditFixture : ::testing::Test {
  ButtonTestHost host;
  KxWEdit edit;
  BeepRecorder beeps;
  HWND other = nullptr;

  void SetUp() override {
    ASSERT_TRUE(host.Open());
    // The control identifier 7 comes back in the low word of WM_COMMAND, where the Enter test
    // looks for it.
    ASSERT_TRUE(edit.Create(host, WS_CHILD | WS_VISIBLE, 0, 7, "", 10, 10, 120, 20));
    // A plain system edit, needed as a place for the focus to go when it leaves the tested one.
    other = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 40, 120, 20, host, (HMENU)8, nullptr, nullptr);
  }
  std::string Text() {
    char buffer[300] = "";
    GetWindowTextA(edit, buffer, sizeof buffer);
    return buffer;
  }
  // A typed character: scan code in bits 16-23, repeat count 1.
  void Type(char ch) { SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)ch, 0x00210001); }
  // Equal start and end set a caret without a selection, so the character is inserted and replaces
  // nothing. The position matters because a minus is accepted only at the start.
  void TypeAt(int caret, char ch) {
    SendMessageA(edit, EM_SETSEL, caret, caret);
    Type(ch);
  }
  int Limit() { return (int)SendMessageA(edit, EM_GETLIMITTEXT, 0, 0); }
};

TEST_F(EditFixture, ValidationCorrectsEmptyAndOutOfRangeNumbers) {
  struct Case {
    const char* typed;
    const char* shown;
    bool valid;
  } cases[] = {
      {"", "60", false},       // empty: the fallback
      {"999", "480", false},   // above: the maximum
      {"7", "15", false},      // below: the minimum
      {"12abc", "15", false},  // read as 12 by the leading-number rule
      {"0100", "100", true},   // valid, written back in normal form
      {"480", "480", true},
  };
  // The arguments run kind, maximum, minimum, fallback: integers from 15 to 480, with 60 for an
  // empty box. The fifth decides whether Enter notifies the parent.
  edit.SetRealFormat(0, 480, 15, 60, 0, nullptr);
  EXPECT_EQ(edit.GetMode(), KxWEdit::kIntPositive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    beeps.Clear();
    SetWindowTextA(edit, c.typed);
    EXPECT_EQ(edit.Validate(), c.valid ? 1 : 0);
    EXPECT_EQ(Text(), c.shown);
    if (c.valid) {
      EXPECT_TRUE(beeps.Beeps().empty());
    } else {
      ASSERT_EQ(beeps.Beeps().size(), 1u);
      EXPECT_EQ(beeps.Beeps()[0], (UINT)MB_ICONWARNING);
      // Both start at values the checks below would reject, so they pass only if EM_GETSEL really
      // writes them.
      DWORD from = 9, to = 0;
      SendMessageA(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
      EXPECT_EQ(from, 0u);  // the whole text is selected for retyping
      EXPECT_EQ(to, (DWORD)Text().size());
    }
  }
}

TEST_F(EditFixture, RealModeCorrectsWithItsFormatAndRefusesNonNumbers) {
  // The format has a width of four, so short numbers get a leading blank. It shapes only the shown
  // text: 2.25 appears as " 2.2" but is returned as 2.25.
  edit.SetRealFormat(1, 800, 0.78125, 100, 0, "%4.1f");
  EXPECT_EQ(edit.GetMode(), KxWEdit::kRealPositive);
  struct Case {
    const char* typed;
    const char* shown;
    double value;
  } cases[] = {{"2.25", " 2.2", 2.25}, {"900", "800.0", 800}, {"nan", " 0.8", 0.78125}, {"", "100.0", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetWindowTextA(edit, c.typed);
    double value = -1;
    // Validate isn't called here; GetReal itself corrects the box and returns the corrected value,
    // as with "900", which gives 800.
    edit.GetReal(&value, 1);
    EXPECT_EQ(Text(), c.shown);
    EXPECT_DOUBLE_EQ(value, c.value);
  }
}

TEST_F(EditFixture, RangeKeepsTheFallbackInsideAndChoosesTheMode) {
  struct Case {
    double kind, maximum, minimum, fallback;
    int mode;
    double storedFallback;
  } cases[] = {{0, 100, -5, -50, KxWEdit::kInt, -5},
               {0, 100, 0, 500, KxWEdit::kIntPositive, 100},
               {1, 10, -1, 3, KxWEdit::kReal, 3},
               {2, 10, 0.5, 0, KxWEdit::kRealPositive, 0.5}};
  for (const Case& c : cases) {
    // A fallback outside the range is moved to the nearer bound: -50 becomes -5 and 500 becomes
    // 100, while 3 within -1 to 10 stays. Kind 0 gives an integer mode, 1 and 2 a real one, and a
    // negative minimum selects the signed variant.
    edit.SetRealFormat(c.kind, c.maximum, c.minimum, c.fallback, 0, nullptr);
    EXPECT_EQ(edit.GetMode(), c.mode);
    EXPECT_DOUBLE_EQ(edit.m_dFallback, c.storedFallback);
    EXPECT_EQ(edit.m_bMinIsNegative, c.minimum < 0 ? 1 : 0);
  }
}

TEST_F(EditFixture, TextLimitCountsDigitsSignPointAndUnit) {
  edit.SetRealFormat(1, 800, 0.78125, 1, 0, "%4.1f");
  edit.SetUnitText("%");
  EXPECT_EQ(Limit(), 7);  // 3 digits + point + 1 decimal + blank + "%"
  // The unit set above survives the new format and still counts. The digits come from the longer
  // bound, here -100 and not 50.
  edit.SetRealFormat(0, 50, -100, 0, 0, nullptr);
  EXPECT_EQ(Limit(), 3 + 1 + 2);  // digits of 100, the minus sign, " %"
  // The path and file name modes have fixed limits, which neither the last range nor the unit
  // changes.
  edit.SetMode(KxWEdit::kPath, 0);
  EXPECT_EQ(Limit(), 260);
  edit.SetMode(KxWEdit::kFileName, 0);
  EXPECT_EQ(Limit(), 256);
}

TEST_F(EditFixture, TypingIsFilteredByMode) {
  struct Case {
    int mode;  // number modes use the range -100..100 (or 0..100)
    const char* before;
    int caret;
    char ch;
    bool accepted;
  } cases[] = {
      {KxWEdit::kRealPositive, "", 0, '.', false},     // no point first
      {KxWEdit::kRealPositive, "1", 1, '.', true},
      {KxWEdit::kRealPositive, "1.5", 3, '.', false},  // one point only
      {KxWEdit::kRealPositive, "", 0, '-', false},
      {KxWEdit::kReal, "", 0, '-', true},
      {KxWEdit::kReal, "-1", 0, '-', false},  // one minus only
      {KxWEdit::kReal, "1", 1, '-', false},   // only at the start
      {KxWEdit::kInt, "", 0, 'a', false},
      {KxWEdit::kInt, "4", 1, '2', true},
      {KxWEdit::kInt, "4", 1, '.', false},
      {KxWEdit::kIntPositive, "", 0, '-', false},
      {KxWEdit::kFileName, "a", 1, ':', false},
      {KxWEdit::kFileName, "a", 1, '/', false},
      {KxWEdit::kPath, "a", 1, '/', true},  // the folder separator
      {KxWEdit::kPath, "a", 1, '\\', false},
      {KxWEdit::kPath, "a", 1, '*', false},
      {KxWEdit::kText, "a", 1, '*', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.ch) + " in mode " + std::to_string(c.mode) + " after '" + c.before + "'");
    // These comparisons rely on the order of the mode constants: number modes start at kReal, and
    // the real ones end at kRealPositive. Reordering them would send cases down the wrong branch.
    if (c.mode >= KxWEdit::kReal) {
      bool negative = c.mode == KxWEdit::kReal || c.mode == KxWEdit::kInt;
      edit.SetRealFormat(c.mode <= KxWEdit::kRealPositive ? 1 : 0, 100, negative ? -100 : 0, 0, 0, nullptr);
    } else {
      edit.SetMode(c.mode, 0);
    }
    SetWindowTextA(edit, c.before);
    beeps.Clear();
    TypeAt(c.caret, c.ch);
    // One more character than before means the key was accepted; a refused key leaves the length
    // as it was and beeps.
    bool inserted = Text().size() == std::string(c.before).size() + 1;
    EXPECT_EQ(inserted, c.accepted);
    EXPECT_EQ(beeps.Beeps().empty(), c.accepted);
  }
}

TEST_F(EditFixture, CharactersWithoutScanCodeAreNotFiltered) {
  edit.SetRealFormat(0, 100, 0, 0, 0, nullptr);
  // An lParam of 1 is just a repeat count with the scan code bits zero, so even a letter gets into
  // an integer box.
  SendMessageA(edit, WM_CHAR, 'x', 1);  // from the program (paste, input method)
  EXPECT_EQ(Text(), "x");
  Type('y');
  EXPECT_EQ(Text(), "x");
}

// The control characters of the clipboard's and undo's keys are the system
// edit's commands in every mode: Ctrl+C and Ctrl+V in a number box copy and
// paste its number, Ctrl+Z takes the paste back, and nothing beeps.
TEST_F(EditFixture, ClipboardKeysWorkInNumberModes) {
  // The maximum has six digits so that the text limit leaves room for "120120"; with 480 the paste
  // would not fit.
  edit.SetRealFormat(0, 999999, 15, 60, 0, nullptr);
  SetWindowTextA(edit, "120");
  SendMessageA(edit, EM_SETSEL, 0, -1);
  beeps.Clear();
  Type('\x03');  // Ctrl+C
  // The caret goes to the end, dropping the selection, so that the paste appends to the number
  // instead of replacing it.
  SendMessageA(edit, EM_SETSEL, 3, 3);
  Type('\x16');  // Ctrl+V
  EXPECT_EQ(Text(), "120120");
  Type('\x1A');  // Ctrl+Z
  EXPECT_EQ(Text(), "120");
  EXPECT_TRUE(beeps.Beeps().empty());
}

TEST_F(EditFixture, EnterValidatesThenNotifiesOrBeeps) {
  edit.SetRealFormat(0, 480, 15, 60, 0, nullptr);
  SetWindowTextA(edit, "999");
  Type('\r');
  EXPECT_EQ(Text(), "480");
  // Corrected (warning), then the carriage return itself is refused.
  EXPECT_EQ(beeps.Beeps(), (std::vector<UINT>{MB_ICONWARNING, MB_OK}));
  // Other notification codes may have arrived, so only a final code of 1 is ruled out; the empty
  // check keeps back() from being called on an empty list.
  EXPECT_TRUE(host.Codes(edit).empty() || host.Codes(edit).back() != 1);

  // The fifth argument is now 1: Enter on a valid number sends the parent code 1 and the carriage
  // return no longer beeps.
  edit.SetRealFormat(0, 480, 15, 60, 1, nullptr);
  beeps.Clear();
  std::string textAtNotice;
  // The text is read while the notice is being handled, which shows what a parent would get at
  // that moment.
  host.onCommand = [&](const HostEvent& e) {
    if (HIWORD(e.wParam) == 1 && (HWND)e.lParam == edit.GetHandle()) textAtNotice = Text();
  };
  SetWindowTextA(edit, "20");
  Type('\r');
  EXPECT_EQ(textAtNotice, "20");
  EXPECT_EQ(host.Codes(edit).back(), 1);
  EXPECT_EQ(LOWORD(host.events.back().wParam), 7);
  EXPECT_TRUE(beeps.Beeps().empty());
}

TEST_F(EditFixture, UnitIsShownAfterTheNumberAndIgnoredWhenReading) {
  edit.SetMode(KxWEdit::kText, 0);
  edit.SetUnitText("mm");
  // The unit given in text mode is dropped, not kept for later, so it has to be set again after
  // the change to a number mode.
  EXPECT_TRUE(edit.m_strUnit.IsEmpty());  // text modes keep no unit
  edit.SetRealFormat(0, 100, 0, 0, 0, nullptr);
  edit.SetUnitText("mm");
  edit.SetInt(12);
  EXPECT_EQ(Text(), "12 mm");
  KxString out;
  EXPECT_EQ(edit.GetTextWithoutUnit(out), 1);
  EXPECT_STREQ(out, "12");
  // Four bytes hold "12" and its terminator but not "12 mm", so the text fits only without its
  // unit.
  char small[4];
  EXPECT_EQ(edit.GetTextToBuffer(small, sizeof small), 1);
  EXPECT_STREQ(small, "12");
  // The unit is also accepted without the blank that SetInt puts before it.
  SetWindowTextA(edit, "12mm");
  int value = 0;
  EXPECT_EQ(edit.GetInt(&value, 0), 1);
  EXPECT_EQ(value, 12);
  SetWindowTextA(edit, "");
  // An empty box returns 0 and also clears the "12" that out still holds from above.
  EXPECT_EQ(edit.GetTextWithoutUnit(out), 0);
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(EditFixture, ExemptEditsAlwaysValidate) {
  edit.SetRealFormat(0, 10, 5, 5, 0, nullptr);
  // Without an exemption the empty text would be replaced by the fallback 5 with a warning beep.
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    SetWindowTextA(edit, "");
    EXPECT_EQ(edit.Validate(), 1);
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(beeps.Beeps().empty());
  };
  EnableWindow(edit, FALSE);
  check("disabled");
  // Each state is undone before the next one, so every check rests on a single exemption.
  EnableWindow(edit, TRUE);
  SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
  check("read-only");
  SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
  edit.m_bValidateEnabled = 0;
  check("exempted by its owner");
}

TEST_F(EditFixture, LosingTheFocusValidatesExceptToTheOkButton) {
  // The IDOK identifier is what sets this button apart from the other focus targets.
  HWND ok = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 10, 70, 60, 20, host, (HMENU)IDOK, nullptr,
                            nullptr);
  edit.SetRealFormat(0, 10, 0, 3, 0, nullptr);
  SetFocus(edit);
  SetWindowTextA(edit, "");
  SetFocus(ok);
  EXPECT_EQ(Text(), "");  // the dialog checks its controls on OK itself
  SetFocus(edit);
  SetFocus(other);
  EXPECT_EQ(Text(), "3");
}

TEST_F(EditFixture, PathModeWantsAnExistingPath) {
  pktest::ScratchFolder scratch;
  edit.SetMode(KxWEdit::kPath, 0);
  // A recognisable start value shows that a failed GetPath leaves the caller's path alone.
  KxFilePath out("/unchanged");
  SetWindowTextA(edit, (scratch.Path() + "/missing").c_str());
  EXPECT_EQ(edit.GetPath(out, 1), 0);
  EXPECT_STREQ(out, "/unchanged");
  EXPECT_EQ(beeps.Beeps(), (std::vector<UINT>{MB_OK}));
  EXPECT_EQ(edit.Validate(), 0);
  SetWindowTextA(edit, scratch.Path().c_str());
  EXPECT_EQ(edit.GetPath(out, 1), 1);
  EXPECT_EQ(std::string(out), scratch.Path());
  SetWindowTextA(edit, "");
  EXPECT_EQ(edit.GetPath(out, 0), 0);
}

}  // namespace
