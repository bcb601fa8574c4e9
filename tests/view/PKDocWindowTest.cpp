// The document life cycle shared by page and story windows: new, open, a
// second window on one document, save, revert, the save question and close;
// and what activation and the last window's going do to menus and palettes.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "DocWindowFakes.h"
#include "PKViewPaletteHost.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "kxErrorCodes.h"
#include "kxwWindowState.h"
#include "win32/resources.h"

using namespace pktest;
using PKTOOL::IsDocWindow;
using PKTOOL::PKWindow;

namespace {

// Saving expects this code in both read-only cases: a write-protected file picked in the dialog,
// and a document that is itself marked read-only.
constexpr int kReadOnlyError = 0x20012EE1;
// The save question offers Cancel, which abandons the close; the read-only question below has Yes
// and No only, so there No is what keeps the window open.
constexpr UINT kYesNoCancelQuestion = MB_YESNOCANCEL | MB_ICONQUESTION;
constexpr UINT kYesNoQuestion = MB_YESNO | MB_ICONQUESTION;

// The program's alert texts, reduced to their inserts so a test can read them.
struct ProgramTexts {
  static inline const char kSave[] = "save %s?";
  static inline const char kReadOnlyClose[] = "%s is read-only; close?";
  static inline const char kRevert[] = "revert?";
  static inline const char kReadOnly[] = "%s is read-only";
  // The sizes come from sizeof on arrays, so each one counts the terminating zero. Turning a text
  // into a char pointer would register the pointer's size instead.
  static inline PkResourceEntry entries[4] = {
      {PK_RT_STRING, PK_LANG_ZH_CN, 100, kSave, sizeof kSave},
      {PK_RT_STRING, PK_LANG_ZH_CN, 101, kReadOnlyClose, sizeof kReadOnlyClose},
      {PK_RT_STRING, PK_LANG_ZH_CN, 131, kRevert, sizeof kRevert},
      {PK_RT_STRING, PK_LANG_ZH_CN, 200, kReadOnly, sizeof kReadOnly},
  };
  // The 4 repeats the array bound above, so a new text has to change both.
  static inline PkResourceModule module{"docwindow-test", entries, 4};
  // The address of the static module serves as the handle. No library is loaded, and the address
  // stays valid for the whole run.
  HMODULE self = reinterpret_cast<HMODULE>(&module);
  HMODULE previous;
  ProgramTexts() {
    // The module is registered before it becomes the instance, and the destructor undoes the steps
    // in reverse, so the instance handle does not name an unregistered module.
    pkRegisterResources(self, &module);
    previous = kxwSetInstanceHandle(self);
  }
  ~ProgramTexts() {
    kxwSetInstanceHandle(previous);
    pkUnregisterResources(self);
  }
};

class DocWindowTest : public ::testing::Test {
protected:
  // Member order matters: the services are given the address of app, so app is declared before
  // scope and therefore outlives it.
  FakeDocApp app;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.app = &app; })};
  ProgramTexts texts;

  // Every document is deleted by the window that shows it last.
  void TearDown() override {
    // The test body's locals are gone by the time this runs, so windows held there have already
    // given up their documents.
    EXPECT_EQ(FakeDoc::live, 0);
    // The counter is static and outlives the fixture. Without the reset, one leaked document would
    // also fail the counts of the tests that follow.
    FakeDoc::live = 0;
  }

  // A shown window with a saved, unmodified document at path.
  std::unique_ptr<TestDocWindow> Opened(const char* path, uint32_t kind = PKWindow::kPageWindow) {
    auto w = std::make_unique<TestDocWindow>(app, kind);
    // A failed check does not stop here, because the fatal ASSERT form needs a function returning
    // void. The window is handed back either way.
    EXPECT_EQ(w->OpenDocument(KxFilePath(path)), 1);
    return w;
  }
};

}  // namespace

TEST_F(DocWindowTest, NewDocumentShowsTheWindowOrGivesEverythingBack) {
  TestDocWindow w(app, PKWindow::kPageWindow);
  ASSERT_EQ(w.NewDocument(), 1);
  ASSERT_NE(w.GetHandle(), nullptr);
  EXPECT_TRUE(IsWindowVisible(w.GetHandle()));
  // The cast to KxWindow* comes before the one to an integer because a base class can lie at
  // another address than the whole object; the stored value is the base pointer.
  EXPECT_EQ(GetWindowLongPtrA(w.GetHandle(), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(static_cast<KxWindow*>(&w)));
  EXPECT_EQ(w.initialUpdates, 1);
  EXPECT_EQ(FakeDoc::live, 1);
  EXPECT_EQ(w.IsNewDocument(), 1);

  TestDocWindow refused(app, PKWindow::kPageWindow);
  // A document placed in nextDoc is the one the window uses, and its ownership goes along: after
  // the refusal the live count is back at 1, the document of w.
  refused.nextDoc = new FakeDoc;
  refused.nextDoc->newResult = 0;
  EXPECT_EQ(refused.NewDocument(), 0);
  EXPECT_EQ(refused.document, nullptr);
  EXPECT_EQ(refused.GetHandle(), nullptr);
  EXPECT_EQ(FakeDoc::live, 1);

  // The Windows side's failure travels as the utility library's last error.
  TestDocWindow failing(app, PKWindow::kPageWindow);
  failing.failHandle = 1;
  EXPECT_EQ(CodeOf([&] { failing.NewDocument(); }), 0x20015555);
  EXPECT_EQ(failing.document, nullptr);
  EXPECT_EQ(FakeDoc::live, 1);
}

TEST_F(DocWindowTest, OpeningAnOpenPathRestoresThatWindowAndShowsNoOther) {
  auto first = Opened("/pages/a.qpg");
  // Minimizing first makes the restore visible: the refused second open has to bring this window
  // back from its icon.
  ShowWindow(first->GetHandle(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(first->GetHandle()));
  auto story = Opened("/pages/b.qst", PKWindow::kStoryWindow);

  TestDocWindow second(app, PKWindow::kPageWindow);
  // An already open path gives 0 rather than an exception, and the second window ends with neither
  // handle nor document. The two live documents are those of first and story.
  EXPECT_EQ(second.OpenDocument(KxFilePath("/pages/a.qpg")), 0);
  EXPECT_EQ(second.GetHandle(), nullptr);
  EXPECT_EQ(second.document, nullptr);
  EXPECT_FALSE(IsIconic(first->GetHandle()));
  EXPECT_EQ(FakeDoc::live, 2);
  EXPECT_EQ(app.Listed(0).size(), 2u);
}

TEST_F(DocWindowTest, AFailedOpenDeletesTheNewDocument) {
  TestDocWindow unreadable(app, PKWindow::kPageWindow);
  unreadable.nextDoc = new FakeDoc;
  unreadable.nextDoc->openResult = 0;
  EXPECT_EQ(unreadable.OpenDocument(KxFilePath("/pages/bad.qpg")), 0);
  EXPECT_EQ(unreadable.document, nullptr);

  TestDocWindow throwing(app, PKWindow::kPageWindow);
  throwing.nextDoc = new FakeDoc;
  // Unlike a plain 0 from the document, an exception passes through to the caller with its code
  // unchanged, but the document is deleted in both cases.
  throwing.nextDoc->throwOnOpen = 1;
  EXPECT_EQ(CodeOf([&] { throwing.OpenDocument(KxFilePath("/pages/bad.qpg")); }), 0x20012345);
  EXPECT_EQ(throwing.document, nullptr);
  EXPECT_EQ(throwing.GetHandle(), nullptr);
  EXPECT_EQ(FakeDoc::live, 0);
}

// Two windows on one document: the first to close asks nothing and leaves
// the document to the other; the last asks and deletes it.
TEST_F(DocWindowTest, SiblingsShareTheDocumentUntilTheLastCloses) {
  auto first = Opened("/pages/a.qpg");
  auto second = std::make_unique<TestDocWindow>(app, PKWindow::kPageWindow);
  ASSERT_EQ(second->AttachDocument(first.get()), 1);
  auto other = Opened("/pages/c.qpg");
  first->Doc()->modified = 1;
  // The count leaves out the window itself: two windows show a.qpg, so each has one sibling, while
  // the window on c.qpg has none.
  EXPECT_EQ(first->CountSiblings(), 1);
  EXPECT_EQ(other->CountSiblings(), 0);
  EXPECT_TRUE(IsDocWindow(second.get()));
  EXPECT_EQ(other->IsTopWindow(), 1);
  EXPECT_EQ(first->IsTopWindow(), 0);

  second->RedrawSiblings();
  // The update goes to the other windows on the same document, so first receives the 7 and the
  // window on c.qpg receives nothing.
  second->UpdateSiblings(7);
  EXPECT_EQ(first->updates, std::vector<int>{7});
  EXPECT_TRUE(other->updates.empty());

  // There is one scripted answer for two closes. The first close must leave it unused, so that the
  // last window's question can take it.
  AlertScript alerts({IDNO});
  ASSERT_EQ(second->Close(), 1);
  EXPECT_EQ(alerts.Asked(), 0);
  second.reset();
  EXPECT_EQ(FakeDoc::live, 2);
  EXPECT_EQ(first->Doc()->modified, 1);

  ASSERT_EQ(first->Close(), 1);
  EXPECT_EQ(alerts.Asked(), 1);
  EXPECT_EQ(alerts.texts[0], "save a.qpg?");
  EXPECT_EQ(alerts.styles[0], kYesNoCancelQuestion);
  // The document can still be read after Close; it is deleted when the window object goes, which
  // the live count shows after the reset.
  EXPECT_TRUE(first->Doc()->saves.empty());
  first.reset();
  EXPECT_EQ(FakeDoc::live, 1);
}

TEST_F(DocWindowTest, AFailedSecondWindowLeavesTheDocumentWithTheFirst) {
  auto first = Opened("/pages/a.qpg");
  TestDocWindow second(app, PKWindow::kPageWindow);
  second.failHandle = 1;
  // The attach fails after the window was pointed at a shared document, so the cleanup must let go
  // of it without deleting it: first still uses it.
  EXPECT_NE(CodeOf([&] { second.AttachDocument(first.get()); }), 0);
  EXPECT_EQ(second.document, nullptr);
  EXPECT_EQ(FakeDoc::live, 1);
  EXPECT_EQ(first->Doc()->IsNewDocument(), false);
}

TEST_F(DocWindowTest, TheSaveQuestionAsksAboutNewAndChangedDocumentsOnly) {
  TestDocWindow fresh(app, PKWindow::kPageWindow);
  ASSERT_EQ(fresh.NewDocument(), 1);
  auto saved = Opened("/pages/a.qpg");
  AlertScript alerts({IDCANCEL, IDYES});
  // The results are the Windows button values: 2 is IDCANCEL, 6 is IDYES and 7 is IDNO. An
  // unchanged saved document yields 7 unasked, as if the user had declined to save.
  EXPECT_EQ(saved->QuerySave(), 7);
  EXPECT_EQ(alerts.Asked(), 0);
  // A new document is asked about even unchanged, under its new name.
  EXPECT_EQ(fresh.QuerySave(), 2);
  EXPECT_EQ(alerts.texts.back(), "save Page1?");
  saved->Doc()->modified = 1;
  EXPECT_EQ(saved->QuerySave(), 6);
}

TEST_F(DocWindowTest, CloseFollowsTheAnswer) {
  auto w = Opened("/pages/a.qpg");
  w->Doc()->modified = 1;
  {
    AlertScript cancel({IDCANCEL});
    // Cancel leaves Close as a user abort exception, not as a 0 result, so callers have to be
    // ready for both ways of staying open.
    EXPECT_EQ(CodeOf([&] { w->Close(); }), KXERR_USER_ABORT);
    EXPECT_TRUE(IsWindow(w->GetHandle()));
  }
  {
    // A save that does not happen keeps the window open.
    AlertScript yes({IDYES});
    w->Doc()->saveResult = 0;
    EXPECT_EQ(w->Close(), 0);
    // An empty path stands for the document's own file. The failed attempt is recorded too, which
    // is why the successful close below finds two saves.
    EXPECT_EQ(w->Doc()->saves, std::vector<std::string>{""});
    EXPECT_TRUE(IsWindow(w->GetHandle()));
  }
  {
    AlertScript yes({IDYES});
    w->Doc()->saveResult = 1;
    // The handle is copied before closing so that the destroyed window can still be asked about
    // afterwards.
    HWND hwnd = w->GetHandle();
    EXPECT_EQ(w->Close(), 1);
    EXPECT_EQ(w->Doc()->saves.size(), 2u);
    EXPECT_EQ(w->saved, 1);
    EXPECT_FALSE(IsWindow(hwnd));
  }
  auto no = Opened("/pages/b.qpg");
  no->Doc()->modified = 1;
  AlertScript answerNo({IDNO});
  EXPECT_EQ(no->Close(), 1);
  EXPECT_TRUE(no->Doc()->saves.empty());
}

TEST_F(DocWindowTest, ClosingAReadOnlyFileAsksWhetherToCloseUnsaved) {
  auto w = Opened("/pages/ro.qpg");
  w->Doc()->modified = 1;
  w->Doc()->readOnly = 1;
  {
    // Yes to saving leads to the second question, since the file cannot be written. No to that one
    // returns 0 and keeps the window, without the exception that Cancel causes.
    AlertScript yesThenNo({IDYES, IDNO});
    EXPECT_EQ(w->Close(), 0);
    ASSERT_EQ(yesThenNo.Asked(), 2);
    EXPECT_EQ(yesThenNo.texts[1], "ro.qpg is read-only; close?");
    EXPECT_EQ(yesThenNo.styles[1], kYesNoQuestion);
    EXPECT_TRUE(IsWindow(w->GetHandle()));
  }
  AlertScript yesYes({IDYES, IDYES});
  EXPECT_EQ(w->Close(), 1);
  EXPECT_TRUE(w->Doc()->saves.empty());
}

// During playback the step's recorded answer stands in for the question; a
// close while recording is added to the action.
TEST_F(DocWindowTest, RecordedActionsAnswerAndRecordTheClose) {
  auto played = Opened("/pages/a.qpg");
  played->Doc()->modified = 1;
  app.playing = 1;
  // The recorded 7 is IDNO, while the script holds IDYES. Had the question been shown, the
  // document would have been saved and the script used up.
  app.playbackAnswer = 7;
  AlertScript alerts({IDYES});
  EXPECT_EQ(played->Close(), 1);
  EXPECT_EQ(alerts.Asked(), 0);
  EXPECT_TRUE(played->Doc()->saves.empty());

  app.playing = 0;
  app.recording = 1;
  auto recorded = Opened("/pages/b.qpg");
  recorded->Doc()->modified = 1;
  // This close takes the IDYES that playback left in the script, so 6 is added to the action and
  // the document is saved to its own file.
  EXPECT_EQ(recorded->Close(), 1);
  EXPECT_EQ(app.recordedCloses, std::vector<int>{6});
  EXPECT_EQ(recorded->Doc()->saves, std::vector<std::string>{""});
}

TEST_F(DocWindowTest, SaveAsAsksForAPathAndRefusesReadOnlyTargets) {
  ScratchFolder folder;
  const std::string target = folder.File("new.qpg");
  TestDocWindow w(app, PKWindow::kPageWindow);
  ASSERT_EQ(w.NewDocument(), 1);

  // Answer 2 cancels the dialog. The window's step before saving has already run by then, and the
  // save returns 0; during playback the same cancel is thrown as a user abort.
  w.Doc()->dialogAnswer = 2;
  EXPECT_EQ(w.SaveDocument(0), 0);
  EXPECT_EQ(w.beforeSave, 1);
  app.playing = 1;
  EXPECT_EQ(CodeOf([&] { w.SaveDocument(0); }), KXERR_USER_ABORT);
  app.playing = 0;

  std::ofstream(target) << "x";
  KxFilePath(target.c_str()).SetReadOnly(1);
  w.Doc()->dialogAnswer = 1;
  w.Doc()->dialogPath = target;
  // The exception is caught here instead of through CodeOf because its alert text is checked as
  // well as its code.
  try {
    w.SaveDocument(0);
    ADD_FAILURE() << "a read-only target was saved over";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), kReadOnlyError);
    KxString message;
    e.GetAlertMessage(message);
    EXPECT_STREQ(message.GetStr(), "new.qpg is read-only");
  }
  EXPECT_TRUE(w.Doc()->saves.empty());

  KxFilePath(target.c_str()).SetReadOnly(0);
  EXPECT_EQ(w.SaveDocument(0), 1);
  EXPECT_EQ(w.Doc()->saves, std::vector<std::string>{target});
  EXPECT_EQ(app.recent, std::vector<std::string>{target});
  EXPECT_EQ(w.saved, 1);
  // Once saved, a plain save goes to its own file without a dialog.
  w.Doc()->dialogAnswer = 2;
  // The dialog would now answer Cancel and give 0, so a result of 1 shows that it was not asked.
  EXPECT_EQ(w.SaveDocument(0), 1);
  EXPECT_EQ(w.Doc()->saves.back(), "");
  w.Doc()->readOnly = 1;
  EXPECT_EQ(CodeOf([&] { w.SaveDocument(0); }), kReadOnlyError);
}

TEST_F(DocWindowTest, RevertHandsTheFreshDocumentToEverySibling) {
  auto first = Opened("/pages/a.qpg");
  auto second = std::make_unique<TestDocWindow>(app, PKWindow::kPageWindow);
  ASSERT_EQ(second->AttachDocument(first.get()), 1);
  // The two answers belong to the two Revert(1) calls on the modified document. Revert(0) between
  // them asks nothing, or it would take the IDYES.
  AlertScript alerts({IDNO, IDYES});

  // Unmodified: nothing happens and nothing is asked.
  EXPECT_EQ(first->Revert(1), 0);
  EXPECT_EQ(alerts.Asked(), 0);
  first->Doc()->modified = 1;
  EXPECT_EQ(first->Revert(1), 0);
  EXPECT_EQ(alerts.Asked(), 1);

  first->nextDoc = new FakeDoc;
  // The fresh document is opened before the old one is given up: when opening fails, the window
  // keeps the old one and the fresh one is deleted, leaving one live.
  first->nextDoc->openResult = 0;
  FakeDoc* old = first->Doc();
  EXPECT_EQ(first->Revert(0), 0);
  EXPECT_EQ(first->document, old);
  EXPECT_EQ(FakeDoc::live, 1);

  const int redrawsBefore = second->redraws;
  ASSERT_EQ(first->Revert(1), 1);
  EXPECT_NE(first->document, old);
  EXPECT_EQ(second->document, first->document);
  EXPECT_EQ(second->redraws, redrawsBefore + 1);
  EXPECT_EQ(FakeDoc::live, 1);
  EXPECT_EQ(first->IsModified(), 0);
}

TEST_F(DocWindowTest, ANeverSavedDocumentDoesNotRevert) {
  TestDocWindow w(app, PKWindow::kPageWindow);
  ASSERT_EQ(w.NewDocument(), 1);
  w.Doc()->modified = 1;
  AlertScript alerts({IDYES});
  // The document is modified and Yes is waiting, yet there is no file to read back, so the call
  // ends before the question.
  EXPECT_EQ(w.Revert(1), 0);
  EXPECT_EQ(alerts.Asked(), 0);
}

// The palettes that need document windows are the palette set's to show and
// hide: activation and the last window of a kind tell it, with the kind.
TEST_F(DocWindowTest, ActivationAndTheLastWindowTellThePalettes) {
  struct Recorder : PKTOOL::PKViewPaletteHost {
    std::vector<std::pair<char, uint32_t>> calls;
    void OnDocumentActivated(uint32_t kind) override { calls.emplace_back('a', kind); }
    void OnLastDocumentClosed(uint32_t kind) override { calls.emplace_back('c', kind); }
  } palettes;
  // This hides the fixture's scope and changes only the palette host. It is declared after
  // palettes, so the services are put back before the recorder goes.
  PKServicesScope scope{pkServicesChanged([&](PKServices& s) { s.viewPaletteHost = &palettes; })};
  auto page = Opened("/pages/a.qpg");
  // Opening a window may already have rebuilt the menus; starting from zero makes the counts below
  // exact.
  app.menusRebuilt = 0;
  page->OnActivate(0);
  EXPECT_EQ(app.menusRebuilt, 0);
  EXPECT_TRUE(palettes.calls.empty());
  page->OnActivate(1);
  EXPECT_EQ(app.menusRebuilt, 1);
  EXPECT_EQ(app.propertyRefreshed, 1);

  app.scanning = 1;
  app.enabled = 0;
  // While scanning with the program disabled, activation skips the menus and the property refresh
  // but still tells the palettes, hence the second 'a' in the expected calls.
  page->OnActivate(1);
  EXPECT_EQ(app.menusRebuilt, 1);
  EXPECT_EQ(app.propertyRefreshed, 1);
  app.scanning = 0;

  // Only the last document window takes the palettes of its kind with it.
  auto story = Opened("/pages/b.qst", PKWindow::kStoryWindow);
  // The page window is still open, so closing the story neither rebuilds menus nor reports a 'c'.
  // Closing the page then does both, with the page kind.
  ASSERT_EQ(story->Close(), 1);
  EXPECT_EQ(app.menusRebuilt, 1);
  ASSERT_EQ(page->Close(), 1);
  EXPECT_EQ(app.menusRebuilt, 2);
  const std::vector<std::pair<char, uint32_t>> expected = {
      {'a', PKWindow::kPageWindow}, {'a', PKWindow::kPageWindow}, {'c', PKWindow::kPageWindow}};
  EXPECT_EQ(palettes.calls, expected);
}

TEST_F(DocWindowTest, WindowBaseDefaults) {
  auto w = Opened("/pages/a.qpg");
  EXPECT_EQ(w->OnKeyDown('A', 1), 1);
  EXPECT_EQ(w->OnKeyUp(VK_SHIFT, 0), 1);
  EXPECT_EQ(w->AcceptsTab(), 1);
  EXPECT_EQ(w->OnCommand(30002), 0);
  KxString name;
  EXPECT_EQ(w->GetDocumentFileName(name), 1);
  EXPECT_STREQ(name.GetStr(), "a.qpg");

  // Redraw invalidates a shown window only.
  RECT update;
  // Showing the window may have left an area waiting to be painted. Clearing it first means that
  // the rectangle found below comes from Redraw alone.
  ValidateRect(w->GetHandle(), nullptr);
  // The qualified name runs the base version directly, whatever a derived window overrides.
  w->PKWindow::Redraw();
  EXPECT_TRUE(GetUpdateRect(w->GetHandle(), &update, FALSE));
  ShowWindow(w->GetHandle(), SW_HIDE);
  ValidateRect(w->GetHandle(), nullptr);
  w->PKWindow::Redraw();
  EXPECT_FALSE(GetUpdateRect(w->GetHandle(), &update, FALSE));

  PKWindow plain;
  EXPECT_EQ(plain.kind, 0u);
  EXPECT_FALSE(IsDocWindow(&plain));
}
