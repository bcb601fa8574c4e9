// The layer-move, object-selection and joint-line tools' option views, headless: the
// palette shows the tool's one view, a refresh shows the tool's record, and
// what is chosen, checked and typed reaches the record (typed lengths
// clamped into their range).
#include <gtest/gtest.h>
#include <iconv.h>

#include <memory>
#include <string>
#include <vector>

#include "KxLength.h"
#include "PKJointLineParam.h"
#include "PKLayerMoveParam.h"
#include "PKSelectObjectParam.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolPaletteProvider.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWJointLineOptionView.h"
#include "PKWLayerMoveOptionView.h"
#include "PKWSelectObjectOptionView.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace {

using namespace PKTOOL;

// Checks the option views of three tools against their parameter records. A test fetches its tool,
// sets the record, has the palette rebuild its views and then looks at the controls. It next
// changes the controls by window messages and reads the record again. The record is the shared
// state, so values must be put in before the rebuild or be followed by a refresh to show. The
// joint colour rule is also tested on its own, without a window.
PKTool* MoveSelectMakeTool(int) { return new PKTool; }

// A UTF-8 text in the code page the program's windows hold (936).
std::string InCodePage(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  // Without a converter the text goes back as it came.
  if (cd == (iconv_t)-1) return utf8;
  // The code page needs at most two bytes for a character, so twice the UTF-8 length is always
  // enough room.
  std::string out(utf8.size() * 2 + 1, '\0');
  char* in = const_cast<char*>(utf8.data());
  char* to = out.data();
  size_t inLeft = utf8.size(), outLeft = out.size();
  iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  // iconv counts outLeft down as it writes, so the difference is the number of bytes written. Two
  // Chinese characters are 6 bytes in UTF-8: the buffer has 13, 4 are written, 9 are left, and the
  // text is cut to 4.
  out.resize(out.size() - outLeft);
  return out;
}
// Takes the list by value, so it converts its own copy.
std::vector<std::string> AllInCodePage(std::vector<std::string> texts) {
  for (std::string& t : texts) t = InCodePage(t);
  return texts;
}

// Unlike a fixture with one fixed tool, this one stops at the empty palette window. Each test that
// needs a view picks its tool and rebuilds.
class MoveSelectViews : public ::testing::Test {
protected:
  MoveSelectViews()
      : service(std::make_unique<PKToolManager>(&MoveSelectMakeTool)),
        scope(pkServicesChanged([this](PKServices& s) {
          s.toolHost = &service;
          s.toolPalettes = &factory;
        })) {}

  void SetUp() override {
    option.reset(static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolOptionSlot)));
    ASSERT_TRUE(option);
    option->Create(nullptr);
    ASSERT_TRUE(option->GetHandle());
  }
  // Gives the manager's existing tool of that kind, or creates it.
  PKTool* Tool(int kind) {
    PKTool* tool = service.GetManager().FindTool(kind);
    return tool ? tool : service.GetManager().CreateTool(kind);
  }
  // Flips the box first and then notifies the view, without looking at the button's type, so it is
  // meant for check boxes. The joint-line colour buttons are notified directly in their test.
  static void Click(HWND view, int id) {
    ::CheckDlgButton(view, id, ::IsDlgButtonChecked(view, id) ? BST_UNCHECKED : BST_CHECKED);
    ::SendMessageA(view, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)::GetDlgItem(view, id));
  }
  // Setting the selection by message does not notify the view, so the notice is sent after it.
  static void Choose(HWND view, int id, int index) {
    ::SendDlgItemMessageA(view, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(view, WM_COMMAND, MAKELONG(id, CBN_SELCHANGE), (LPARAM)::GetDlgItem(view, id));
  }
  static std::vector<std::string> Items(HWND view, int id) {
    std::vector<std::string> items;
    const int count = static_cast<int>(::SendDlgItemMessageA(view, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = "";
      ::SendDlgItemMessageA(view, id, CB_GETLBTEXT, static_cast<WPARAM>(i), (LPARAM)text);
      items.push_back(text);
    }
    return items;
  }
  static int Selected(HWND view, int id) {
    return static_cast<int>(::SendDlgItemMessageA(view, id, CB_GETCURSEL, 0, 0));
  }

  PKToolService service;
  PKToolPaletteWindows factory;
  // Must stay behind the service and factory it points to and ahead of the palette, so that
  // destruction runs palette, scope, then the rest.
  PKServicesScope scope;
  std::unique_ptr<PKWToolOptionPalette> option;
};

TEST_F(MoveSelectViews, TheLayerMoveListsShowAndSetTheToneMoveAndTheActionRecord) {
  PKTool* tool = Tool(kToolKindLayerMove);
  ASSERT_NE(tool, nullptr);
  auto* param = dynamic_cast<PKLayerMoveParam*>(tool->GetParam());
  ASSERT_NE(param, nullptr);
  // Set before the rebuild, so the selections checked below have to come from the record.
  param->toneMoveMode = 2;
  param->actionAddMode = 1;
  option->RebuildViews(tool);
  EXPECT_EQ(option->GetShownPanels(), std::vector<int>{8});
  auto* view = dynamic_cast<PKWLayerMoveOptionView*>(option->GetViewOfKind(8));
  ASSERT_NE(view, nullptr);
  HWND w = view->GetHandle();
  using V = PKWLayerMoveOptionView;
  // The position in the list is the stored value: entry 2 is selected for mode 2, and choosing
  // entry 1 stores 1.
  EXPECT_EQ(Items(w, V::kToneMoveMode), AllInCodePage({"移动图层", "花样移动", "花样旋转"}));
  EXPECT_EQ(Items(w, V::kActionAddMode), AllInCodePage({"位置", "移动量"}));
  EXPECT_EQ(Selected(w, V::kToneMoveMode), 2);
  EXPECT_EQ(Selected(w, V::kActionAddMode), 1);
  Choose(w, V::kToneMoveMode, 1);
  Choose(w, V::kActionAddMode, 0);
  EXPECT_EQ(param->toneMoveMode, 1);
  EXPECT_EQ(param->actionAddMode, 0);
  // Rebuilt views keep three and two entries.
  option->RebuildViews(tool);
  // Looked up again after the rebuild instead of relying on the earlier pointer and window.
  view = dynamic_cast<PKWLayerMoveOptionView*>(option->GetViewOfKind(8));
  ASSERT_NE(view, nullptr);
  // Lists filled a second time on top of the old entries would count six and four.
  EXPECT_EQ(Items(view->GetHandle(), V::kToneMoveMode).size(), 3u);
  EXPECT_EQ(Items(view->GetHandle(), V::kActionAddMode).size(), 2u);
  // The choice made before the rebuild survives it because it is in the record.
  EXPECT_EQ(Selected(view->GetHandle(), V::kToneMoveMode), 1);
}

TEST_F(MoveSelectViews, TheObjectSelectChecksAndIntervalReachTheRecord) {
  PKTool* tool = Tool(kToolKindSelectObject);
  ASSERT_NE(tool, nullptr);
  auto* param = dynamic_cast<PKSelectObjectParam*>(tool->GetParam());
  ASSERT_NE(param, nullptr);
  param->Reset();
  param->snapInterval.Set(2.5, KxLength::kUnitMillimeter, 0.0);
  option->RebuildViews(tool);
  EXPECT_EQ(option->GetShownPanels(), std::vector<int>{7});
  auto* view = dynamic_cast<PKWSelectObjectOptionView*>(option->GetViewOfKind(7));
  ASSERT_NE(view, nullptr);
  HWND w = view->GetHandle();
  using V = PKWSelectObjectOptionView;
  // Reset values: continuous off, snapping on, all layers on.
  EXPECT_EQ(::IsDlgButtonChecked(w, V::kRulerContinuous), (UINT)BST_UNCHECKED);
  EXPECT_EQ(::IsDlgButtonChecked(w, V::kGuideSnapRuler), (UINT)BST_CHECKED);
  EXPECT_EQ(::IsDlgButtonChecked(w, V::kAllLayers), (UINT)BST_CHECKED);
  char text[64] = "";
  ::GetWindowTextA(view->IntervalEdit().GetHandle(), text, sizeof text);
  // Compares the start of the text, so what follows 2.5 is left open.
  EXPECT_EQ(std::string(text).rfind("2.5", 0), 0u) << text;
  EXPECT_NE(::GetDlgItem(w, V::kIntervalPopup), nullptr);
  const struct {
    int id;
    int32_t PKSelectObjectParam::*field;
    // The value after one click, the opposite of the reset value: the first box starts off and
    // ends at 1, the other two start on and end at 0.
    int32_t after;
  } clicks[] = {{V::kRulerContinuous, &PKSelectObjectParam::rulerContinuous, 1},
                {V::kGuideSnapRuler, &PKSelectObjectParam::guideSnapRuler, 0},
                {V::kAllLayers, &PKSelectObjectParam::allLayers, 0}};
  for (const auto& c : clicks) {
    Click(w, c.id);
    EXPECT_EQ(param->*c.field, c.after) << c.id;
  }
  // The interval stays usable with snapping off.
  EXPECT_TRUE(::IsWindowEnabled(view->IntervalEdit().GetHandle()));
  const struct {
    const char* typed;
    // The range is 0.1 to 10 mm: "30" is stored as 10.0 and "0" as 0.1.
    double stored;
  } typed[] = {{"4.5", 4.5}, {"30", 10.0}, {"0", 0.1}};
  for (const auto& t : typed) {
    ::SetWindowTextA(view->IntervalEdit().GetHandle(), t.typed);
    ::SendMessageA(w, WM_COMMAND, MAKELONG(V::kInterval, EN_CHANGE), (LPARAM)view->IntervalEdit().GetHandle());
    EXPECT_DOUBLE_EQ(param->snapInterval.GetAs(KxLength::kUnitMillimeter), t.stored) << t.typed;
  }
  // After the clicks, a refresh must show the new record and not the reset values.
  option->RefreshViews();
  EXPECT_EQ(::IsDlgButtonChecked(w, V::kRulerContinuous), (UINT)BST_CHECKED);
  EXPECT_EQ(::IsDlgButtonChecked(w, V::kGuideSnapRuler), (UINT)BST_UNCHECKED);
}

TEST_F(MoveSelectViews, TheJointColourMovesOnToOneTheLayerCanDraw) {
  using V = PKWJointLineOptionView;
  const struct {
    uint32_t flags;
    // Colours are 0 black, 1 white and 2 transparent. In these cases a colour that the layer does
    // not draw moves on by one and wraps round: 1 becomes 2 on the mask layer, 2 becomes 0 on the
    // vector layer. A colour that is drawn stays.
    int32_t stored, corrected;
  } cases[] = {
      {3, 2, 0},        // vector layer: transparent is not drawn
      {5, 1, 2},        // mask layer: white is not drawn
      {0x20005, 1, 2},  // finished grey raster layer
      {0x10007, 1, 1},  // 2-bit raster layer: all three
      {3, 0, 0},        {5, 0, 0}, {5, 2, 2},
      {0, 2, 2},        // no drawing: the stored colour stays
  };
  for (const auto& c : cases)
    EXPECT_EQ(V::CorrectJointColor(c.stored, c.flags), c.corrected) << c.flags << " " << c.stored;
}

TEST_F(MoveSelectViews, TheJointLineViewSetsTheColourAndTheClampedWidth) {
  PKTool* tool = Tool(kToolKindJointLine);
  ASSERT_NE(tool, nullptr);
  auto* param = dynamic_cast<PKJointLineParam*>(tool->GetParam());
  ASSERT_NE(param, nullptr);
  param->Reset();
  // White is put in before the rebuild, so the checked button must follow the record.
  param->jointColor = 1;
  option->RebuildViews(tool);
  EXPECT_EQ(option->GetShownPanels(), std::vector<int>{6});
  auto* view = dynamic_cast<PKWJointLineOptionView*>(option->GetViewOfKind(6));
  ASSERT_NE(view, nullptr);
  HWND w = view->GetHandle();
  using V = PKWJointLineOptionView;
  // Without a page window every colour is offered; the stored one is checked.
  for (int c = 0; c < 3; ++c) {
    EXPECT_TRUE(::IsWindowEnabled(view->ColorButton(c).GetHandle())) << c;
    EXPECT_EQ(view->ColorButton(c).GetCheck(), c == 1 ? 1 : 0) << c;
  }
  // Building the view must not correct or rewrite the stored colour.
  EXPECT_EQ(param->jointColor, 1);
  char text[64] = "";
  ::GetWindowTextA(view->WidthEdit().GetHandle(), text, sizeof text);
  // The width after a reset, shown with two decimals.
  EXPECT_EQ(std::string(text).rfind("0.20", 0), 0u) << text;
  EXPECT_NE(::GetDlgItem(w, V::kWidthPopup), nullptr);
  // The button ids run on from kBlack in the order of the colour values. White is left out because
  // it is the current one, so both clicks are real changes.
  for (int c : {2, 0}) {
    ::SendMessageA(w, WM_COMMAND, MAKELONG(V::kBlack + c, BN_CLICKED), (LPARAM)view->ColorButton(c).GetHandle());
    EXPECT_EQ(param->jointColor, c);
    // The view moves the check itself: one button is on after each click and the others are off.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view->ColorButton(i).GetCheck(), i == c ? 1 : 0) << c << " " << i;
  }
  view->ShowJointColor(3);  // not a colour: nothing changes
  // The last click chose 0, so button 0 is the one that must still be checked.
  EXPECT_EQ(view->ColorButton(0).GetCheck(), 1);
  const struct {
    const char* typed;
    // The range is 0.1 to 5 mm: "9" is stored as 5.0 and "0" as 0.1, while 0.35 passes unchanged.
    double stored;
  } typed[] = {{"0.35", 0.35}, {"9", 5.0}, {"0", 0.1}};
  for (const auto& t : typed) {
    ::SetWindowTextA(view->WidthEdit().GetHandle(), t.typed);
    ::SendMessageA(w, WM_COMMAND, MAKELONG(V::kWidth, EN_CHANGE), (LPARAM)view->WidthEdit().GetHandle());
    EXPECT_NEAR(param->jointWidth.GetAs(KxLength::kUnitMillimeter), t.stored, 1e-9) << t.typed;
  }
}

}  // namespace
