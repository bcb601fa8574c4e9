// The numeric page of the free transform in the started program: typed values
// reach the frame through the free transform tool (a relative width scales,
// a relative angle turns), leaving a field turns the relative value into the
// absolute one, a size of nothing is refused, the page's own undo and redo
// put the frame back and forward, and the placement operations put the frame
// on the paper by rule.
#include <cmath>
#include <string>

#include "InkPageApp.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"
#include "PKToolTransform.h"
#include "PKTransform.h"
#include "PKWTransformDlg.h"
#include "PKWTransformPalette.h"
#include "win32/user.h"

namespace {

using PKTOOL::PKWTransformDlg;

class TransformDlg : public apptest::InkPageApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    OpenInkPage("numbers");
    if (HasFatalFailure()) return;
    area = doc->GetSelectArea();
    ASSERT_NE(area, nullptr);
    // The ink's rectangle, 40 x 20 pixels, is selected and transformed.
    area->GetImage()->RectFill(KxRect(100, 100, 140, 120), 0, 0xFF000000u);
    area->UpdateBounds(nullptr);
    ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
    tool = dynamic_cast<PKTOOL::PKToolTransform*>(manager->FindTool(PKTOOL::PKToolTransform::kKind));
    ASSERT_NE(tool, nullptr);
    dlg = std::make_unique<PKWTransformDlg>();
    ASSERT_EQ(dlg->Create(window->GetHandle()), 1);
    ::ShowWindow(dlg->GetHandle(), SW_SHOW);
    dlg->SetTarget(area);
    // The tool keeps its keep-aspect switch from one transform to the next.
    dlg->SetKeepAspect(0);
  }
  void TearDown() override {
    if (dlg) {
      dlg->OnClose(0);
      dlg->Destroy();
      dlg.reset();
    }
    apptest::InkPageApp::TearDown();
  }
  // Types text into a field as the user does: the focus on it, the text
  // changed, then Enter.
  void Type(int field, const char* text) {
    HWND edit = dlg->Edit(field).GetHandle();
    ::SetFocus(edit);
    ::SetWindowTextA(edit, text);
    dlg->OnEditReturn(field);
  }
  double Field(int field) {
    double value = 0;
    dlg->Edit(field).GetReal(&value, 0);
    return value;
  }
  KxPoint Corner(int i) const { return area->GetTransform()->quad[i]; }
  double Side(int a, int b) const {
    return std::hypot(double(Corner(a).x - Corner(b).x), double(Corner(a).y - Corner(b).y));
  }

  PKTOOL::PKSelectArea* area = nullptr;
  PKTOOL::PKToolTransform* tool = nullptr;
  std::unique_ptr<PKWTransformDlg> dlg;
};

TEST_F(TransformDlg, AFiftyPercentWidthWithKeptAspectHalvesTheFrameAndBecomesAbsolute) {
  EXPECT_DOUBLE_EQ(Field(PKWTransformDlg::kWidthAbs), 100);
  dlg->SetKeepAspect(1);
  Type(PKWTransformDlg::kWidthRel, "50");
  // Both sides of the 40 x 20 frame are halved about its middle.
  EXPECT_NEAR(Side(1, 2), 20, 1);
  EXPECT_NEAR(Side(0, 1), 10, 1);
  EXPECT_NEAR((Corner(0).x + Corner(2).x) / 2.0, 120, 1);
  // The relative field goes back to 100; the absolute ones show 50.
  EXPECT_DOUBLE_EQ(Field(PKWTransformDlg::kWidthRel), 100);
  EXPECT_DOUBLE_EQ(Field(PKWTransformDlg::kWidthAbs), 50);
  EXPECT_DOUBLE_EQ(Field(PKWTransformDlg::kHeightAbs), 50);
  EXPECT_DOUBLE_EQ(dlg->GetAbsWidth(), 50);
  EXPECT_EQ(dlg->IsIdle(), 1);
  EXPECT_EQ(dlg->GetUndoCount(), 1);
}

TEST_F(TransformDlg, ThirtyDegreesTurnTheFrameCounterClockwiseAndAddToTheAbsoluteAngle) {
  Type(PKWTransformDlg::kAngleRel, "30");
  // The top edge (corner 0 to corner 3) rises to the right by 30 degrees.
  const double dx = Corner(3).x - Corner(0).x, dy = Corner(3).y - Corner(0).y;
  EXPECT_NEAR(std::atan2(-dy, dx) * 180.0 / M_PI, 30.0, 2.0);
  EXPECT_NEAR(Side(0, 3), 40, 1.5) << "a turn keeps the size";
  EXPECT_DOUBLE_EQ(Field(PKWTransformDlg::kAngleRel), 0);
  EXPECT_DOUBLE_EQ(dlg->GetAbsAngle(), 30);
  EXPECT_DOUBLE_EQ(Field(PKWTransformDlg::kAngleAbs), 30);
  // Further turns are brought into (-360, 360): 30 + 80 + 80 + 90 + 90 = 370 gives 10.
  for (const char* more : {"80", "80", "90", "90"}) Type(PKWTransformDlg::kAngleRel, more);
  EXPECT_DOUBLE_EQ(dlg->GetAbsAngle(), 10);
  EXPECT_DOUBLE_EQ(Field(PKWTransformDlg::kAngleAbs), 10);
}

TEST_F(TransformDlg, ASizeOfNothingIsRefusedAndTheFieldShowsTheKeptSize) {
  const KxPoint before[4] = {Corner(0), Corner(1), Corner(2), Corner(3)};
  for (int field : {PKWTransformDlg::kWidthRel, PKWTransformDlg::kHeightRel, PKWTransformDlg::kWidthAbs,
                    PKWTransformDlg::kHeightAbs}) {
    Type(field, "0");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Corner(i), before[i]) << "field " << field << " corner " << i;
    EXPECT_DOUBLE_EQ(Field(field), 100) << field;
  }
  EXPECT_DOUBLE_EQ(dlg->GetAbsWidth(), 100);
  EXPECT_DOUBLE_EQ(dlg->GetAbsHeight(), 100);
  // A size typed afterwards still scales from the whole frame.
  Type(PKWTransformDlg::kWidthAbs, "200");
  EXPECT_NEAR(Side(1, 2), 80, 1);
  EXPECT_NEAR(Side(0, 1), 20, 1);
}

TEST_F(TransformDlg, UndoPutsTheFrameBackAndRedoTakesTheChangeAgain) {
  const KxPoint start[4] = {Corner(0), Corner(1), Corner(2), Corner(3)};
  dlg->OnUndo();  // nothing to undo yet
  EXPECT_EQ(Corner(0), start[0]);
  EXPECT_EQ(dlg->GetRedoCount(), 0);

  Type(PKWTransformDlg::kLeftRel, "1.0");  // one millimetre at the page's resolution
  const double res = doc->GetPageInfo()->GetBaseResolution();
  const int moved = Corner(0).x - start[0].x;
  EXPECT_NEAR(moved, res / 25.4, 1.0);
  const KxPoint changed[4] = {Corner(0), Corner(1), Corner(2), Corner(3)};
  const double left = Field(PKWTransformDlg::kLeftAbs);

  dlg->OnUndo();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Corner(i), start[i]) << i;
  EXPECT_EQ(dlg->GetUndoCount(), 0);
  EXPECT_EQ(dlg->GetRedoCount(), 1);
  EXPECT_NEAR(Field(PKWTransformDlg::kLeftAbs), left - 1.0, 0.05);

  dlg->OnRedo();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Corner(i), changed[i]) << i;
  EXPECT_NEAR(Field(PKWTransformDlg::kLeftAbs), left, 0.05);
  EXPECT_EQ(dlg->GetUndoCount(), 1);
  EXPECT_EQ(dlg->GetRedoCount(), 0);

  // Reset goes back to the first state and can itself be undone.
  Type(PKWTransformDlg::kAngleRel, "45");
  dlg->OnResetClicked();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Corner(i), start[i]) << i;
  dlg->OnUndo();
  EXPECT_NE(Corner(0), start[0]);
}

TEST_F(TransformDlg, FittingToThePaperFillsItOrKeepsTheAspectAgainstTheChosenSide) {
  int hasLeft = 0, hasRight = 0;
  KxRect paper, right;
  doc->GetPageInfo()->GetPixelRects(100.0, 2, 0, 0, &hasLeft, &paper, &hasRight, &right);
  if (!hasLeft) paper = right;
  ASSERT_FALSE(paper.IsRectEmpty());

  dlg->FitToPaper(PKWTransformDlg::kPaper | PKWTransformDlg::kAlignTop | PKWTransformDlg::kLeftPage);
  EXPECT_NEAR(Corner(0).x, paper.left, 1);
  EXPECT_NEAR(Corner(0).y, paper.top, 1);
  EXPECT_NEAR(Corner(2).x, paper.right, 1);
  EXPECT_NEAR(Corner(2).y, paper.bottom, 1);

  // Keep aspect, against the top: as wide as the paper, 20/40 of that high.
  dlg->SetKeepAspect(1);
  const double angle = Field(PKWTransformDlg::kAngleAbs);
  dlg->FitToPaper(PKWTransformDlg::kPaper | PKWTransformDlg::kAlignTop | PKWTransformDlg::kRightPage);
  EXPECT_NEAR(Corner(0).y, paper.top, 1);
  EXPECT_NEAR(Side(1, 2), paper.Width(), 1);
  EXPECT_NEAR(Side(0, 1), paper.Width() / 2.0, 1);
  // Against the right edge: as high as the paper, its right side at the paper's.
  dlg->FitToPaper(PKWTransformDlg::kPaper | PKWTransformDlg::kAlignRight | PKWTransformDlg::kLeftPage);
  EXPECT_NEAR(Corner(2).x, paper.right, 1);
  EXPECT_NEAR(Side(0, 1), paper.Height(), 1);
  EXPECT_NEAR(Side(1, 2), paper.Height() * 2.0, 1);
  EXPECT_DOUBLE_EQ(Field(PKWTransformDlg::kAngleAbs), angle);
  EXPECT_EQ(dlg->GetUndoCount(), 3) << "each placement is one step of the page";
}

}  // namespace

namespace {

// The palette's panel over the same page: its pages follow the transforms.
class TransformView : public apptest::InkPageApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    OpenInkPage("panel");
    if (HasFatalFailure()) return;
    area = doc->GetSelectArea();
    view = std::make_unique<PKTOOL::PKWTransformView>();
    ASSERT_EQ(view->CreateAsChild(window->GetHandle()), 1);
  }
  void TearDown() override {
    if (view) view->Destroy();
    view.reset();
    apptest::InkPageApp::TearDown();
  }
  void Begin() {
    area->GetImage()->RectFill(KxRect(100, 100, 140, 120), 0, 0xFF000000u);
    area->UpdateBounds(nullptr);
    ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
  }

  PKTOOL::PKSelectArea* area = nullptr;
  std::unique_ptr<PKTOOL::PKWTransformView> view;
};

TEST_F(TransformView, APageLeftFromAnEndedTransformNeverActsOnTheNextOne) {
  Begin();
  view->Open(area, doc);
  PKWTransformDlg* first = view->FindTransformDlg();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTarget(), area);
  // The transform ends without the panel's buttons (the tool's Escape).
  auto* tool = dynamic_cast<PKTOOL::PKToolTransform*>(manager->FindTool(PKTOOL::PKToolTransform::kKind));
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(tool->ApplyTransform(0), 1);
  view->ReleaseTransform();
  EXPECT_EQ(area->transformState, 0);

  // The next transform gets a page of its own; the old one is gone.
  Begin();
  view->Open(area, doc);
  PKWTransformDlg* second = view->FindTransformDlg();
  ASSERT_NE(second, nullptr);
  // The page lies over the tab control: a click on its middle reaches it.
  RECT r{};
  ::GetWindowRect(second->GetHandle(), &r);
  POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ::ScreenToClient(view->GetHandle(), &middle);
  EXPECT_EQ(::ChildWindowFromPoint(view->GetHandle(), middle), second->GetHandle());
  second->SetKeepAspect(0);
  HWND edit = second->Edit(PKWTransformDlg::kWidthAbs).GetHandle();
  ::ShowWindow(second->GetHandle(), SW_SHOW);
  ::SetFocus(edit);
  ::SetWindowTextA(edit, "200");
  second->OnEditReturn(PKWTransformDlg::kWidthAbs);
  // Decide keeps exactly this transform: the selection is twice as wide.
  ::SetFocus(view->GetHandle());
  view->OnClickedDecide();
  EXPECT_EQ(view->FindTransformDlg(), nullptr);
  EXPECT_EQ(area->transformState, 0);
  KxRect bounds;
  area->GetAreaRect(0, &bounds);
  EXPECT_NEAR(bounds.Width(), 80, 2);
  EXPECT_NEAR(bounds.Height(), 20, 2);
}

}  // namespace
