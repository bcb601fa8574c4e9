// The property pages' base: filter registration, closing and self-deletion,
// the keys of a modal edit, fitting to the visible controls, and the edits
// that commit on Enter.
#include <gtest/gtest.h>

#include <vector>

#include "KxWMessageLoop.h"
#include "PKServices.h"
#include "PKWModelessHost.h"
#include "PKWPropertyChildDlg.h"
#include "PKWPropertyEdit.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace {

struct FakeApp : KxWMessageLoop, PKWModelessHost {
  int enabled = 1;
  int frameTakes = 0;
  HWND textEntry = nullptr;
  KxWMessageLoop* GetMessageLoop() override { return this; }
  void RegisterModelessDialog(HWND) override {}
  int UnregisterModelessDialog(HWND) override { return 0; }
  void SetModal(int, int, int, const KxTArray<HWND>*) override {}
  int PreTranslateMainFrame(MSG*) override { return frameTakes; }
  int IsProgramEnabled() override { return enabled; }
  void SetTextEntryEdit(HWND edit) override { textEntry = edit; }
};

enum : int { kEdit = 100, kCheck = 101 };

PkDialogTemplate PageTemplate(short editWidth) {
  PkDialogTemplate t;
  t.style = WS_CHILD | WS_VISIBLE;
  t.cx = 200;
  t.cy = 100;
  PkDialogItemTemplate edit;
  edit.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  edit.x = 4;
  edit.y = 4;
  edit.cx = editWidth;
  edit.cy = 12;
  edit.id = kEdit;
  edit.className = "EDIT";
  t.items.push_back(edit);
  PkDialogItemTemplate check = edit;
  check.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  check.y = 20;
  check.cx = 30;
  check.id = kCheck;
  check.className = "BUTTON";
  t.items.push_back(check);
  return t;
}

struct TestPage : PKWPropertyChildDlg {
  PkDialogTemplate tpl;
  int closeAnswer = 1;
  std::vector<int> closes;
  std::vector<HWND> returns;
  int* deleted = nullptr;
  explicit TestPage(short editWidth = 40) : tpl(PageTemplate(editWidth)) {}
  ~TestPage() override {
    if (deleted) ++*deleted;
  }
  UINT GetTemplateId() override { return 1; }
  const PkDialogTemplate* GetTemplate() override { return &tpl; }
  int OnClose(int result) override {
    closes.push_back(result);
    return closeAnswer;
  }
  void OnEditReturn(HWND edit) override { returns.push_back(edit); }
};

class PropertyChildDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    owner = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, 0);
  }
  void TearDown() override { DestroyWindow(owner); }
  // The owner's OK and Cancel, as the layer page has them.
  void AddOwnerButtons() {
    CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 300, 250, 40, 20, owner,
                    (HMENU)(INT_PTR)PKWPropertyChildDlg::kDecideButton, 0, 0);
    CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE, 350, 250, 40, 20, owner,
                    (HMENU)(INT_PTR)PKWPropertyChildDlg::kCancelButton, 0, 0);
  }
  // The commands posted to the owner since the last call.
  std::vector<int> PostedCommands() {
    std::vector<int> ids;
    MSG m;
    while (PeekMessageA(&m, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE)) ids.push_back(LOWORD(m.wParam));
    return ids;
  }
  MSG KeyDown(HWND target, WPARAM vk) {
    MSG m{};
    m.hwnd = target;
    m.message = WM_KEYDOWN;
    m.wParam = vk;
    return m;
  }

  FakeApp app;
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.modelessHost = &app; })};
  HWND owner = nullptr;
};

TEST_F(PropertyChildDlgTest, ACreatedPageFiltersTheLoopUntilItClosesAndThenDeletesItself) {
  int deleted = 0;
  auto* page = new TestPage;
  page->deleted = &deleted;
  ASSERT_EQ(page->Create(owner, 0), 1);
  EXPECT_EQ(app.m_filters.GetCount(), 1);
  EXPECT_EQ(page->GetKind(), PKWPropertyChildDlg::kKindOther);
  // IDOK never closes a page.
  SendMessageA(page->GetHandle(), WM_COMMAND, MAKELONG(IDOK, 0), 0);
  EXPECT_TRUE(IsWindow(page->GetHandle()));
  // A refused close keeps the page alive and hidden as Close left it.
  page->closeAnswer = 0;
  HWND window = page->GetHandle();
  EXPECT_EQ(page->Close(1, 1), 0);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(app.m_filters.GetCount(), 1);
  // Accepted: the window goes, the filter with it, and the object deletes itself.
  page->closeAnswer = 1;
  std::vector<int>* closes = &page->closes;
  EXPECT_EQ(closes->size(), 1u);
  EXPECT_EQ(page->Close(0, 0), 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(app.m_filters.GetCount(), 0);
}

TEST_F(PropertyChildDlgTest, APageItsOwnerDeletesTakesItsWindowAndFilterAlong) {
  int deleted = 0;
  auto* page = new TestPage;
  page->deleted = &deleted;
  ASSERT_EQ(page->Create(owner, 0), 1);
  HWND window = page->GetHandle();
  delete page;
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(app.m_filters.GetCount(), 0);
}

TEST_F(PropertyChildDlgTest, EscapeAndEnterPressTheOwnersButtonsOnlyDuringAModalEdit) {
  AddOwnerButtons();
  TestPage page;
  ASSERT_EQ(page.Create(owner, 0), 1);
  HWND edit = GetDlgItem(page.GetHandle(), kEdit), check = GetDlgItem(page.GetHandle(), kCheck);
  using D = PKWPropertyChildDlg;
  struct Case {
    int enabled;
    HWND target;
    WPARAM vk;
    std::vector<int> posted;
  } cases[] = {
      // The program enabled: nothing is turned into the owner's buttons.
      {1, check, VK_ESCAPE, {}},
      {1, check, VK_RETURN, {}},
      // A modal edit: Escape cancels, Enter decides, but not inside an edit.
      {0, check, VK_ESCAPE, {D::kCancelButton}},
      {0, edit, VK_ESCAPE, {D::kCancelButton}},
      {0, check, VK_RETURN, {D::kDecideButton}},
      {0, edit, VK_RETURN, {}},
  };
  for (const Case& c : cases) {
    app.enabled = c.enabled;
    MSG m = KeyDown(c.target, c.vk);
    page.PreTranslateMessage(&m);
    EXPECT_EQ(PostedCommands(), c.posted) << "enabled " << c.enabled << " key " << c.vk;
  }
  // The main frame's filter comes first.
  app.enabled = 0;
  app.frameTakes = 1;
  MSG m = KeyDown(check, VK_ESCAPE);
  EXPECT_EQ(page.PreTranslateMessage(&m), 1);
  EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(PropertyChildDlgTest, AnOwnerWithoutTheButtonsLeavesTheKeysToTheDialog) {
  TestPage page;
  ASSERT_EQ(page.Create(owner, 0), 1);
  app.enabled = 0;
  MSG m = KeyDown(GetDlgItem(page.GetHandle(), kCheck), VK_ESCAPE);
  page.PreTranslateMessage(&m);
  EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(PropertyChildDlgTest, FittingTakesTheVisibleControlsAndNeverGoesUnder140Pixels) {
  TestPage narrow(20);
  ASSERT_EQ(narrow.Create(owner, 0), 1);
  narrow.FitToChildren(nullptr);
  RECT r{};
  GetWindowRect(narrow.GetHandle(), &r);
  EXPECT_EQ(r.right - r.left, 140);
  TestPage wide(150);
  ASSERT_EQ(wide.Create(owner, 0), 1);
  RECT edit{};
  HWND editWindow = GetDlgItem(wide.GetHandle(), kEdit);
  GetWindowRect(editWindow, &edit);
  MapWindowPoints(nullptr, wide.GetHandle(), reinterpret_cast<POINT*>(&edit), 2);
  RECT check{};
  GetWindowRect(GetDlgItem(wide.GetHandle(), kCheck), &check);
  MapWindowPoints(nullptr, wide.GetHandle(), reinterpret_cast<POINT*>(&check), 2);
  ASSERT_GT(edit.right, 140);
  wide.FitToChildren(nullptr);
  GetWindowRect(wide.GetHandle(), &r);
  EXPECT_EQ(r.right - r.left, edit.right + 2);
  EXPECT_EQ(r.bottom - r.top, check.bottom + 2);
  // A hidden control no longer counts.
  ShowWindow(editWindow, SW_HIDE);
  wide.FitToChildren(nullptr);
  GetWindowRect(wide.GetHandle(), &r);
  EXPECT_EQ(r.right - r.left, 140);
}

TEST_F(PropertyChildDlgTest, EnterInAPropertyEditCommitsThroughItsOwner) {
  TestPage page;
  ASSERT_EQ(page.Create(owner, 0), 1);
  HWND editWindow = GetDlgItem(page.GetHandle(), kEdit);
  PKWPropertyEdit edit;
  edit.Attach(editWindow);
  // No owner: only the edit's own processing.
  SendMessageA(editWindow, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(page.returns.empty());
  edit.SetOwnerPage(&page);
  SendMessageA(editWindow, WM_KEYDOWN, VK_RETURN, 0);
  SendMessageA(editWindow, WM_KEYUP, VK_RETURN, 0);
  SendMessageA(editWindow, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(page.returns, (std::vector<HWND>{editWindow, editWindow}));
  // An owner view takes it instead of the page.
  struct View : PKWPropertyEditOwner {
    int returns = 0;
    void OnEditReturn(HWND) override { ++returns; }
  } view;
  edit.SetOwnerView(&view);
  SendMessageA(editWindow, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(view.returns, 1);
  EXPECT_EQ(page.returns.size(), 2u);
}

TEST_F(PropertyChildDlgTest, TheLayerNameEditIsTheTextEntryEditWhileItHasTheFocus) {
  TestPage page;
  ASSERT_EQ(page.Create(owner, 0), 1);
  HWND editWindow = GetDlgItem(page.GetHandle(), kEdit);
  PKWPropertyLayerNameEdit edit;
  edit.Attach(editWindow);
  SetFocus(editWindow);
  EXPECT_EQ(app.textEntry, editWindow);
  SetFocus(GetDlgItem(page.GetHandle(), kCheck));
  EXPECT_EQ(app.textEntry, nullptr);
}

}  // namespace
