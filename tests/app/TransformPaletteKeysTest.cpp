// The transform palette that opens for a placed picture sits in a window of
// its own. Its pages put the focus into their first edit as they are made;
// the keys must still go to the page window, whose free transform places
// the picture on Return, unless the user had the palette active.
// Return over the page presses the palette's "确定", which places the
// picture. Both kinds of placement: a plain picture (the layer page) and a
// picture to become line and tone layers (the conversion page).
#include <memory>

#include "InkPageApp.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKImageTransformer.h"
#include "PKUndoManager.h"
#include "PKWTransformPalette.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace {

using PKTOOL::PKWTransformView;

class TransformPaletteKeys : public apptest::InkPageApp, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    OpenInkPage("keys");
    if (HasFatalFailure()) return;
    page = window->GetHandle();
    main = ::GetAncestor(page, GA_ROOT);
    KxVOffscreen* picture = KxVOffscreen::CreateOffscreen(8);
    picture->Create(kxGetVirtualMemory(), 120, 90, 600.0);
    picture->RectFill(KxRect(0, 0, 120, 90), 0, 0xFF999999u);
    picture->RectFill(KxRect(10, 10, 60, 60), 0, 0xFF000000u);
    ASSERT_EQ(doc->ImportImageAsLayer(GetParam(), picture, "scan"), 1);
    ASSERT_NE(doc->GetTransformer(), nullptr);
    // The palette: a window of its own, owned by the main window.
    palette = ::CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "palette", WS_POPUP | WS_VISIBLE, 0, 0, 320, 480, main,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(palette, nullptr);
    view = std::make_unique<PKWTransformView>();
    ASSERT_EQ(view->CreateAsChild(palette), 1);
  }
  void TearDown() override {
    if (view) {
      view->OnClickedCancel();
      view->Destroy();
      view.reset();
    }
    if (palette) ::DestroyWindow(palette);
    if (doc) doc->SetTransformer(nullptr);
    apptest::InkPageApp::TearDown();
  }

  HWND page = nullptr, main = nullptr, palette = nullptr;
  std::unique_ptr<PKWTransformView> view;
};

TEST_P(TransformPaletteKeys, TheKeysStayWithThePageWindowWhenThePaletteOpens) {
  ::SetFocus(page);
  ASSERT_EQ(::GetActiveWindow(), main);
  ASSERT_EQ(::GetFocus(), page);
  view->Open(doc->GetSelectArea(), doc);
  ASSERT_EQ(view->GetPageCount(), 3) << "the placement's pages were not made";
  EXPECT_EQ(::GetActiveWindow(), main) << "the palette took the activation";
  EXPECT_EQ(::GetFocus(), page) << "the keys left the page window";
}

// Return over the page: the free transform presses the palette's "确定",
// which places the picture (a conversion converts it) with the keys on the page.
TEST_P(TransformPaletteKeys, DecideWithTheKeysOnThePagePlacesThePicture) {
  ::SetFocus(page);
  view->Open(doc->GetSelectArea(), doc);
  ASSERT_EQ(view->GetPageCount(), 3);
  ASSERT_EQ(::GetFocus(), page);
  const int steps = doc->GetUndoManager()->GetUndoCount();
  view->OnClickedDecide();
  EXPECT_EQ(view->GetPageCount(), 0) << "the palette stayed open";
  EXPECT_EQ(doc->GetTransformer(), nullptr) << "the placement did not end";
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1) << "nothing was placed";
}

TEST_P(TransformPaletteKeys, APaletteTheUserMadeActiveStaysActive) {
  ::SetActiveWindow(palette);
  ASSERT_EQ(::GetActiveWindow(), palette);
  view->Open(doc->GetSelectArea(), doc);
  ASSERT_EQ(view->GetPageCount(), 3);
  EXPECT_EQ(::GetActiveWindow(), palette);
  const HWND focus = ::GetFocus();
  EXPECT_TRUE(focus && ::GetAncestor(focus, GA_ROOT) == palette) << "the focus left the active palette";
}

// 0: a plain picture, 1: a picture converted into line and tone layers.
INSTANTIATE_TEST_SUITE_P(Placements, TransformPaletteKeys, ::testing::Values(0, 1));

}  // namespace
