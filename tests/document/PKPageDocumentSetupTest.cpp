// New page set-up and the page's layer builders.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKDoItemMulti.h"
#include "PKDoItemTombowSettings.h"
#include "PKUndoManager.h"
#include "PKEditContext.h"
#include "PKGridLayer.h"
#include "PKGuideLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageLayerBuilders.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKTextLayer.h"
#include "PKToneLayer.h"
#include "PKTombowLayer.h"
#include "kxErrorCodes.h"
#include "win32/user_dlg.h"
#include "PKServices.h"

using namespace PKTOOL;

namespace {

// Creates the pool only when there is no virtual memory yet, so the tests of one process can all
// call it and share what the first one made.
void EnsurePool() {
  if (!kxGetVirtualMemory()) pktest::EnsurePool();
}

// Lists the type codes from the bottom layer up. It does not enter child arrays; to see a group's
// or panel's members, pass its child array.
std::vector<uint32_t> Types(const PKLayerArray& array) {
  std::vector<uint32_t> out;
  for (int i = 0; i < array.GetCount(); ++i) out.push_back(array.GetLayer(i)->GetTypeCode());
  return out;
}

// A page set up at 600 dpi. Tests that count undo steps read the count after this call and compare
// with it, so they do not depend on what set-up leaves on the stack.
std::unique_ptr<PKPageDocument> NewPage() {
  EnsurePool();
  auto doc = std::make_unique<PKPageDocument>();
  doc->SetupNewPage(PKPageInfo(600));
  return doc;
}

// Answers alerts from a script and counts them.
struct AlertScript {
  // The script is static because the sink is a plain function with no object to reach. Only one
  // script can therefore be active at a time; a second one would overwrite the answers and the
  // count of the first.
  static inline std::vector<int> answers;
  static inline int asked = 0;
  static int Sink(HWND, LPCSTR, LPCSTR, UINT) {
    // Once the answers run out the reply is no, so an unexpected further question ends an import
    // instead of letting it go on. The question is still counted, and the check on the count shows
    // it.
    const int a = asked < static_cast<int>(answers.size()) ? answers[asked] : IDNO;
    ++asked;
    return a;
  }
  explicit AlertScript(std::vector<int> a) {
    answers = std::move(a);
    asked = 0;
    m_previous = KxAlert::SetAlertSink(&Sink);
  }
  // Puts back the sink that was there before, so later tests do not get scripted answers. The
  // count stays readable until the next script resets it.
  ~AlertScript() { KxAlert::SetAlertSink(m_previous); }
  KxAlertSink m_previous;
};

// A text file in the build directory that lives as long as the object. The bytes are written as
// given, so the tests control exactly which line breaks the import sees.
struct TempTextFile {
  explicit TempTextFile(const std::string& text) {
    path = std::string(PK_BINARY_DIR) + "/import_text_XXXXXX";
    // mkstemp replaces the X characters in the buffer itself, so path then holds the real file
    // name, which File() and the destructor use.
    const int fd = mkstemp(path.data());
    if (fd >= 0) {
      if (!text.empty()) (void)!write(fd, text.data(), text.size());
      close(fd);
    }
  }
  ~TempTextFile() { std::remove(path.c_str()); }
  KxFilePath File() const { return KxFilePath(path.c_str()); }
  std::string path;
};

}  // namespace

// The layer array keeps the crop-mark layer with the template layers (its
// role kind), just above the paper; the drawing layer's ruler sits below its
// owner as the owner's member.
TEST(PKPageDocumentSetup, NewPageStacksPaperCropMarksGridAndDrawingLayer) {
  // The order checked first carries the rest of the test: index 0 is the paper, index 3 the ruler
  // and index 4 the drawing layer that owns it. Of those two, only the drawing layer is selected.
  auto doc = NewPage();
  EXPECT_EQ(Types(doc->GetLayers()), (std::vector<uint32_t>{kLayerRaster, kLayerTombow, kLayerGrid, kLayerRuler, kLayerRasterV3}));
  PKLayer* drawing = doc->GetLayers().GetByType(5, 0);
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(doc->GetCurrentLayer(), drawing);
  EXPECT_EQ(drawing->IsSelected(), 1);
  EXPECT_EQ(drawing->GetOutputAttribute(), 1u);
  EXPECT_EQ(doc->GetLayers().GetLayer(3)->GetFolderDepth(), drawing->GetFolderDepth() + 1);
  EXPECT_EQ(doc->GetLayers().GetLayer(3)->IsSelected(), 0);
  EXPECT_STREQ(doc->GetLayers().GetLayer(0)->GetName().GetStr(), "DummyLayer");
  EXPECT_EQ(doc->GetLayers().GetLayer(0)->GetResolution(), doc->GetPageInfo()->GetReducedResolution(1));
  auto* marks = dynamic_cast<PKTombowLayer*>(doc->GetLayers().GetByType(kLayerTombow, 0));
  ASSERT_NE(marks, nullptr);
  EXPECT_EQ(marks->GetResolution(), 600.0);
  EXPECT_EQ(marks->GetPageInfo(), doc->GetPageInfo());  // shares the page's geometry
}

namespace {

// Fails the third layer-list notification once: set-up is then half done.
struct FailingServices : PKPageServices {
  // Counts every call, including those after the failure, so that the test can tell whether the
  // clean-up notified anyone.
  int notifications = 0;
  void NotifyLayerListChanged(PKPageDocument*, int) override {
    // Tests for exactly 3: calls one and two pass, the third throws and later ones pass again.
    // With "3 or more" the notifications sent during clean-up would throw as well.
    if (++notifications == 3) throw KxException(KXERR_OUT_OF_MEMORY, 0u);
  }
};

}  // namespace

// Set-up throws halfway while a window is attached. Afterwards the page must have no layers at
// all, not even the paper, and the views must have been told.
TEST(PKPageDocumentSetup, FailedSetUpDeletesTheLayersItMade) {
  EnsurePool();
  FailingServices services;
  // The scope refers to the local services object by address, so it has to end before that object
  // does. The document is created inside the scope and deleted before it ends, as it may notify
  // the services until then.
  auto wiring = std::make_unique<PKServicesScope>(
      pkServicesChanged([&services](PKServices& s) { s.pageServices = &services; }));
  auto doc = std::make_unique<PKPageDocument>();
  {
    PKPageEditViewBase view;
    PKPageWindowBase window(doc.get(), &view);  // inserting now tells the views
    view.SyncLayerArray();
    EXPECT_ANY_THROW(doc->SetupNewPage(PKPageInfo(600)));
    EXPECT_EQ(doc->GetLayers().GetCount(), 0);
    // Three calls lead up to the failure, so a count above 3 can only come from the clean-up.
    EXPECT_GT(services.notifications, 3);  // the views heard of the emptied list
  }
  // The window and view were destroyed at the end of the block above, before the document that the
  // window points to.
  doc.reset();
  wiring.reset();
}

TEST(PKPageDocumentSetup, SnappedGuideRoundsHalfwayAwayFromTheGridOrigin) {
  // The grid's origin lies at (origin, 1 mm): a vertical guide (an x) snaps
  // from the origin's x, a horizontal one (a y) from its y.
  struct Case {
    int vertical;
    double origin, position, expected;
  } cases[] = {{1, 0, 15, 20}, {1, 0, -15, -20}, {1, 0, 14.9, 10}, {1, 3, 8, 13}, {1, 3, -2, -7},
               {0, 3, 8, 11},  {0, 7, -4, -9}};
  // Each case gets a new page, so its guide is the only one in the guide layer and no earlier
  // origin remains.
  for (const Case& c : cases) {
    auto doc = NewPage();
    auto* grid = dynamic_cast<PKGridLayer*>(doc->GetLayers().GetByType(kLayerGrid, 0));
    ASSERT_NE(grid, nullptr);
    // The y origin stays at 1 mm while x varies, so mixing up the axes shows: the horizontal guide
    // at 8 with x origin 3 would land on 13 instead of 11.
    grid->SetPositionLengths(KxLength(c.origin, KxLength::kUnitMillimeter), KxLength(1.0, KxLength::kUnitMillimeter));
    PKGuideRequest request;
    request.guide.position = KxLength(c.position, KxLength::kUnitMillimeter, 600);
    request.guide.orientation = c.vertical;
    request.snap = 1;
    ASSERT_EQ(doc->AddGuide(request), 1);
    auto* guides = dynamic_cast<PKGuideLayer*>(doc->GetLayers().GetByType(kLayerGuide, 0));
    ASSERT_NE(guides, nullptr);
    ASSERT_EQ(guides->GetGuideCount(), 1);
    EXPECT_NEAR(guides->GetGuide(0).position.GetAs(KxLength::kUnitMillimeter), c.expected, 1e-9) << c.position;
  }
}

// A new page has no guide layer, so the first request creates one. The second, made while that
// layer is current, must add to it rather than create another.
TEST(PKPageDocumentSetup, GuidesJoinTheCurrentGuideLayerWithOneUndoStepEach) {
  auto doc = NewPage();
  PKGuideRequest request;
  request.guide.position = KxLength(30.0, KxLength::kUnitMillimeter, 600);
  doc->AddGuide(request);
  PKLayer* guides = doc->GetLayers().GetByType(kLayerGuide, 0);
  ASSERT_NE(guides, nullptr);
  doc->SetCurrentLayer(guides);
  // Read after the first guide, so only the second guide's step is counted. The undo further down
  // then takes back the 40 mm guide and leaves the one at 30 mm.
  const int undoBefore = doc->GetUndoManager()->GetUndoCount();
  request.guide.position = KxLength(40.0, KxLength::kUnitMillimeter, 600);
  doc->AddGuide(request);
  EXPECT_EQ(doc->GetLayers().CountByType(kLayerGuide), 1);
  EXPECT_EQ(static_cast<PKGuideLayer*>(guides)->GetGuideCount(), 2);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), undoBefore + 1);
  EXPECT_FALSE(doc->GetUndoManager()->GetUndoItem(0)->GetName().IsEmpty());  // "add guide"
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(static_cast<PKGuideLayer*>(guides)->GetGuideCount(), 1);
}

namespace {

int CountTexts(const PKPageDocument& doc) { return doc.GetLayers().CountByType(kLayerText); }

}  // namespace

// The file has four lines, one of them empty, which gives three layers. The last line counts
// although no break ends it.
TEST(PKPageDocumentSetup, ImportTextMakesOneLayerPerNonEmptyLine) {
  auto doc = NewPage();
  TempTextFile file("first\r\n\nsecond\nlast without break");
  EXPECT_EQ(doc->ImportTextFile(file.File()), 3);
  ASSERT_EQ(CountTexts(*doc), 3);
  std::vector<std::string> texts;
  for (int i = 0; i < doc->GetLayers().GetCount(); ++i) {
    if (auto* t = dynamic_cast<PKTextLayer*>(doc->GetLayers().GetLayer(i))) texts.emplace_back(t->GetText().GetStr());
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), "last without break"), texts.end());

  // A file of nothing but line breaks creates no layer, and it must not leave an empty undo step
  // behind either.
  auto empty = NewPage();
  const int undo = empty->GetUndoManager()->GetUndoCount();
  TempTextFile breaks("\r\n\n\n");
  EXPECT_EQ(empty->ImportTextFile(breaks.File()), 0);
  EXPECT_EQ(CountTexts(*empty), 0);
  EXPECT_EQ(empty->GetUndoManager()->GetUndoCount(), undo);
}

// Of 250 lines, the first 100 are imported before the first question. Yes brings in another 100,
// and no at the second question leaves the last 50 out. What was imported by then stays, and a
// single undo removes all 200 layers.
TEST(PKPageDocumentSetup, LongImportAsksEveryHundredLayersAndStopsOnNo) {
  std::string text;
  for (int i = 0; i < 250; ++i) text += "line " + std::to_string(i) + "\n";
  TempTextFile file(text);
  auto doc = NewPage();
  const int undo = doc->GetUndoManager()->GetUndoCount();
  AlertScript script({IDYES, IDNO});
  EXPECT_EQ(doc->ImportTextFile(file.File()), 200);
  EXPECT_EQ(AlertScript::asked, 2);
  EXPECT_EQ(CountTexts(*doc), 200);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), undo + 1);  // one undo step for the whole import
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(CountTexts(*doc), 0);
}

TEST(PKPageDocumentSetup, ImportedTextsStepLeftByTheirFrameWidth) {
  auto doc = NewPage();
  TempTextFile file("a\nb\n");
  doc->ImportTextFile(file.File());
  std::vector<const PKLayer*> texts;
  for (int i = 0; i < doc->GetLayers().GetCount(); ++i) {
    if (doc->GetLayers().GetLayer(i)->GetTypeCode() == kLayerText) texts.push_back(doc->GetLayers().GetLayer(i));
  }
  ASSERT_EQ(texts.size(), 2u);
  // The first text starts 200 high-resolution pixels left of the page's right edge, at the top.
  // Positions count in 1200-dpi pixels whatever the page's resolution.
  const int x0 = doc->GetPageInfo()->GetPageWidth().GetAsPixel(1200) - 200;
  // The test does not assume in which order the two layers are stacked: the one standing at the
  // starting x is the first line's.
  const bool firstBelow = texts[0]->GetPosition().x == x0;
  const PKLayer* first = firstBelow ? texts[0] : texts[1];
  const PKLayer* second = firstBelow ? texts[1] : texts[0];
  // The laid-out text's width, in high-resolution pixels.
  const int step = static_cast<int>(first->GetWidth() / first->GetResolution() * 1200);
  // With a step of zero the last check would pass even if both texts stood at the same place.
  ASSERT_GT(step, 0);
  EXPECT_EQ(first->GetPosition(), KxPoint(x0, 0));
  EXPECT_EQ(second->GetPosition().x, x0 - step);
}

// The two refusals differ: a layer that is not a panel frame gives -1, while a real frame off the
// page gives 0 and raises one alert.
TEST(PKPageDocumentSetup, FrameOutsideThePageIsRefusedWithAnAlert) {
  auto doc = NewPage();
  EXPECT_EQ(doc->OpenFrameLayer(doc->GetLayers().GetLayer(3)), -1);  // not a panel frame
  PKGroupRecord record;
  record.panel = 1;
  record.name = "frame";
  // CreateGroupLayer returns a layer that is not yet in the document, so the test has to own it.
  // The panel flag in the record is what makes it type 8193 instead of an ordinary group.
  std::unique_ptr<PKLayer> frame(doc->CreateGroupLayer(record));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetTypeCode(), 8193u);
  frame->SetPosition(-100000, -100000);  // content lies far above and left of the page
  AlertScript script({IDOK});
  EXPECT_EQ(doc->OpenFrameLayer(frame.get()), 0);
  EXPECT_EQ(AlertScript::asked, 1);
}

TEST(PKPageDocumentSetup, LeafLayersReplaceGroupsByTheirMembers) {
  auto doc = NewPage();
  PKGroupRecord record;
  // The members pass to the record, from there to the group, and with the group to the document,
  // so nothing here deletes them.
  record.members.Add(CreateLayer(kLayerRasterV3, 1, doc->GetPageInfo()));
  record.members.Add(CreateLayer(kLayerTone, -1, doc->GetPageInfo()));
  PKLayer* group = doc->CreateGroupLayer(record);
  ASSERT_NE(group, nullptr);
  doc->InsertLayer(group, -1, 0);
  PKLayerArray flat;
  // The flat list borrows layers that belong to the document or to the group inside it, and must
  // not delete them.
  flat.SetOwnsLayers(0);
  CollectLeafLayers(&flat, &doc->GetLayers());
  std::vector<uint32_t> types = Types(flat);
  EXPECT_EQ(std::count(types.begin(), types.end(), 4097u), 0);
  EXPECT_EQ(std::count(types.begin(), types.end(), 257u), 1);
  // The group was inserted on top and the tone is its upper member, so the tone ends the flat
  // list. This shows that members take their group's place in the stack.
  EXPECT_EQ(flat.GetLayer(flat.GetCount() - 1)->GetTypeCode(), 257u);
}

// The tone layer sits inside a group, so the change reaches it only if the call descends into
// child arrays. The undo items are gathered in the caller's parent item, which is why the test
// undoes through that item and not through the document.
TEST(PKPageDocumentSetup, ToneMaskChangeReachesGroupMembersAndUndoes) {
  auto doc = NewPage();
  PKGroupRecord record;
  PKLayer* tone = CreateLayer(kLayerTone, -1, doc->GetPageInfo());
  record.members.Add(tone);
  doc->InsertLayer(doc->CreateGroupLayer(record), -1, 0);
  auto parent = std::make_unique<PKDoItemMulti>();
  doc->ApplyToneMask(1, &doc->GetLayers(), parent.get());
  EXPECT_EQ(static_cast<PKToneLayer*>(tone)->GetDisplayWord(3), 1);
  EXPECT_GE(parent->GetChildCount(), 2);  // the tone member and the drawing layer (type 5)
  PKEditContext context;
  parent->Undo(&context);
  EXPECT_EQ(static_cast<PKToneLayer*>(tone)->GetDisplayWord(3), 0);
}

// Unlike CreateGroupLayer, this call inserts the new panel itself, at the top of the stack, so the
// test must not delete it. The select flag makes it the current layer and withMask adds the mask
// member next to the drawing layer.
TEST(PKPageDocumentSetup, PanelLayerHoldsDrawingAndMaskMembers) {
  auto doc = NewPage();
  PKPanelRecord record;
  record.bits = 8;
  record.resolution = 300;
  record.withMask = 1;
  record.select = 1;
  PKLayer* panel = doc->CreatePanelLayer(record);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetTypeCode(), 8193u);
  EXPECT_EQ(doc->GetLayers().IndexOf(panel), doc->GetLayers().GetCount() - 1);
  EXPECT_EQ(doc->GetCurrentLayer(), panel);
  ASSERT_NE(panel->GetImage(), nullptr);
  // The panel's image covers the page width at the panel's own 300 dpi, not at the page's 600.
  EXPECT_EQ(panel->GetImage()->GetWidth(), doc->GetPageInfo()->GetPageWidth().GetAsPixel(300));
  std::vector<uint32_t> members = Types(*panel->GetChildArray());
  EXPECT_EQ(std::count(members.begin(), members.end(), 5u), 1);
  EXPECT_EQ(std::count(members.begin(), members.end(), 0x100001u), 1);
}

TEST(PKPageDocumentSetup, CommittedCropMarkSettingsUndoOnThePage) {
  auto doc = NewPage();
  auto* marks = dynamic_cast<PKTombowLayer*>(doc->GetLayers().GetByType(kLayerTombow, 0));
  ASSERT_NE(marks, nullptr);
  marks->BeginSettingsEdit();
  // The edits go into a copy. The marks share the page's own geometry object, so writing to it
  // directly would change the page before ApplySettings could record the old values.
  PKPageInfo edited(*doc->GetPageInfo());
  edited.SetBleed(KxLength(2.0, KxLength::kUnitMillimeter));
  edited.SetFrameOffset(KxLength(4.0, KxLength::kUnitMillimeter));
  PKPageUndoReceiver window(doc.get(), nullptr);
  const int undo = doc->GetUndoManager()->GetUndoCount();
  EXPECT_EQ(marks->ApplySettings(edited, 1, &window), 1);
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), undo + 1);
  auto mm = [](const KxLength& l) { return l.GetAs(KxLength::kUnitMillimeter); };
  ASSERT_EQ(doc->Undo(), 1);
  // 5 mm and 0 mm are the bleed and frame offset a new page starts with. They are read from the
  // document's page info, so the undo must reach the page and not only the crop-mark layer.
  EXPECT_DOUBLE_EQ(mm(doc->GetPageInfo()->GetBleed()), 5.0);
  EXPECT_DOUBLE_EQ(mm(doc->GetPageInfo()->GetFrameOffset()), 0.0);
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_DOUBLE_EQ(mm(doc->GetPageInfo()->GetBleed()), 2.0);
  EXPECT_DOUBLE_EQ(mm(doc->GetPageInfo()->GetFrameOffset()), 4.0);
}
