// The crop-mark page: its previews change the page at once, deciding leaves
// one undo step, cancelling puts the geometry back with none, a refused
// decide keeps the page and a story's page only shows.
#include <gtest/gtest.h>

#include <memory>

#include "KxLength.h"
#include "PKDoMng.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKTombowLayer.h"
#include "PKUndoManager.h"
#include "PKWPropertyTombowDlg.h"
#include "PkImagePool.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;

// Answers the page's request for the active document with the one the fixture built, so previews
// and decides land where the tests can read them. The pointer is borrowed and stays null until
// Open sets it.
struct TestTombowPage : PKWPropertyTombowDlg {
  PKPageDocument* document = nullptr;
  PKPageDocument* GetActivePageDocument() override { return document; }
};

double Mm(const KxLength& l) { return l.GetAs(KxLength::kUnitMillimeter); }

class PropertyTombowPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    doc = std::make_unique<PKPageDocument>();
    ASSERT_NE(doc->GetUndoManager(), nullptr);
    PKPageInfo info(600);
    info.SetUnit(KxLength::kUnitMillimeter);
    info.SetFinishDimensions(1);
    doc->SetupNewPage(info);
    // Borrowed from the document's layers, so it is valid only while doc lives. The cast gives
    // null for a layer of another type, which the assertion turns into a failed setup.
    marks = dynamic_cast<PKTombowLayer*>(doc->GetLayers().GetByType(kLayerTombow, 0));
    ASSERT_NE(marks, nullptr);
    owner = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 600, 800, 0, 0, 0, 0);
    bleed = Mm(doc->GetPageInfo()->GetBleed());
    // Taken after SetupNewPage, so anything the setup itself recorded is left out of Steps().
    steps = doc->GetUndoManager()->GetUndoCount();
  }
  void TearDown() override { DestroyWindow(owner); }

  PKDoMngFactory undoManagers;
  // Member order matters: the fixture is constructed before SetUp runs, so the wiring is in place
  // when the document is made. Destruction runs in reverse, so doc goes first, then the wiring,
  // and last the factory whose address the wiring was given.
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.undoManagers = &undoManagers; })};

  // A page made by the layer page: attached, then created. Owned by the
  // caller until Close accepts.
  TestTombowPage* Open(int readOnly) {
    auto* page = new TestTombowPage;
    page->document = doc.get();
    page->SetLayer(marks, readOnly);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(page->Create(owner, 0), 1);
    return page;
  }
  // Types the bleed in millimetres, as the user does: the page previews it.
  void TypeBleed(TestTombowPage* page, const char* text) {
    HWND edit = page->GetInput().LengthEdit(PKWPageInputCtrl::kBleed).GetHandle();
    // A failure here leaves only this helper, not the calling test. SendMessage returns once the
    // notification is handled, so callers can check the bleed on the next line.
    ASSERT_NE(edit, nullptr);
    ::SetWindowTextA(edit, text);
    ::SendMessageA(page->GetInput().GetHandle(), WM_COMMAND,
                   MAKELONG(PKWPageInputCtrl::kEditIds[PKWPageInputCtrl::kBleed], EN_CHANGE), (LPARAM)edit);
  }
  HWND ResolutionEdit(TestTombowPage* page) {
    // The box is a ComboBoxEx, whose text sits in an inner edit control, so that control must be
    // asked for by message.
    HWND box = ::GetDlgItem(page->GetInput().GetHandle(), PKWPageInputCtrl::kResolutionBox);
    return (HWND)::SendMessageA(box, CBEM_GETEDITCONTROL, 0, 0);
  }
  int Steps() { return doc->GetUndoManager()->GetUndoCount() - steps; }

  std::unique_ptr<PKPageDocument> doc;
  PKTombowLayer* marks = nullptr;
  HWND owner = nullptr;
  double bleed = 0;
  int steps = 0;
};

TEST_F(PropertyTombowPageTest, PreviewsChangeThePageAndDecideLeavesOneStepThatUndoes) {
  TestTombowPage* page = Open(0);
  EXPECT_EQ(page->IsModified(), 0);
  TypeBleed(page, "2");
  EXPECT_DOUBLE_EQ(Mm(doc->GetPageInfo()->GetBleed()), 2.0);
  EXPECT_EQ(page->IsModified(), 1);
  TypeBleed(page, "3");
  EXPECT_DOUBLE_EQ(Mm(doc->GetPageInfo()->GetBleed()), 3.0);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(page->QueryLeaveTab(), IDYES);
  // A first argument of 1 decides and 0 cancels. After a result of 1 the pointer must not be used
  // again.
  EXPECT_EQ(page->Close(1, 1), 1);  // the page deletes itself
  EXPECT_EQ(Steps(), 1);
  EXPECT_DOUBLE_EQ(Mm(doc->GetPageInfo()->GetBleed()), 3.0);
  ASSERT_EQ(doc->Undo(), 1);
  // One undo goes from 3 mm straight to the starting bleed, not to the 2 mm preview, so both
  // previews share the single step.
  EXPECT_DOUBLE_EQ(Mm(doc->GetPageInfo()->GetBleed()), bleed);
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_DOUBLE_EQ(Mm(doc->GetPageInfo()->GetBleed()), 3.0);
}

TEST_F(PropertyTombowPageTest, CancelAfterPreviewsPutsTheGeometryBackWithoutAStep) {
  TestTombowPage* page = Open(0);
  TypeBleed(page, "2");
  TypeBleed(page, "4");
  EXPECT_EQ(page->Close(0, 1), 1);
  // The bleed returns to its value from before the first preview, not to the 2 mm that preceded 4
  // mm.
  EXPECT_DOUBLE_EQ(Mm(doc->GetPageInfo()->GetBleed()), bleed);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(marks->GetPendingSettings(), nullptr);
}

TEST_F(PropertyTombowPageTest, ARefusedDecideKeepsThePageAndTheNextDecideApplies) {
  TestTombowPage* page = Open(0);
  TypeBleed(page, "2");
  // Kept aside because the page is gone after an accepted Close, while IsWindow can still be asked
  // about the handle.
  HWND window = page->GetHandle();
  // An odd resolution is refused (and corrected by the panel).
  HWND resolution = ResolutionEdit(page);
  ASSERT_NE(resolution, nullptr);
  ::SetWindowTextA(resolution, "601");
  EXPECT_EQ(page->Close(1, 1), 0);
  EXPECT_TRUE(::IsWindow(window));
  EXPECT_EQ(Steps(), 0);
  // The refusal leaves the previewed 2 mm in place; it does not roll back as a cancel would.
  EXPECT_DOUBLE_EQ(Mm(doc->GetPageInfo()->GetBleed()), 2.0);
  // Corrected, the decide goes through once.
  EXPECT_EQ(page->Close(1, 1), 1);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(Steps(), 1);
}

TEST_F(PropertyTombowPageTest, AStoryPageOnlyShowsTheGeometry) {
  TestTombowPage* page = Open(1);
  EXPECT_TRUE(page->IsReadOnly());
  EXPECT_EQ(page->IsModified(), 0);
  EXPECT_EQ(page->QueryLeaveTab(), IDYES);
  // Deciding is accepted on a read-only page and closes it, yet records no step.
  EXPECT_EQ(page->Close(1, 1), 1);
  EXPECT_EQ(Steps(), 0);
  EXPECT_DOUBLE_EQ(Mm(doc->GetPageInfo()->GetBleed()), bleed);
  EXPECT_EQ(marks->GetPendingSettings(), nullptr);
}

TEST_F(PropertyTombowPageTest, APreviewFromAnotherWindowOrWithAnotherCodeChangesNothing) {
  TestTombowPage* page = Open(0);
  HWND input = page->GetInput().GetHandle();
  // Set directly in the panel's data, so 7 mm reaches the document only if a message makes the
  // page take it over. The next two messages each have one part wrong: first the sender, then the
  // code.
  page->GetInput().m_pageInfo.SetBleed(KxLength(7.0, KxLength::kUnitMillimeter));
  ::SendMessageA(page->GetHandle(), PKWPageInputCtrl::kPageSettingChanged, 1, (LPARAM)owner);
  ::SendMessageA(page->GetHandle(), PKWPageInputCtrl::kPageSettingChanged, 2, (LPARAM)input);
  EXPECT_DOUBLE_EQ(Mm(doc->GetPageInfo()->GetBleed()), bleed);
  EXPECT_EQ(page->IsModified(), 0);
  ::SendMessageA(page->GetHandle(), PKWPageInputCtrl::kPageSettingChanged, 1, (LPARAM)input);
  // The right code from the right sender applies the same 7 mm, which shows that the earlier
  // messages were ignored for their arguments.
  EXPECT_DOUBLE_EQ(Mm(doc->GetPageInfo()->GetBleed()), 7.0);
  page->Close(0, 1);
}

}  // namespace
