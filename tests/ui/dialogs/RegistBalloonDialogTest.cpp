// The register-balloon dialog: which settings a balloon design lets the user
// change, the rectangle to register moved on the preview and checked against
// the balloon image on OK, the name required, the fill switched off without
// losing its colour, and the preview growing with the dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DialogsTestSupport.h"
#include "KxPointD.h"
#include "PKCommandEditRegistTextFrame.h"
#include "PKDialogBalloonHost.h"
#include "PKDoItem.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKUndoManager.h"
#include "PkGalleryShot.h"
#include "PkModalDriver.h"
#include "PKServices.h"
#include "PKWRegistTextFrameDlg.h"
#include "TemplateLibrary.h"
#include "win32/codepage.h"
#include "win32/user.h"
#include "win32/user_msg.h"

using namespace PKTOOL;

namespace {

using D = PKWRegistTextFrameDlg;

std::string Text(HWND dialog, int id) {
  char text[300] = "";
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }

// Gives screen coordinates, so differences between two calls are meaningful as long as the dialog
// itself isn't moved.
RECT Rect(HWND dialog, int id) {
  RECT r{};
  ::GetWindowRect(::GetDlgItem(dialog, id), &r);
  return r;
}

// Sends the command a button would send but doesn't press the button, so a check box keeps its
// state. Tests that switch the fill set the mark first with CheckDlgButton and then call this.
void Click(HWND dialog, int id) {
  ::SendMessageA(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
}

struct RegistBalloonDialog : pktest::DialogTest {
  std::unique_ptr<PKServicesScope> scope;
  std::unique_ptr<PKPageDocument> doc;
  pktest::HostWindow host{500, 400};
  D::Record record;

  void SetUp() override {
    pktest::DialogTest::SetUp();
    pktest::EnsurePool();
    // The document draws layers through the renderer service, so the service is in place before
    // the document is made and, in TearDown, released after it.
    scope = std::make_unique<PKServicesScope>(
        pkServicesChanged([](PKServices& s) { s.layerRenderer = pktest::DocumentServices().layerRenderer; }));
    doc = std::make_unique<PKPageDocument>();
    doc->SetupNewPage(pktest::PageOf(182, 257, 600));
    // A ruler-framed design of 1181 x 473 pixels at 600 dpi (50 x 20 mm), its
    // text area 600 x 236 pixels from (118, 118).
    record.frameKind = D::kRulerFrame;
    record.tailsUnavailable = 0;
    // The frame is given in page pixels: 1417 - 236 = 1181 wide and 709 - 236 = 473 high. The text
    // area below counts from the frame's top left corner, not from the page's.
    record.frameRect = KxRect(236, 236, 1417, 709);
    record.textArea = KxRect(118, 118, 718, 354);
    // The record holds the name as a fixed ANSI buffer; snprintf cuts a name that is too long and
    // still ends it with a null.
    std::snprintf(record.name, sizeof record.name, "%s", pkUtf8ToAnsi("云朵").c_str());
    record.lineWidth = 0.5;
    record.outlineColour = 0xff102030u;
    record.fillEnabled = 1;
    record.fillColour = 0xff405060u;
  }
  void TearDown() override {
    doc.reset();
    scope.reset();
    pktest::DialogTest::TearDown();
  }
  // The parameters go in before Create, which fills the controls from them. The dialog runs
  // without a modal loop, so a test can call OnOK itself and has to destroy the window at the end.
  std::unique_ptr<D> Open() {
    auto d = std::make_unique<D>();
    d->SetParameters(doc.get(), record);
    EXPECT_EQ(d->Create(host.hwnd), 1);
    return d;
  }
  // Sets the preview's register rectangle (millimetres) as a drag would.
  static void PlaceRegisterRect(D& d, double x, double y, double w, double h) {
    // To be called after Create, since opening the dialog sets the preview's rectangle from the
    // text area. The fields are written directly, without the limits a drag might meet.
    PKWTextFramePreviewCtrl& p = d.Preview();
    p.m_dFrameX = x;
    p.m_dFrameY = y;
    p.m_dFrameWidth = w;
    p.m_dFrameHeight = h;
  }
};

TEST_F(RegistBalloonDialog, TheDialogShowsTheDesignAndTheRectangleToRegisterOnThePreview) {
  auto d = Open();
  HWND w = d->GetHandle();
  char caption[64] = "";
  ::GetWindowTextA(w, caption, sizeof caption);
  EXPECT_EQ(pkAnsiToUtf8(caption), "登记为对话框模板");
  EXPECT_EQ(pkAnsiToUtf8(Text(w, D::kNameEdit).c_str()), "云朵");
  // rfind with position 0 compares just the start of the text, so a unit after the number doesn't
  // matter.
  EXPECT_EQ(Text(w, D::kLineWidthEdit).rfind("0.5", 0), 0u) << Text(w, D::kLineWidthEdit);
  // The preview: control 1000 over the hidden frame, in register mode over the
  // balloon image, with the text area as its frame in millimetres.
  PKWTextFramePreviewCtrl& p = d->Preview();
  ASSERT_NE(p.GetHandle(), nullptr);
  EXPECT_EQ(::GetDlgItem(w, D::kPreview), p.GetHandle());
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(w, D::kPreviewFrame)));
  EXPECT_TRUE(::GetWindowLongA(p.GetHandle(), GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(p.IsRegisterMode(), 1);
  EXPECT_EQ(p.GetDisplayMode(), 2);
  EXPECT_EQ(p.m_nMode, 1);
  // The rectangle the preview works over is the frame in page pixels, unchanged from the record.
  EXPECT_EQ(p.m_rcMode.left, 236);
  EXPECT_EQ(p.m_rcMode.bottom, 709);
  double mm[4];
  p.GetRegisterRect(mm);
  // The text area converted at 600 dpi: 118 * 25.4 / 600 = 4.995 mm for the corner, 600 pixels are
  // 25.4 mm and 236 are 9.99 mm. The tolerance of 0.01 covers the rounding to whole pixels.
  EXPECT_NEAR(mm[0], 5.0, 0.01);
  EXPECT_NEAR(mm[1], 5.0, 0.01);
  EXPECT_NEAR(mm[2], 25.4, 0.01);
  EXPECT_NEAR(mm[3], 10.0, 0.01);
  EXPECT_DOUBLE_EQ(p.GetLineWidth(), 0.5);
  EXPECT_EQ(p.GetLineColour(), 0xff102030u);
  EXPECT_EQ(p.GetFillColour(), 0xff405060u);
  EXPECT_LE(p.GetZoom(), 100);
  EXPECT_EQ(Text(w, D::kZoomEdit).rfind(std::to_string(p.GetZoom()), 0), 0u) << Text(w, D::kZoomEdit);
  // Scrolling first; the move button lets a press move the rectangle.
  EXPECT_EQ(p.GetMoveMode(), 0);
  Click(w, D::kMoveButton);
  EXPECT_EQ(p.GetMoveMode(), 1);
  Click(w, D::kScrollButton);
  EXPECT_EQ(p.GetMoveMode(), 0);
  // A valid zoom reaches the preview; more than 100 % does not.
  ::SetDlgItemTextA(w, D::kZoomEdit, "40");
  // Setting the text makes the edit report a change, so the zoom follows while typing, without OK.
  EXPECT_EQ(p.GetZoom(), 40);
  ::SetDlgItemTextA(w, D::kZoomEdit, "400");
  // A value over the limit is ignored rather than cut to 100, so the preview keeps its last valid
  // zoom.
  EXPECT_EQ(p.GetZoom(), 40);
  ::DestroyWindow(d->GetHandle());
}

TEST_F(RegistBalloonDialog, OnlyALineFrameLetsLineAndFillChangeAndAnOpenOutlineCannotBeFilled) {
  // The line settings depend on the frame kind alone. The fill box needs a ruler frame that isn't
  // locked, and the fill colour also needs the box ticked. The last row makes sure an image frame
  // stays closed even when its record claims that it can be filled.
  struct Case {
    const char* what;
    int frameKind, fillLocked, fill;
    bool line, fillCheck, fillColour;
  } cases[] = {
      {"closed ruler outline, filled", D::kRulerFrame, 0, 1, true, true, true},
      {"closed ruler outline, not filled", D::kRulerFrame, 0, 0, true, true, false},
      {"open ruler outline", D::kRulerFrame, 1, 1, true, false, false},
      {"image frame", 1, 1, 0, false, false, false},
      {"image frame that says it can be filled", 1, 0, 1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record.frameKind = c.frameKind;
    record.tailsUnavailable = c.fillLocked;
    record.fillEnabled = c.fill;
    auto d = Open();
    HWND w = d->GetHandle();
    // The casts bring the dialog's enumerators to one type, as a braced list in a loop must have a
    // single element type.
    for (int id : {int(D::kLineWidthEdit), int(D::kLineWidthSlider), int(D::kLineColor)})
      EXPECT_EQ(Enabled(w, id), c.line) << id;
    EXPECT_EQ(Enabled(w, D::kFill), c.fillCheck);
    EXPECT_EQ(Enabled(w, D::kFillColor), c.fillColour);
    for (int id : {int(D::kNameEdit), int(D::kZoomEdit), int(D::kScrollButton), int(D::kMoveButton), IDOK})
      EXPECT_TRUE(Enabled(w, id)) << id;
    // A line frame is shown as drawn with these settings, an image frame as the page.
    EXPECT_EQ(d->Preview().GetRenderMode(), c.line ? 1 : 0);
    // An image frame takes no line settings even when its edit is written to.
    ::SetDlgItemTextA(w, D::kLineWidthEdit, "2.0");
    // Text set by the program reaches even a disabled edit and may still report a change, so
    // disabling the control isn't enough: the dialog has to ignore the value for an image frame,
    // and 0.5 stays.
    EXPECT_DOUBLE_EQ(d->GetRecord().lineWidth, c.line ? 2.0 : 0.5);
    ::DestroyWindow(d->GetHandle());
  }
}

TEST_F(RegistBalloonDialog, LineWidthAndColoursReachThePreviewAndTheFillOffKeepsItsColour) {
  auto d = Open();
  HWND w = d->GetHandle();
  PKWTextFramePreviewCtrl& p = d->Preview();
  ::SetDlgItemTextA(w, D::kLineWidthEdit, "1.5");
  EXPECT_DOUBLE_EQ(p.GetLineWidth(), 1.5);
  ::SetDlgItemTextA(w, D::kLineWidthEdit, "abc");
  // While a number is being typed the edit passes through unreadable states; the last valid width
  // must outlive them.
  EXPECT_DOUBLE_EQ(p.GetLineWidth(), 1.5) << "an invalid width is ignored";
  ::SetDlgItemTextA(w, D::kLineWidthEdit, "9.0");
  EXPECT_DOUBLE_EQ(p.GetLineWidth(), 1.5) << "past 5 mm";
  // A colour chosen on a button arrives opaque.
  d->ColorButton(D::kLineColor).SetColor(RGB(1, 2, 3), 0);
  ::SendMessageA(w, WM_COMMAND, MAKELONG(D::kLineColor, D::kColorChanged), (LPARAM)::GetDlgItem(w, D::kLineColor));
  // RGB(1, 2, 3) puts red in the lowest byte, giving 0x030201. The dialog keeps that byte order
  // and adds 0xff on top as full opacity.
  EXPECT_EQ(p.GetLineColour(), 0xff030201u);
  // SetColor alone doesn't tell the dialog, so the notification the button would send after a
  // choice is sent by hand.
  d->ColorButton(D::kFillColor).SetColor(RGB(7, 8, 9), 0);
  ::SendMessageA(w, WM_COMMAND, MAKELONG(D::kFillColor, D::kColorChanged), (LPARAM)::GetDlgItem(w, D::kFillColor));
  EXPECT_EQ(p.GetFillColour(), 0xff090807u);
  // Fill off: the preview draws white, the colour is kept for the fill on again.
  ::CheckDlgButton(w, D::kFill, BST_UNCHECKED);
  Click(w, D::kFill);
  // Preview and record part here: the preview gets the no-fill colour while the record keeps the
  // chosen one, which is what lets the fill come back unchanged.
  EXPECT_EQ(p.GetFillColour(), D::kNoFill);
  EXPECT_FALSE(Enabled(w, D::kFillColor));
  EXPECT_EQ(d->GetRecord().fillColour, 0xff090807u);
  ::CheckDlgButton(w, D::kFill, BST_CHECKED);
  Click(w, D::kFill);
  EXPECT_EQ(p.GetFillColour(), 0xff090807u);
  EXPECT_TRUE(Enabled(w, D::kFillColor));
  // OK with the fill off stores white as the fill colour.
  ::CheckDlgButton(w, D::kFill, BST_UNCHECKED);
  Click(w, D::kFill);
  ASSERT_EQ(d->OnOK(), 1);
  EXPECT_EQ(d->GetRecord().fillEnabled, 0);
  // OK is the point where the chosen colour is given up; up to here it was kept in the record
  // although the fill was off.
  EXPECT_EQ(d->GetRecord().fillColour, D::kNoFill);
  EXPECT_DOUBLE_EQ(d->GetRecord().lineWidth, 1.5);
  ::DestroyWindow(d->GetHandle());
}

TEST_F(RegistBalloonDialog, OkAcceptsOnlyARectangleInsideTheImageAndANonEmptyName) {
  // The image is 1181 x 473 pixels: 50.0 x 20.0266 mm at 600 dpi.
  const double imageW = 1181 * 25.4 / 600, imageH = 473 * 25.4 / 600;
  // The accepted sizes are converted to pixels from the image's corner: 5 mm is 118.1 and becomes
  // 118, 20 mm is 472.4 and ends at 118 + 472 = 590, 10 mm is 236.2 and ends at 354. The refused
  // ones cross one edge apiece: 40 + 12 = 52 mm is past the width, -1 above the top, and 15 + 6 =
  // 21 mm past the height of 20.03.
  struct Case {
    const char* what;
    double x, y, w, h;
    bool accepted;
    KxRect pixels;
  } cases[] = {
      {"inside", 5, 5, 20, 10, true, KxRect(118, 118, 590, 354)},
      {"touching every edge", 0, 0, imageW, imageH, true, KxRect(0, 0, 1181, 473)},
      {"past the right edge", 40, 0, 12, 10, false, {}},
      {"above the top", 5, -1, 10, 10, false, {}},
      {"past the bottom", 0, 15, 10, 6, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pktest::Alerts().clear();
    auto d = Open();
    PlaceRegisterRect(*d, c.x, c.y, c.w, c.h);
    // The edges belong to the image: a rectangle of exactly its size passes, so the comparison
    // must not fail on rounding in the millimetre values.
    EXPECT_EQ(d->OnOK(), c.accepted ? 1 : 0);
    if (c.accepted) {
      EXPECT_TRUE(pktest::Alerts().empty());
      EXPECT_EQ(d->GetRegisterRect(), c.pixels);
      EXPECT_EQ(pkAnsiToUtf8(d->GetName().GetStr()), "云朵");
      EXPECT_EQ(d->GetRecord().outlineColour, 0xff102030u);
      EXPECT_EQ(d->GetRecord().fillColour, 0xff405060u);
    } else {
      EXPECT_EQ(pktest::Alerts().size(), 1u);
      if (!pktest::Alerts().empty()) { EXPECT_EQ(pkAnsiToUtf8(pktest::Alerts()[0].text.c_str()), "请配置图像以便装进页面！"); }
      // On a refusal the register rectangle must still be the text area the dialog was opened
      // with, so nothing may be written before the check has passed.
      EXPECT_EQ(d->GetRegisterRect(), record.textArea) << "nothing stored";
    }
    ::DestroyWindow(d->GetHandle());
  }
  // An empty name keeps the dialog open; the name typed then is taken.
  pktest::Alerts().clear();
  auto d = Open();
  ::SetDlgItemTextA(d->GetHandle(), D::kNameEdit, "");
  // The rectangle is valid here, so the one alert comes from the name. The window stays usable,
  // and the same dialog accepts once a name is set.
  EXPECT_EQ(d->OnOK(), 0);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_EQ(pkAnsiToUtf8(pktest::Alerts()[0].text.c_str()), "请输入名称。");
  ::SetDlgItemTextA(d->GetHandle(), D::kNameEdit, pkUtf8ToAnsi("尖叫").c_str());
  EXPECT_EQ(d->OnOK(), 1);
  EXPECT_EQ(pkAnsiToUtf8(d->GetRecord().name), "尖叫");
  ::DestroyWindow(d->GetHandle());
}

TEST_F(RegistBalloonDialog, InMoveModeADragMovesTheRectangleAndOtherwiseScrolls) {
  auto d = Open();
  PKWTextFramePreviewCtrl& p = d->Preview();
  ::SetDlgItemTextA(d->GetHandle(), D::kZoomEdit, "20");
  // The press has to land inside the rectangle to pick it up, so the middle of its frame on the
  // preview is used, taken after the zoom is set because the zoom changes it.
  const RECT frame = p.GetFrameClientRect(0);
  const POINT from{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
  const POINT to{from.x + 12, from.y + 6};
  // No mouse move messages are sent. The cursor is put at the end point and the button released
  // before the press is delivered, so the handler finds the drag already finished and takes the
  // distance from the cursor's position.
  auto drag = [&] {
    // The button is up where the drag ends: one step.
    POINT s = to;
    ::ClientToScreen(p.GetHandle(), &s);
    ::SetCursorPos(s.x, s.y);
    ::mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    ::SendMessageA(p.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(from.x, from.y));
  };
  double before[4], after[4];
  p.GetRegisterRect(before);
  drag();
  p.GetRegisterRect(after);
  EXPECT_DOUBLE_EQ(after[0], before[0]) << "scroll mode: the rectangle stays";
  Click(d->GetHandle(), D::kMoveButton);
  // Read again after switching the mode, so the distance below belongs to the second drag alone.
  p.GetRegisterRect(before);
  drag();
  p.GetRegisterRect(after);
  // 12 and 6 client pixels at 20 %: 60 and 30 page pixels.
  EXPECT_NEAR(after[0] - before[0], 60 * 25.4 / 600, 0.05);
  // 30 pixels at 600 dpi are 1.27 mm. One page pixel is about 0.042 mm, so the tolerance of 0.05
  // allows one pixel of rounding.
  EXPECT_NEAR(after[1] - before[1], 30 * 25.4 / 600, 0.05);
  EXPECT_DOUBLE_EQ(after[2], before[2]);
  ::DestroyWindow(d->GetHandle());
}

TEST_F(RegistBalloonDialog, EnlargingTheDialogEnlargesThePreviewAndKeepsTheRightAndBottomControlsInPlace) {
  auto d = Open();
  HWND w = d->GetHandle();
  RECT dialog{};
  ::GetWindowRect(w, &dialog);
  // Taken before the resize. The window keeps its top left corner, so any shift found later comes
  // from the layout.
  const RECT preview = Rect(w, D::kPreview), zoom = Rect(w, D::kZoomEdit), name = Rect(w, D::kNameEdit),
             ok = Rect(w, IDOK), width = Rect(w, D::kLineWidthEdit);
  ::SetWindowPos(w, nullptr, 0, 0, dialog.right - dialog.left + 80, dialog.bottom - dialog.top + 50,
                 SWP_NOMOVE | SWP_NOZORDER);
  const RECT preview2 = Rect(w, D::kPreview), zoom2 = Rect(w, D::kZoomEdit), name2 = Rect(w, D::kNameEdit),
             ok2 = Rect(w, IDOK), width2 = Rect(w, D::kLineWidthEdit);
  // The preview takes up the whole growth of 80 by 50. The controls to its right move by 80, those
  // below it by 50, and the line settings at the left stay, so nothing overlaps and no gap opens.
  EXPECT_EQ(preview2.right - preview2.left, preview.right - preview.left + 80);
  EXPECT_EQ(preview2.bottom - preview2.top, preview.bottom - preview.top + 50);
  EXPECT_EQ(zoom2.left - zoom.left, 80);
  EXPECT_EQ(zoom2.top - zoom.top, 50);
  EXPECT_EQ(ok2.left - ok.left, 80);
  EXPECT_EQ(ok2.top - ok.top, 50);
  EXPECT_EQ(name2.left - name.left, 80);
  EXPECT_EQ(name2.top, name.top);
  EXPECT_EQ(width2.left, width.left) << "the line settings stay at the top left";
  // The size grip sits in the lower right corner over none of the controls.
  RECT grip{}, client{};
  ::GetWindowRect(d->GetGripWindow(), &grip);
  ::GetClientRect(w, &client);
  ::MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&client), 2);
  EXPECT_EQ(grip.right, client.right);
  EXPECT_EQ(grip.bottom, client.bottom);
  RECT overlap{};
  // The grip keeps to the corner when the window grows, so the controls nearest to it must stay
  // clear of it; otherwise a click there would start a resize.
  for (int id : {int(D::kPreview), int(D::kLineWidthEdit), int(D::kLineColor), int(D::kMoveButton), IDOK, IDCANCEL}) {
    const RECT r = Rect(w, id);
    EXPECT_FALSE(::IntersectRect(&overlap, &grip, &r)) << id;
  }
  ::DestroyWindow(d->GetHandle());
}

// The register command on a balloon design made current: the dialog opens
// over the program with the design's settings; OK applies the line width,
// name and text area as one undo step, cancel leaves the design alone.
struct RegisterCommand : RegistBalloonDialog {
  // Declared before the scope that points to it, so it is destroyed after it and the service never
  // refers to a dead host.
  PKDialogBalloonHost dialogs;
  // This member hides the base fixture's scope of the same name. Both are in force together: the
  // base one supplies the renderer, this one the balloon host, and they have to be released in
  // reverse order.
  std::unique_ptr<PKServicesScope> scope;
  PKTextGroupLayer* design = nullptr;

  void SetUp() override {
    RegistBalloonDialog::SetUp();
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([&](PKServices& s) { s.balloonHost = &dialogs; }));
    PKPageInfo* page = doc->GetPageInfo();
    // A plain pointer is enough: the layer goes into the document's list below and isn't deleted
    // by the test.
    design = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, page));
    ASSERT_NE(design, nullptr);
    design->SetResolution(600.0);
    auto* frame = dynamic_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, page));
    frame->Initialize("frame");
    // Ruler points count 9600 to the inch. The corners at 10 and 60 mm across and 10 and 30 mm
    // down make the same 50 x 20 mm frame as in the record.
    const double l = 10 / 25.4 * 9600, t = l, r = 60 / 25.4 * 9600, b = 30 / 25.4 * 9600;
    const KxPointD points[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    frame->AddRulerFromPoints(points, 4, 1, KxLength(), kRulerStraight);
    design->AddChildOnTop(frame);
    // The same frame in page pixels: 10 mm at 600 dpi is 236.2, 60 mm is 1417.3 and 30 mm is
    // 708.7. It has to agree with the ruler points above.
    design->SetStoredRect(KxRect(236, 236, 1417, 709));
    design->SetFrameRect(KxRect(200, 100, 981, 373));
    design->SetName(pkUtf8ToAnsi("设计").c_str());
    doc->GetLayers().InsertLayer(design, doc->GetLayers().GetCount(), -1);
    // The command is given the document and no layer, so it finds the design as the current layer.
    doc->GetLayers().SetCurrentLayerByPointer(design, 0, 0);
  }
  // The balloon host is withdrawn first, as the base fixture then deletes the document and its own
  // services.
  void TearDown() override {
    scope.reset();
    RegistBalloonDialog::TearDown();
  }
  static std::string Caption(HWND w) {
    char text[64] = "";
    ::GetWindowTextA(w, text, sizeof text);
    return pkAnsiToUtf8(text);
  }
};

TEST_F(RegisterCommand, OkAppliesTheDialogsSettingsToTheDesignAsOneUndoStep) {
  const int undos = doc->GetUndoManager()->GetUndoCount();
  std::string shownName;
  // The command doesn't return until its dialog is closed, so the steps have to be queued before
  // it is called.
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        // Returning false keeps the step waiting until the expected dialog is the active window;
        // returning true finishes it and lets the next one run.
        if (!active || Caption(active) != "登记为对话框模板") return false;
        shownName = pkAnsiToUtf8(Text(active, D::kNameEdit).c_str());
        PkGalleryShot shot;
        shot.Add(active);
        shot.Save(std::string(PK_BINARY_DIR) + "/register_balloon_dialog.png");
        ::SetDlgItemTextA(active, D::kNameEdit, pkUtf8ToAnsi("尖叫对话框").c_str());
        ::SetDlgItemTextA(active, D::kLineWidthEdit, "2.0");
        return true;
      })
      .Press(IDOK);
  EXPECT_EQ(PKCommandEditRegistTextFrame::RegisterTextFrame(doc.get()), 0) << "nothing registered yet";
  // Proves that the dialog did appear and that both steps ran; otherwise the checks below could be
  // looking at an untouched design.
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(shownName, "设计");
  EXPECT_EQ(pkAnsiToUtf8(design->GetName().GetStr()), "尖叫对话框");
  BalloonMaterialSettings now;
  design->FillMaterialSettings(now);
  EXPECT_DOUBLE_EQ(now.lineWidth, 2.0);
  // Name and line width were both changed, yet one undo step must take them back together.
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), undos + 1);
  EXPECT_EQ(std::string(doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr()), pkUtf8ToAnsi("更改图层设置"));
  ASSERT_EQ(doc->Undo(), 1);
  // The layer is fetched again because undo may put another object in its place, after which the
  // old design pointer must not be used.
  auto* back = dynamic_cast<PKTextGroupLayer*>(doc->GetLayers().GetCurrentLayer());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(pkAnsiToUtf8(back->GetName().GetStr()), "设计");
}

TEST_F(RegisterCommand, CancelLeavesTheDesignWithoutAStepAndADesignWithTextOpensNoDialog) {
  const int undos = doc->GetUndoManager()->GetUndoCount();
  BalloonMaterialSettings before;
  design->FillMaterialSettings(before);
  {
    // The block ends this driver before the second one is queued, so the two can't compete for a
    // dialog.
    PkModalDriver driver;
    driver
        .Then([&](HWND active) {
          if (!active || Caption(active) != "登记为对话框模板") return false;
          ::SetDlgItemTextA(active, D::kLineWidthEdit, "3.0");
          return true;
        })
        .Press(IDCANCEL);
    EXPECT_EQ(PKCommandEditRegistTextFrame::RegisterTextFrame(doc.get()), 0);
    EXPECT_EQ(driver.Pending(), 0u);
  }
  BalloonMaterialSettings after;
  design->FillMaterialSettings(after);
  EXPECT_DOUBLE_EQ(after.lineWidth, before.lineWidth);
  EXPECT_STREQ(after.name, before.name);
  // The width typed before Cancel must leave no trace, not even an undo step that changes nothing.
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), undos);
  // With a text the design is a balloon: no dialog (a driver left waiting shows it).
  design->AddTextLayer();
  PkModalDriver idle;
  // Should a dialog open after all, this step closes it so the test can't hang, and the pending
  // count drops to 0. A count of 1 therefore means that no dialog came up.
  idle.Then([](HWND active) { return active && Caption(active) == "登记为对话框模板" && ::EndDialog(active, IDOK); });
  EXPECT_EQ(PKCommandEditRegistTextFrame::RegisterTextFrame(doc.get()), 0);
  EXPECT_EQ(idle.Pending(), 1u);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), undos);
}

}  // namespace
