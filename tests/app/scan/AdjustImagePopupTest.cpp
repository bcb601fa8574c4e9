// The image-placement popup: what it shows for the page and the stored
// placements, the flags each change sends, the pixel ratio, the last import's
// position in page pixels, and closing when covered without activation.
#include <gtest/gtest.h>

#include <vector>

#include "PKAdjustImageTarget.h"
#include "PKWAdjustImagePopup.h"
#include "win32/windows.h"

namespace {

using PKTOOL::PKWAdjustImagePopup;
using P = PKWAdjustImagePopup;

// Answers the popup's queries from plain fields that a test can set, and logs each command in a
// vector, so a test checks both what was sent and how often.
class FakeTarget : public PKTOOL::PKAdjustImageTarget {
public:
  FakeTarget() {
    // A real window is needed: the popup is created on it, and the closing test compares it with
    // the focus.
    window = CreateWindowExA(0, "STATIC", "transform", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
  }
  ~FakeTarget() override { DestroyWindow(window); }
  void PlaceByReference(uint16_t flags) override { placed.push_back(flags); }
  void SetPixelRatio(int ratio) override { ratios.push_back(ratio); }
  void PlaceOnQuad(const POINT corners[4], int merge) override {
    // The array belongs to the caller, so the four corners are copied before the call returns.
    quads.emplace_back(corners, corners + 4);
    merges.push_back(merge);
  }
  HWND GetTargetWindow() override { return window; }
  int HasOpenedFrame() override { return frameOpened; }
  int IsSinglePage() override { return single; }
  double GetBaseResolution() override { return 600.0; }
  void GetStoredPlacement(int index, KxPointD corners[4]) override {
    // By default all corners are zero, so they coincide and the placement counts as empty.
    for (int i = 0; i < 4; ++i) corners[i] = stored[index][i];
  }

  HWND window = nullptr;
  int frameOpened = 0, single = 0;
  KxPointD stored[2][4] = {};
  std::vector<uint16_t> placed;
  std::vector<int> ratios, merges;
  std::vector<std::vector<POINT>> quads;
};

class AdjustImagePopup : public ::testing::Test {
protected:
  // The fields of the target and the popup that shape the first display have to be set before this
  // call.
  void Open() {
    ASSERT_TRUE(popup.Create(target.window));
    h = popup.GetHandle();
  }
  // Runs before the fixture's members are destroyed, so the popup's window goes before its
  // target's. A test may already have closed it, hence the IsWindow check.
  void TearDown() override {
    if (h && IsWindow(h)) DestroyWindow(h);
  }
  // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would cause
  // is sent by hand.
  void Select(int combo, int index) {
    SendDlgItemMessageA(h, combo, CB_SETCURSEL, index, 0);
    SendMessageA(h, WM_COMMAND, MAKELONG(combo, CBN_SELCHANGE), (LPARAM)GetDlgItem(h, combo));
  }
  // Sends only the notification; the check state of a radio button stays as it was, so a test sets
  // that itself first.
  void Click(int id, int code) { SendMessageA(h, WM_COMMAND, MAKELONG(id, code), (LPARAM)GetDlgItem(h, id)); }
  int Count(int combo) { return (int)SendDlgItemMessageA(h, combo, CB_GETCOUNT, 0, 0); }
  int Selected(int combo) { return (int)SendDlgItemMessageA(h, combo, CB_GETCURSEL, 0, 0); }

  FakeTarget target;
  // Declared after the target, whose address it takes, and therefore destroyed before it.
  PKWAdjustImagePopup popup{&target};
  HWND h = nullptr;
};

TEST_F(AdjustImagePopup, OpensOnTheStoredChoicesFallingBackWhereThePageCannotHaveThem) {
  // Stored with the opened frame and the bottom side, but no frame is open.
  popup.m_flags = P::kOpenedFrame | P::kBottom | P::kRightPage;
  target.single = 1;
  Open();
  EXPECT_EQ(Count(P::kReferenceId), 4);  // no "格" without an opened frame
  EXPECT_EQ(Selected(P::kReferenceId), 0);  // paper
  EXPECT_EQ(IsDlgButtonChecked(h, P::kBottomId), BST_CHECKED);
  EXPECT_EQ(Selected(P::kPageId), 1);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, P::kPageId)));  // a single page
  EXPECT_EQ(Selected(P::kPixelRatioId), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, P::kLastPositionId)));  // nothing stored
  // Filling the controls must not count as a change: opening alone sends no placement.
  EXPECT_TRUE(target.placed.empty());
}

TEST_F(AdjustImagePopup, EachChangeSendsTheRebuiltFlags) {
  target.frameOpened = 1;
  // One corner off the origin is enough to make this placement non-empty, which enables the
  // last-position button.
  target.stored[1][2] = KxPointD(1, 1);
  Open();
  EXPECT_EQ(Count(P::kReferenceId), 5);
  EXPECT_EQ(Selected(P::kReferenceId), 0);
  EXPECT_EQ(IsDlgButtonChecked(h, P::kTopId), BST_CHECKED);  // the constructor's paper, top, left page
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, P::kLastPositionId)));
  Select(P::kReferenceId, 2);
  Select(P::kPageId, 1);
  Click(P::kRightLabelId, STN_CLICKED);  // the label checks its radio
  // Index 4 exists only because the target reports an opened frame; without one the list ends at
  // index 3.
  Select(P::kReferenceId, 4);
  CheckRadioButton(h, P::kTopId, P::kBottomId, P::kBottomId);
  Click(P::kBottomId, BN_CLICKED);
  // Five changes give five entries, each a whole flag word: the right page chosen second is still
  // there in the fifth.
  EXPECT_EQ(target.placed, (std::vector<uint16_t>{P::kInnerCropFrame | P::kTop | P::kLeftPage,
                                                  P::kInnerCropFrame | P::kTop | P::kRightPage,
                                                  P::kInnerCropFrame | P::kRight | P::kRightPage,
                                                  P::kOpenedFrame | P::kRight | P::kRightPage,
                                                  P::kOpenedFrame | P::kBottom | P::kRightPage}));
  EXPECT_EQ(IsDlgButtonChecked(h, P::kRightId), BST_UNCHECKED);
}

TEST_F(AdjustImagePopup, ASinglePageAlwaysPlacesOnTheLeftPage) {
  target.single = 1;
  Open();
  // Moves the disabled list to the right page without a notification; the click that follows
  // rebuilds the flags and must ignore that choice.
  SendDlgItemMessageA(h, P::kPageId, CB_SETCURSEL, 1, 0);
  Click(P::kLeftId, BN_CLICKED);
  ASSERT_EQ(target.placed.size(), 1u);
  EXPECT_EQ(target.placed[0] & (P::kLeftPage | P::kRightPage), P::kLeftPage);
}

TEST_F(AdjustImagePopup, PixelRatiosAndTheLastImportsPositionInPagePixels) {
  // The first placement is empty; the second is used (mm at 600 dpi).
  const KxPointD second[4] = {{25.4, 0}, {25.4, 50.8}, {76.2, 50.8}, {76.2, 0}};
  for (int i = 0; i < 4; ++i) target.stored[1][i] = second[i];
  Open();
  // Index i stands for the ratio 2 to the power i, so index 3 sends 8.
  for (int i = 0; i < 4; ++i) Select(P::kPixelRatioId, i);
  EXPECT_EQ(target.ratios, (std::vector<int>{1, 2, 4, 8}));
  Click(P::kLastPositionId, BN_CLICKED);
  ASSERT_EQ(target.quads.size(), 1u);
  // Millimetres become pixels as mm / 25.4 * 600: 50.8 gives 1200 and 76.2 gives 1800.
  const POINT expected[4] = {{600, 0}, {600, 1200}, {1800, 1200}, {1800, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(target.quads[0][i].x, expected[i].x) << i;
    EXPECT_EQ(target.quads[0][i].y, expected[i].y) << i;
  }
  EXPECT_EQ(target.merges, (std::vector<int>{1}));
}

TEST(AdjustImagePlacement, CornersCloserThanAHundredMillionthOfAMillimetreAreOnePoint) {
  const double base = 0.0;  // so that the spread is exact
  // The limit itself is not empty: 0.5e-8 still counts as one point, exactly 1e-8 does not.
  const struct {
    double spread;
    bool empty;
  } cases[] = {{0.0, true}, {0.5e-8, true}, {1e-8, false}, {1.0, false}};
  for (const auto& c : cases) {
    // Only the last corner moves off: neighbours are compared.
    const KxPointD corners[4] = {{base, base}, {base, base}, {base, base}, {base + c.spread, base}};
    EXPECT_EQ(P::IsEmptyPlacement(corners), c.empty) << c.spread;
  }
}

TEST_F(AdjustImagePopup, TheImagesPlacementWinsOverTheTemplatesAndNothingMovesWithoutEither) {
  Open();
  popup.AlignToLastPlacement();
  EXPECT_TRUE(target.quads.empty());
  const KxPointD image[4] = {{25.4, 12.7}, {25.4, 25.4}, {50.8, 25.4}, {50.8, 12.7}};
  const KxPointD other[4] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
  for (int i = 0; i < 4; ++i) target.stored[0][i] = image[i], target.stored[1][i] = other[i];
  popup.AlignToLastPlacement();
  ASSERT_EQ(target.quads.size(), 1u);
  // 25.4 and 12.7 mm give 600 and 300. The template's corner at 1 mm would have landed near pixel
  // 24.
  EXPECT_EQ(target.quads[0][0].x, 600);
  EXPECT_EQ(target.quads[0][0].y, 300);
  EXPECT_EQ(target.quads[0][2].x, 1200);
}

TEST_F(AdjustImagePopup, CoveredWithoutActivationItClosesAndTheTargetGetsTheFocus) {
  Open();
  // Without SWP_NOACTIVATE the change of order comes with activation, which must leave the popup
  // open.
  WINDOWPOS activating{h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE};
  SendMessageA(h, WM_WINDOWPOSCHANGING, 0, (LPARAM)&activating);
  EXPECT_TRUE(IsWindow(h));  // activated: stays
  WINDOWPOS covered{h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE};
  SendMessageA(h, WM_WINDOWPOSCHANGING, 0, (LPARAM)&covered);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetFocus(), target.window);
}

}  // namespace
