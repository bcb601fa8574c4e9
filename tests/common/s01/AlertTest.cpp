// Alerts, exceptions and the abort poll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxAbort.h"
#include "KxAlert.h"
#include "KxException.h"
#include "KxString.h"
#include "kxThrowError.h"
#include "win32/codepage.h"
#include "win32/resources.h"

namespace {

// Checks how alerts pick their text, buttons and icon, how exceptions carry them, and how the
// abort poll treats its callback's answers. An alert id packs everything into bits: the string
// number at the bottom, bit 23 for the library's strings, the insert count, the button set and the
// icon. A sink replaces the message box, storing what would have been shown and returning a
// scripted answer. Sink, caption, language, abort callback and paint pump are state shared by the
// whole process, so the fixtures put them back after each test.
struct Shown {
  std::string text, caption;
  UINT style;
};
std::vector<Shown> g_shown;
int g_answer = 1;

// Copies both strings, so a test can examine them after the alert that supplied them is gone.
int recordingSink(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  g_shown.push_back({text, caption, style});
  return g_answer;
}

// Strings of the executable (the test program) for alert ids with bit 23 clear.
const char kFormat2[] = "first=%s second=%s.";
// Tells a formatted text from an untouched one: formatting turns "%%" into a single "%".
const char kFormat3[] = "100%% of %s";
// Holds conversions that would read or write through missing arguments if the text were handed to
// a printf-style function.
const char kTrap[] = "%d %n %s";
// The ids 200, 201 and 202 appear in the tests as 0xC8, 0xC9 and 0xCA in the low part of an alert
// id.
const PkResourceEntry kEntries[] = {
    {PK_RT_STRING, PK_LANG_EN_US, 200, kFormat2, sizeof kFormat2},
    {PK_RT_STRING, PK_LANG_EN_US, 201, kFormat3, sizeof kFormat3},
    {PK_RT_STRING, PK_LANG_EN_US, 202, kTrap, sizeof kTrap},
};
// The last number is the length of kEntries and has to grow with it, or a new string would not be
// found.
const PkResourceModule kModule = {"test", kEntries, 3};

class AlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pkRegisterResources(GetModuleHandleA(nullptr), &kModule);
    old_ = KxAlert::SetAlertSink(recordingSink);
    g_shown.clear();
    g_answer = 1;
    KxAlert::SetTitleText("Caption");
  }
  void TearDown() override {
    KxAlert::SetAlertSink(old_);
    KxAlert::SetTitleText("");
    // Some tests switch to Japanese; setting the language back here keeps that from reaching the
    // next test even if a check ends one early.
    pkSetUILanguage(PK_LANG_EN_US);
  }
  KxAlertSink old_ = nullptr;
};

TEST_F(AlertTest, ClearedAlertShowsNothing) {
  KxAlert alert;
  EXPECT_EQ(alert.doAlert(nullptr), -1);
  // The error code KXERR_USER_ABORT wins over the id: the alert stays cleared, with value 0 and no
  // insert texts, so there is nothing to show.
  alert.SetAlertID(0x820000C8, KXERR_USER_ABORT, "a", "b", "c", "d", "e");
  EXPECT_EQ(static_cast<unsigned>(alert), 0u);
  EXPECT_FALSE(alert.IsFromCode());
  EXPECT_STREQ(alert.GetText(0), "");
  EXPECT_EQ(alert.doAlert(nullptr), -1);
  EXPECT_TRUE(g_shown.empty());
}

TEST_F(AlertTest, FromCodeShowsLibraryTextWithWarningAndOk) {
  KxAlert alert;
  alert.SetAlertID(KXALERT_FROM_CODE, KXERR_FILE_FORMAT, "", "", "", "", "");
  EXPECT_TRUE(alert.IsFromCode());
  // With KXALERT_FROM_CODE the error code itself serves as the alert's value, and the text is
  // looked up from it.
  EXPECT_EQ(static_cast<unsigned>(alert), 0x2001000Bu);
  g_answer = 1;
  EXPECT_EQ(alert.doAlert(nullptr), 1);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].text, "Wrong file format!");
  EXPECT_EQ(g_shown[0].caption, "Caption");
  EXPECT_EQ(g_shown[0].style, 0x30u);  // MB_OK | MB_ICONEXCLAMATION
  // An alert shows once.
  EXPECT_EQ(alert.doAlert(nullptr), -1);
  EXPECT_EQ(g_shown.size(), 1u);
}

TEST_F(AlertTest, EveryCodeOfTheTableHasItsTextInBothLanguages) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0x20010000, "Non-full color image cannot be opened!"},
      {0x20010001, "NORIX format tag does not exist!"},
      {0x20010002, "Wrong Color Chart version number; it cannot be used!"},
      {0x20010003, "This is not a Color Chart file!"},
      {0x20010006, "No tag found in the management file!"},
      {0x20010008, "Incorrect parameter!"},
      {0x20010009, "Failed to obtain time!"},
      {0x2001000A, "That file already exists!"},
      {0x2001000B, "Wrong file format!"},
      {0x2001000C, "Wrong file version number; it cannot be used!"},
      {0x2001000D, "Vectorization error occurred!"},
      {0x2001000E, "Too many colors; vectorization failed!"},
      {0x2001000F, "Error occurred during vector data processing!\nThe vector data may be corrupted."},
      {0x60011388, "Plugin not found!"},
      {0x60011389, "Layer not found!"},
      {0x6001138A, "File format not supported!"},
      {0x6001138B, "This format does not support that size!"},
      {0x6001138C, "DDR not connected!"},
  };
  for (const auto& c : cases) {
    KxException e(c.code, KXALERT_FROM_CODE);
    KxString english, japanese;
    // One exception object gives both languages, so the text is looked up when it is asked for and
    // not when the exception is built. The language goes back to English before the checks and the
    // next case.
    e.GetAlertMessage(english);
    EXPECT_STREQ(english.GetStr(), c.text) << std::hex << c.code;
    pkSetUILanguage(PK_LANG_JA_JP);
    e.GetAlertMessage(japanese);
    pkSetUILanguage(PK_LANG_EN_US);
    EXPECT_FALSE(japanese.IsEmpty()) << std::hex << c.code;
    EXPECT_STRNE(japanese.GetStr(), c.text) << std::hex << c.code;
  }
}

TEST_F(AlertTest, JapaneseTableIsKeptAndChosenByLanguage) {
  pkSetUILanguage(PK_LANG_JA_JP);
  KxString message;
  KxException(KXERR_FILE_FORMAT, KXALERT_FROM_CODE).GetAlertMessage(message);
  EXPECT_EQ(pkAnsiToUtf8(message.GetStr()), "ファイルの形式が異なります！");
}

TEST_F(AlertTest, SystemCodesUseTheSystemTextAndUnknownCodesAreEmpty) {
  KxString message;
  // 8 is the Windows code for not enough memory, so the system's message has to contain the
  // Chinese word for memory searched for below.
  KxException(8, KXALERT_FROM_CODE).GetAlertMessage(message);
  EXPECT_FALSE(message.IsEmpty());
  // In the interface's language, like every text the user reads.
  EXPECT_NE(message.Find(pkUtf8ToAnsi("内存").c_str(), 0, 0), -1);
  KxException(0x7777, KXALERT_FROM_CODE).GetAlertMessage(message);
  EXPECT_TRUE(message.IsEmpty());
  // An empty message is still shown with the caption.
  KxException e(0x7777, KXALERT_FROM_CODE);
  EXPECT_EQ(e.doAlert(nullptr), 1);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].text, "");
}

TEST_F(AlertTest, InsertsAreSubstitutedInOrderAndOnlyAsManyAsCounted) {
  KxAlert alert;
  // Two inserts (bits 25-26 = 2), string 200 of the executable.
  alert.SetAlertID(0x040000C8, 1, "a", "b", "c", "d", "e");
  KxString message;
  alert.GetAlertMessage(message);
  EXPECT_STREQ(message.GetStr(), "first=a second=b.");
  // One insert: the second "%s" gets nothing.
  alert.SetAlertID(0x020000C8, 1, "a", "b", "", "", "");
  alert.GetAlertMessage(message);
  EXPECT_STREQ(message.GetStr(), "first=a second=.");
  // "%%" becomes "%" once the text is formatted.
  alert.SetAlertID(0x020000C9, 1, "x", "", "", "", "");
  alert.GetAlertMessage(message);
  EXPECT_STREQ(message.GetStr(), "100% of x");
  // No inserts: the text is shown as it stands.
  alert.SetAlertID(0x000000C9, 1, "x", "", "", "", "");
  alert.GetAlertMessage(message);
  EXPECT_STREQ(message.GetStr(), "100%% of %s");
  // Conversions other than %s never read arguments.
  alert.SetAlertID(0x020000CA, 1, "z", "", "", "", "");
  alert.GetAlertMessage(message);
  EXPECT_STREQ(message.GetStr(), "%d %n z");
}

TEST_F(AlertTest, LibraryStringsAreReachedThroughBit23) {
  KxAlert alert;
  // Bit 23 plus string number 6. Library string numbers are not the low digits of error codes:
  // this text belongs to code 0x20010008, while 0x20010006 has another.
  alert.SetAlertID(0x00800006, 1, "", "", "", "", "");
  KxString message;
  alert.GetAlertMessage(message);
  EXPECT_STREQ(message.GetStr(), "Incorrect parameter!");
}

TEST_F(AlertTest, ButtonsAndIconsFollowTheIdBits) {
  // Bits 27 to 29 choose the buttons: 0 is OK, 1 OK and Cancel, 2 Yes and No, 3 and 4 Yes, No and
  // Cancel, and 5 to 7 fall back to OK. Bits 30 and 31 choose the icon: 0 error, 1 warning, 2
  // information, 3 question. So 2 in both fields gives 0x04 | 0x40.
  const struct {
    uint32_t bits;
    UINT style;
  } cases[] = {
      {0u << 27 | 0u << 30, 0x00 | 0x10}, {1u << 27 | 1u << 30, 0x01 | 0x30},
      {2u << 27 | 2u << 30, 0x04 | 0x40}, {3u << 27 | 3u << 30, 0x03 | 0x20},
      {4u << 27, 0x03 | 0x10},            {5u << 27, 0x00 | 0x10},
      {6u << 27, 0x00 | 0x10},            {7u << 27, 0x00 | 0x10},
  };
  for (const auto& c : cases) {
    g_shown.clear();
    // A new alert for each case, since an alert that has been shown does not show again.
    KxAlert alert;
    alert.SetAlertID(c.bits | 0xC8, 1, "", "", "", "", "");
    alert.doAlert(nullptr);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].style, c.style) << std::hex << c.bits;
  }
}

TEST_F(AlertTest, SinkAnswerIsReturned) {
  g_answer = 7;  // IDNO
  KxAlert alert;
  // The top bits 0xD2 ask for a question icon, Yes and No buttons and one insert, so IDNO is an
  // answer such a box can give.
  alert.SetAlertID(0xD2000079, 1, "x", "", "", "", "");
  EXPECT_EQ(alert.doAlert(nullptr), 7);
}

TEST_F(AlertTest, CaptionDefaultsToTheExecutableName) {
  // An empty title brings back the default, the program's name without its extension. The expected
  // text therefore changes if the test program is renamed.
  KxAlert::SetTitleText("");
  KxString caption;
  KxAlert::GetTitleText(caption);
  EXPECT_STREQ(caption.GetStr(), "test_common_s01");
}

TEST_F(AlertTest, LongInsertsAreCutAndTerminated) {
  std::string longText(1000, 'x');
  KxAlert alert;
  // The second insert is null to show that it is stored as an empty string.
  alert.SetAlertID(0x020000C9, 1, longText.c_str(), nullptr, "", "", "");
  EXPECT_EQ(std::string(alert.GetText(0)).size(), 255u);
  EXPECT_STREQ(alert.GetText(1), "");
  KxString message;
  alert.GetAlertMessage(message);
  // "100% of " takes 8 characters once "%%" has become "%", and the insert was cut from 1000 to
  // 255.
  EXPECT_EQ(message.GetLength(), 255 + 8);
}

TEST(ExceptionTest, ThrowCarriesCodeSourceAndAlert) {
  try {
    kxThrowError(KXERR_FILE_EXISTS, KXALERT_FROM_CODE, "", "", "", "", "");
    FAIL() << "no throw";
  } catch (KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), KXERR_FILE_EXISTS);
    EXPECT_EQ(static_cast<int>(e), KXERR_FILE_EXISTS);
    // The recorded position is the throw inside the helper, not the line that called it.
    EXPECT_NE(std::string(e.GetFile()).find("kxThrowError.cpp"), std::string::npos);
    EXPECT_GT(e.GetLine(), 0);
    EXPECT_TRUE(e.GetAlert().IsFromCode());
    KxException copy;
    // Assigning over an empty exception must carry the code and the source position along.
    copy = e;
    EXPECT_EQ(copy.GetErrorCode(), KXERR_FILE_EXISTS);
    EXPECT_STREQ(copy.GetFile(), e.GetFile());
  }
}

TEST(ExceptionTest, PreparedAlertTravelsAndPositionlessConstructorsRecordNone) {
  KxAlert alert;
  // The same id as in ClearedAlertShowsNothing, but with an ordinary error code it is kept and its
  // insert text survives the throw.
  alert.SetAlertID(0x820000C8, 5, "name", "", "", "", "");
  try {
    kxThrowError(5, alert);
  } catch (const KxException& e) {
    EXPECT_EQ(static_cast<unsigned>(e.GetAlert()), 0x820000C8u);
    EXPECT_STREQ(e.GetAlert().GetText(0), "name");
  }
  KxException e(5, alert);
  EXPECT_STREQ(e.GetFile(), "");
  EXPECT_EQ(e.GetLine(), 0);
  KxException d;
  EXPECT_EQ(d.GetErrorCode(), 0);
  EXPECT_EQ(static_cast<unsigned>(d.GetAlert()), 0u);
}

TEST(ExceptionTest, UserAbortIsNeverShown) {
  int shown = 0;
  // The sink lambda captures nothing, so it reaches the local counter through a static pointer.
  static int* counter = &shown;
  // This test does not use the AlertTest fixture, so it saves the previous sink here and restores
  // it itself.
  KxAlertSink old = KxAlert::SetAlertSink([](HWND, LPCSTR, LPCSTR, UINT) { return ++*counter; });
  try {
    kxThrowError(KXERR_USER_ABORT);
  } catch (KxException& e) {
    EXPECT_EQ(e.doAlert(nullptr), -1);
  }
  KxAlert::SetAlertSink(old);
  EXPECT_EQ(shown, 0);
}

// Abort poll.
std::vector<int> g_answers;
int g_asked = 0;
int g_pumped = 0;
// Plays back g_answers in order and then answers 0, which means go on, so a poll that asks more
// often than scripted still ends. g_asked counts those extra calls too.
int WINAPI scriptedAbort() {
  int a = g_asked < static_cast<int>(g_answers.size()) ? g_answers[g_asked] : 0;
  ++g_asked;
  return a;
}

// SetUp resets the counters but not g_answers, so a test has to set its own answers before
// polling.
class AbortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_asked = g_pumped = 0;
    KxAbort::SetCallback(scriptedAbort);
    oldPump_ = KxAbort::SetPaintPump([] { ++g_pumped; });
  }
  void TearDown() override {
    KxAbort::SetCallback(nullptr);
    KxAbort::SetPaintPump(oldPump_);
  }
  KxPaintPump oldPump_ = nullptr;
};

TEST_F(AbortTest, BusyAnswersPumpAndAskAgain) {
  // Answer 2 means busy: the poll runs the paint pump and asks again. Two busy answers and a final
  // 0 make three questions and two pumps.
  g_answers = {2, 2, 0};
  KxAbort abort;
  EXPECT_EQ(abort.CheckAbort(), 0);
  EXPECT_EQ(g_asked, 3);
  EXPECT_EQ(g_pumped, 2);
}

TEST_F(AbortTest, AbortReturnsOrThrowsByFlag) {
  // One answer for each of the two objects polled below, since an answer of 1 ends a poll at once.
  g_answers = {1, 1};
  KxAbort quiet(0);
  EXPECT_EQ(quiet.CheckAbort(), 1);
  // Built without an argument the object throws on abort, while 0 makes it return 1 instead.
  KxAbort loud;
  try {
    loud.CheckAbort();
    FAIL() << "no throw";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), KXERR_USER_ABORT);
    // The exception carries a cleared alert, so a handler that calls doAlert on it shows nothing.
    EXPECT_EQ(static_cast<unsigned>(e.GetAlert()), 0u);
  }
}

TEST_F(AbortTest, OtherAnswersGoOnAndNoCallbackUsesTheUtilityTest) {
  // 5 is neither abort nor busy, so the poll treats it like 0 and does not ask again.
  g_answers = {5};
  KxAbort abort;
  EXPECT_EQ(abort.CheckAbort(), 0);
  KxAbort::SetCallback(nullptr);
  EXPECT_EQ(abort.CheckAbort(), 0);  // no abort test installed: never aborts
  KxAbort copy(0);
  copy = abort;
  // The count stays at 1 because the second poll ran after the callback was removed and never
  // reached the script.
  EXPECT_EQ(g_asked, 1);
}

}  // namespace
