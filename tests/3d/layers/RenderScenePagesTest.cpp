// The render and scene pages of the 3D layer property page, made by the page
// itself on a test window: values set through their controls, and what
// reaches the page's render settings and the scene's objects.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "CMTImport3dDepthDlg.h"
#include "JM3DRenderSettings.h"
#include "KxAlert.h"
#include "PKW3DRXObjectDlg.h"
#include "PKW3DRXRenderDlg.h"
#include "PKW3DRXSceneDlg.h"
#include "PKW3DRXView.h"
#include "Pk3DPageShot.h"
#include "Pk3DTestHost.h"
#include "PkModalDriver.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

// Answers an alert at once with IDOK, so a message raised by a page cannot hold up the test run.
int QuietAlert(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

// The host is declared before the view, so the view with its child pages is destroyed while the
// host window still exists. The two page pointers belong to the view and are null until Open has
// run.
struct PagesTest : ::testing::Test {
  void SetUp() override { previous = KxAlert::SetAlertSink(&QuietAlert); }
  void TearDown() override { KxAlert::SetAlertSink(previous); }
  // Makes the property page (and so its pages) on the host.
  void Open() {
    // The pages take over the view's settings while they are created, so a test that needs certain
    // starting values sets them before Open. A failed ASSERT here ends Open alone, not the calling
    // test.
    ASSERT_TRUE(view.Create(host.hwnd, 0));
    render = view.GetRenderPage();
    scene = view.GetScenePage();
    ASSERT_NE(render, nullptr);
    ASSERT_NE(scene, nullptr);
  }
  // SendMessage returns after the page has handled the click, so the results can be checked on the
  // next line.
  void Click(HWND page, int id) { SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0); }
  bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
  bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
  // Column 0 holds the label and column 1 the value. Row 0 is the line count, which puts band k in
  // row k + 1.
  std::string Cell(int row, int column) {
    char text[64] = "";
    render->m_toneList.ListViewGetItemText(row, column, text, sizeof text);
    return text;
  }
  int Rows() { return render->m_toneList.GetItemCount(); }
  void Shot(int tab, const std::string& name) { Save3DPageShot(view, host.hwnd, tab, name); }

  KxAlertSink previous = nullptr;
  Pk3DTestHost host{300, 840};  // holds the property page
  PKW3DRXView view;
  PKW3DRXRenderDlg* render = nullptr;
  PKW3DRXSceneDlg* scene = nullptr;
};

// ---------------------------------------------------------------------------
// Render page

TEST(PKW3DRXRenderModes, EveryModeDecodesAndEncodesBackAndImpossibleChoicesHaveNone) {
  // Going there and back for all sixteen modes proves that no two modes decode to the same three
  // choices.
  for (int mode = 0; mode < 16; ++mode) {
    int outline = -1, shadow = -1;
    bool final = false;
    ASSERT_TRUE(PKW3DRXRenderDlg::DecodeMode(mode, outline, shadow, final));
    EXPECT_EQ(PKW3DRXRenderDlg::EncodeMode(outline, shadow, final), mode);
  }
  int outline = 0, shadow = 0;
  bool final = false;
  // Mode 11 is no outline with a grey shadow as a draft. The page tests start from it to have the
  // outline controls greyed.
  PKW3DRXRenderDlg::DecodeMode(11, outline, shadow, final);
  EXPECT_EQ(outline, PKW3DRXRenderDlg::kOutlineNone);
  EXPECT_EQ(shadow, PKW3DRXRenderDlg::kShadowGreyKind);
  EXPECT_FALSE(final);
  EXPECT_EQ(PKW3DRXRenderDlg::EncodeMode(0, 0, true), -1);  // nothing to make
  EXPECT_EQ(PKW3DRXRenderDlg::EncodeMode(2, 1, false), -1);  // vector lines are final only
  EXPECT_EQ(PKW3DRXRenderDlg::EncodeMode(1, 3, false), -1);  // so are screen tones
  // The modes run from 0 to 15, so 16 is the first one refused.
  EXPECT_FALSE(PKW3DRXRenderDlg::DecodeMode(16, outline, shadow, final));
}

// A click on a tab shows its page: the object, the scene and the render page.
TEST_F(PagesTest, ClickedTabsShowTheirPages) {
  Open();
  // IsWindowVisible also looks at the parent windows, so with the property page hidden no tab page
  // would count as visible.
  ShowWindow(view.GetHandle(), SW_SHOW);
  HWND tabs = GetDlgItem(view.GetHandle(), PKW3DRXView::kTabControl);
  ASSERT_TRUE(tabs);
  // The order matches the tab indices, which lets k == tab below name the one page that should be
  // on show.
  const HWND pages[] = {view.GetObjectPage()->GetHandle(), scene->GetHandle(), render->GetHandle()};
  // The sequence ends on a tab shown before, so a page must also come back after it was hidden.
  for (int tab : {2, 1, 0, 2}) {
    RECT r{};
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, tab, (LPARAM)&r));
    // The tab rectangle is in the tab control's own client coordinates, as the mouse messages
    // expect, so its centre can be passed on unchanged.
    const LPARAM at = MAKELONG((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(tabs, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), tab);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(IsWindowVisible(pages[k]) != 0, k == tab) << "tab " << tab << ", page " << k;
  }
}

TEST_F(PagesTest, ChoicesReachTheSettingsAndVectorOrToneForceFinal) {
  // Set before Open, because the controls take their first state from it.
  view.m_settings.outputMode = 11;  // no outline, raster grey, draft
  Open();
  HWND page = render->GetHandle();
  EXPECT_FALSE(Checked(page, PKW3DRXRenderDlg::kOutlineCheck));
  EXPECT_FALSE(Enabled(page, PKW3DRXRenderDlg::kOutlineRaster));
  EXPECT_TRUE(Checked(page, PKW3DRXRenderDlg::kShadowGrey));
  EXPECT_TRUE(Checked(page, PKW3DRXRenderDlg::kDraft));
  EXPECT_EQ(view.GetViewport().GetShadowDisplay(), 0);
  // Storing without a click must give the same mode back, so merely opening the page changes
  // nothing.
  render->StoreSettings();
  EXPECT_EQ(view.m_settings.outputMode, 11);

  // The outline back on with vector lines: final is forced and draft greyed.
  Click(page, PKW3DRXRenderDlg::kOutlineCheck);
  Click(page, PKW3DRXRenderDlg::kOutlineVector);
  EXPECT_TRUE(Checked(page, PKW3DRXRenderDlg::kFinal));
  EXPECT_FALSE(Enabled(page, PKW3DRXRenderDlg::kDraft));
  // Mode 8 is vector lines with the grey shadow as final. The draft chosen at the start could not
  // stay, since that combination has no mode.
  EXPECT_EQ(view.m_settings.outputMode, 8);  // stored by the change itself
  // Raster lines give draft back.
  Click(page, PKW3DRXRenderDlg::kOutlineRaster);
  EXPECT_TRUE(Enabled(page, PKW3DRXRenderDlg::kDraft));
  // Draft has to be clicked again: returning to raster lines enables the button but does not
  // choose it. Raster lines, grey shadow and draft together are mode 1.
  Click(page, PKW3DRXRenderDlg::kDraft);
  EXPECT_EQ(view.m_settings.outputMode, 1);
  // Screen tones force final as well, and the viewport shades by bands.
  Click(page, PKW3DRXRenderDlg::kShadowTone);
  EXPECT_EQ(view.m_settings.outputMode, 6);
  // The viewport's shadow display is 0 for grey, 1 for bands and 2 for no shadow.
  EXPECT_EQ(view.GetViewport().GetShadowDisplay(), 1);
  // Neither outline nor shadow: the mode stays as it was.
  Click(page, PKW3DRXRenderDlg::kOutlineCheck);
  Click(page, PKW3DRXRenderDlg::kShadowCheck);
  EXPECT_EQ(view.GetViewport().GetShadowDisplay(), 2);
  // With both boxes off EncodeMode has no mode to offer, so StoreSettings leaves the last valid
  // one, 6, in place.
  render->StoreSettings();
  EXPECT_EQ(view.m_settings.outputMode, 6);
}

TEST_F(PagesTest, ResolutionListFollowsThePageAndTheToneResolution) {
  // The page resolution is added as a further entry when it is not among the three, as with 2400,
  // and repeated values are listed once, so 100, 100, 200, 200 gives two entries. A tone
  // resolution found in the list is selected. One that is not found falls back to another entry:
  // 400 selects index 2 of three, and 999 selects index 0 of the two-entry list.
  const struct {
    double low, mid, high, page, tone;
    std::vector<std::string> entries;
    int selected;
  } cases[] = {
      {150, 300, 600, 600, 600, {"150dpi", "300dpi", "600dpi"}, 2},
      {150, 300, 600, 600, 300, {"150dpi", "300dpi", "600dpi"}, 1},
      {150, 300, 600, 600, 400, {"150dpi", "300dpi", "600dpi"}, 2},
      {300, 600, 1200, 2400, 2400, {"300dpi", "600dpi", "1200dpi", "2400dpi"}, 3},
      {150, 300, 600, 1200, 999, {"150dpi", "300dpi", "600dpi", "1200dpi"}, 3},
      {100, 100, 200, 200, 999, {"100dpi", "200dpi"}, 0},
  };
  for (const auto& c : cases) {
    // The list is built when the page is created, so each case needs a new page with its fields
    // set before Create.
    PKW3DRXView page;
    // The numbering runs against the size: m_resolution3 takes the lowest value and m_resolution1
    // the highest.
    page.m_resolution3 = c.low;
    page.m_resolution2 = c.mid;
    page.m_resolution1 = c.high;
    page.m_pageResolution = c.page;
    page.m_rasterResolution = c.tone;
    ASSERT_TRUE(page.Create(host.hwnd, 0));
    PKW3DRXRenderDlg* r = page.GetRenderPage();
    ASSERT_NE(r, nullptr);
    HWND combo = r->m_resolutionCombo.GetHandle();
    std::vector<std::string> entries;
    for (int i = 0; i < (int)SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
      char text[64] = "";
      SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
      entries.push_back(text);
    }
    EXPECT_EQ(entries, c.entries) << c.page << " " << c.tone;
    EXPECT_EQ(r->m_resolutionCombo.GetCurSel(), c.selected) << c.page << " " << c.tone;
    r->StoreSettings();
    EXPECT_EQ(page.m_settings.resolutionIndex, c.selected);
    // The settings keep the resolutions themselves beside the selected index, starting with the
    // lowest, because the index means nothing without its list.
    EXPECT_EQ(page.m_settings.resolutionList[0], (int)c.low);
  }
}

TEST_F(PagesTest, ToneListShowsWhatTheShadowKindNeeds) {
  view.m_settings.outputMode = 1;  // raster grey, draft
  Open();
  HWND page = render->GetHandle();
  // A grey draft needs no tone values. As final it needs the line count, one row, and screen tones
  // add a row for each of the two stops, 1 + 2 = 3.
  EXPECT_EQ(Rows(), 0);
  Click(page, PKW3DRXRenderDlg::kFinal);
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(0, 1), "60.");
  Click(page, PKW3DRXRenderDlg::kShadowTone);  // two stops: the line count and two bands
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(Cell(1, 1), "30");
  EXPECT_EQ(Cell(2, 1), "70");
  EXPECT_FALSE(Cell(2, 0).empty());
  Shot(2, "render-page-tones");
}

TEST_F(PagesTest, OutlineValuesFromTheEditsAndTheirFallbacks) {
  Open();
  // Setting the number raises the edit's change notice, so the page stores it without a button or
  // a call to StoreSettings.
  render->m_widthEdit.SetInt(5);
  EXPECT_EQ(view.m_settings.outlineWidth, 5);
  // The width also moves the outline in the scene: with a scene scale of 1, width 5 gives an
  // offset of 5 * 0.1 = 0.5. The two have to change together.
  EXPECT_DOUBLE_EQ(view.GetScene().m_vertexOffset, 5 * 0.1 * view.GetScene().m_scale);
  EXPECT_EQ(view.GetShownOutlineWidth(), 5);
  SetWindowTextA(render->m_widthEdit.GetHandle(), "");  // cleared: the last value stays
  EXPECT_EQ(render->m_outlineWidth, 5);
  render->m_precisionEdit.SetInt(70);
  // The edit shows precision while the settings hold a threshold that runs the other way, 100 - 70
  // = 30.
  EXPECT_EQ(view.m_settings.edgeThreshold, 30);
  render->m_emphasisEdit.SetInt(12);
  EXPECT_EQ(view.m_settings.outerLineEmphasis, 12);
  // Greying comes first, so the 40 reaches the control's text but not the settings, which keep 12.
  EnableWindow(render->m_emphasisEdit.GetHandle(), FALSE);  // a greyed edit is not read
  render->m_emphasisEdit.SetInt(40);
  EXPECT_EQ(view.m_settings.outerLineEmphasis, 12);
}

TEST_F(PagesTest, DragEndsStoreLightAndBandDensities) {
  view.m_settings.outputMode = 6;
  Open();
  HWND page = render->GetHandle();
  const double angles[3] = {10, 20, 0};
  render->m_lightWnd.SetLightAngles(angles);
  // Setting the angles from code is not a drag, so the test sends the notification with code 2
  // itself; this is what makes the page store them.
  SendMessageA(page, WM_COMMAND, (WPARAM)MAKELONG(PKW3DRXRenderDlg::kLightWnd, 2), (LPARAM)render->m_lightWnd.GetHandle());
  double stored[3];
  // The settings are compared with the angles the window reports, not with the ones put in, so the
  // check does not depend on how the window keeps them.
  render->m_lightWnd.GetLightAngles(stored);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(view.m_settings.lightAngles[k], stored[k]);
  // The second band's grey darkened in the bar: its density follows.
  render->m_toneWnd.SetStopGrey(render->m_toneWnd.OrderAt(1), 51);
  SendMessageA(page, WM_COMMAND, (WPARAM)MAKELONG(PKW3DRXRenderDlg::kToneWnd, 2), (LPARAM)render->m_toneWnd.GetHandle());
  EXPECT_EQ(view.m_settings.toneStopDensities[1], 80);
  EXPECT_EQ(Cell(2, 1), "80");
  EXPECT_EQ(view.GetToneDensity(1), 80);
}

TEST_F(PagesTest, DensitySliderAtTheSameValueChangesNothing) {
  view.m_settings.outputMode = 6;
  Open();
  // Row 0 is counted among the bands here, so its value appears in row 1 of the list, below the
  // line count.
  render->m_editedDensityRow = 0;
  // The slider starts at 30, the density the first band already has, so the first notification
  // brings no new value.
  render->m_densitySlider.SetRange(100, 0, 30);
  ASSERT_TRUE(render->m_densitySlider.Show(render->GetHandle(), 0));
  // Opening the page may already have set the flag, so it is cleared just before the notification
  // under test.
  view.m_modified = 0;
  render->OnSliderNotify((WPARAM)MAKELONG(0, 2), render->m_densitySlider.GetHandle());
  EXPECT_EQ(view.m_modified, 0);
  render->m_densitySlider.SetPos(45);
  render->OnSliderNotify((WPARAM)MAKELONG(0, 2), render->m_densitySlider.GetHandle());
  EXPECT_EQ(view.m_settings.toneStopDensities[0], 45);
  EXPECT_EQ(Cell(1, 1), "45");
  // The bar must follow the list: the grey of the lowest band is the one that belongs to density
  // 45.
  EXPECT_EQ(render->m_toneWnd.GreyByRank(0), PKW3DRXRenderDlg::GreyOfDensity(45));
}

TEST_F(PagesTest, LineCountMenuAndTheValueEdits) {
  view.m_settings.outputMode = 6;
  Open();
  // Command 152 of the line count menu stands for 50 lines per inch, and the list shows the new
  // value at once.
  render->ApplyLineCount(152);
  EXPECT_EQ(render->m_toneLinesPerInch, 50.0);
  EXPECT_EQ(Cell(0, 1), "50.0");
  // A band's value typed in place: taken, its stop's grey follows.
  NMLVDISPINFOA info{};
  info.hdr.idFrom = PKW3DRXRenderDlg::kToneList;
  info.hdr.code = LVN_ENDLABELEDITA;
  // Row 2 is the second band, so the typed 55 goes to stop 1.
  info.item.iItem = 2;
  char typed[] = "55";
  info.item.pszText = typed;
  EXPECT_EQ(render->OnToneListNotify(&info.hdr), 1);
  EXPECT_EQ(view.m_settings.toneStopDensities[1], 55);
  // A return of 1 accepts the typed text and 0 turns it down. An unchanged value is turned down,
  // so it does not count as an edit.
  EXPECT_EQ(render->OnToneListNotify(&info.hdr), 0);  // the same again: no change
  char lines[] = "42.5";
  info.item.iItem = 0;
  info.item.pszText = lines;
  EXPECT_EQ(render->OnToneListNotify(&info.hdr), 1);
  render->StoreSettings();
  EXPECT_EQ(view.m_settings.toneLines, 42.5);
}

TEST_F(PagesTest, DepthDialogOkCopiesTheCurveCancelKeepsIt) {
  Open();
  view.m_settings.depthCurveSet = 0;
  view.m_settings.depthForOuterLines = 0;
  for (int run = 0; run < 2; ++run) {
    // The dialog is modal and OpenDepthDialog does not return before it closes, so the steps are
    // queued first and run while it is open.
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          // False means not yet: the window may be missing or be a different one, and the check
          // for the control tells the depth dialog apart.
          if (!a || !GetDlgItem(a, CMTImport3dDepthDlg::kOuterCheckId)) return false;
          SendMessageA(GetDlgItem(a, CMTImport3dDepthDlg::kOuterCheckId), BM_CLICK, 0, 0);
          return true;
        })
        .Press(run == 0 ? IDCANCEL : IDOK);
    render->OpenDepthDialog();
    // The first run ticks the box and cancels, so the setting stays 0. The second then starts
    // unticked again and OK gives 1; had the cancelled tick been kept, the second click would
    // clear the box and give 0.
    EXPECT_EQ(view.m_settings.depthForOuterLines, run == 0 ? 0 : 1) << run;
  }
  EXPECT_GE(view.m_settings.depthPointCount, 2);
}

// ---------------------------------------------------------------------------
// Scene page

JM3DObject* AddMesh(PKW3DRXView& view, const char* name) {
  JM3DObject* o = view.GetScene().CreateObject();
  o->SetName(name);
  // The corners are (0,0,0), (1,0,0) and (2,1,0). They do not lie on one line, so the triangle has
  // a normal to compute.
  for (int k = 0; k < 3; ++k) o->AddVertex({double(k), double(k == 2), 0});
  JM3DFace f;
  f.vertex[0] = 0, f.vertex[1] = 1, f.vertex[2] = 2;
  o->AddFace(f);
  // Normals and bounds are computed from the vertices and faces, so both calls come after these
  // are added.
  o->ComputeNormals();
  o->ComputeBounds();
  return o;
}

// Both directions are set, because the child list leads down the tree and the parent pointer leads
// up. The tests link before Open, so the page builds its tree from the finished links.
void Link(JM3DObject* parent, JM3DObject* child) {
  parent->AddChild(child);
  child->m_parent = parent;
}

TEST_F(PagesTest, CameraCurrentDisablesEveryObjectControl) {
  JM3DObject* o = AddMesh(view, "a");
  o->m_contrast = 9;
  Open();
  // Index -1 selects the camera. Refresh must follow, since the scene page reads the viewport's
  // selection there.
  view.GetViewport().SelectObject(-1, 0);
  scene->Refresh();
  HWND page = scene->GetHandle();
  for (int id : {PKW3DRXSceneDlg::kShowTexture, PKW3DRXSceneDlg::kContrastEdit, PKW3DRXSceneDlg::kFlipVertical,
                 PKW3DRXSceneDlg::kHideObject, PKW3DRXSceneDlg::kChildrenToo, PKW3DRXSceneDlg::kDoubleSided})
    EXPECT_FALSE(Enabled(page, id)) << id;
  char text[16] = "";
  GetDlgItemTextA(page, PKW3DRXSceneDlg::kContrastEdit, text, sizeof text);
  EXPECT_STREQ(text, "0");
  // The command is sent to the handler directly, past the greyed button, so the handler itself has
  // to notice that no object is selected. A m_backFaceStart of -1 means the object still has no
  // back faces.
  scene->OnCommand(PKW3DRXSceneDlg::kDoubleSided, BN_CLICKED);
  EXPECT_EQ(o->m_backFaceStart, -1);
}

TEST_F(PagesTest, TextureValuesApplyOnceAndFlipsFollowTheQuarterTurn) {
  JM3DObject* o = AddMesh(view, "textured");
  auto texture = std::make_unique<JM3DTexture>();
  const uint8_t pixels[6] = {10, 20, 30, 40, 50, 60};  // 3 wide, 2 high, grey
  ASSERT_TRUE(texture->SetImage(3, 2, 1, pixels, sizeof pixels));
  // Ownership passes to the object here and the local pointer is null afterwards, so the texture
  // is reached through m_textures from now on.
  o->m_textures.push_back(std::move(texture));
  o->m_contrast = 7;
  Open();
  view.GetViewport().SelectObject(0, 0);
  scene->Refresh();
  HWND page = scene->GetHandle();
  EXPECT_TRUE(Checked(page, PKW3DRXSceneDlg::kShowTexture));
  EXPECT_TRUE(Enabled(page, PKW3DRXSceneDlg::kContrastEdit));
  EXPECT_EQ(scene->m_contrast, 7);
  scene->m_contrastEdit.SetInt(20);
  EXPECT_EQ(o->m_contrast, 20);
  // Cleared after the real change to 20, so a later value other than 0 could come only from the
  // repeated number or the emptied edit.
  view.m_modified = 0;
  scene->m_contrastEdit.SetInt(20);  // the same number again: nothing
  SetWindowTextA(scene->m_contrastEdit.GetHandle(), "");  // no number: the last value stays
  EXPECT_EQ(view.m_modified, 0);
  EXPECT_EQ(o->m_contrast, 20);
  scene->m_brightnessEdit.SetInt(-30);
  EXPECT_EQ(o->m_brightness, -30);

  // Flip vertical with the quarter turn on mirrors left to right.
  Click(page, PKW3DRXSceneDlg::kQuarterTurn);
  EXPECT_EQ(o->m_quarterTurn, 1);
  // The turn exchanges the sides, so the picture of 3 x 2 is now 2 wide and 3 high.
  EXPECT_EQ(o->m_textures[0]->Width(), 2);
  // A copy, not a reference, because the flip below changes the texture's pixels and the
  // comparison needs the earlier ones.
  std::vector<uint8_t> turned = o->m_textures[0]->Pixels();
  Click(page, PKW3DRXSceneDlg::kFlipVertical);
  EXPECT_EQ(o->m_flipVertical, 1);
  const std::vector<uint8_t>& flipped = o->m_textures[0]->Pixels();
  // Each of the three rows holds two pixels, which must have changed places. A flip from top to
  // bottom would exchange whole rows instead.
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(flipped[y * 2], turned[y * 2 + 1]);
    EXPECT_EQ(flipped[y * 2 + 1], turned[y * 2]);
  }
  // Texture display off: values and orientation boxes grey, the flags kept.
  Click(page, PKW3DRXSceneDlg::kShowTexture);
  EXPECT_EQ(o->m_textureShown, 0);
  EXPECT_FALSE(Enabled(page, PKW3DRXSceneDlg::kContrastEdit));
  EXPECT_FALSE(Enabled(page, PKW3DRXSceneDlg::kFlipVertical));
  // The boxes show unticked while the texture is off, but the object's flag stays 1, so the
  // control must not be read back as the object's state.
  scene->UpdateTextureControls();
  EXPECT_FALSE(Checked(page, PKW3DRXSceneDlg::kFlipVertical));
  EXPECT_EQ(o->m_flipVertical, 1);
}

TEST_F(PagesTest, HidingTheSelectionWithAndWithoutItsChildren) {
  JM3DObject* a = AddMesh(view, "a");
  JM3DObject* b = AddMesh(view, "b");
  JM3DObject* c = AddMesh(view, "c");
  JM3DObject* child = AddMesh(view, "child");
  Link(a, child);
  Open();
  view.GetViewport().SelectObject(0, 0);
  scene->Refresh();
  // The marked list extends the selection: the command acts on these three although the viewport
  // selected just the first.
  view.GetScene().m_marked = {a, b, c};
  HWND page = scene->GetHandle();
  Click(page, PKW3DRXSceneDlg::kHideObject);
  EXPECT_EQ(a->m_hidden + b->m_hidden + c->m_hidden, 3);
  // The child is not in the marked list, and its parent's new state does not pass down while the
  // box for the children is off.
  EXPECT_EQ(child->m_hidden, 0);
  Click(page, PKW3DRXSceneDlg::kChildrenToo);
  Click(page, PKW3DRXSceneDlg::kHideObject);  // unchecked: shown again, children too
  Click(page, PKW3DRXSceneDlg::kHideObject);
  EXPECT_EQ(child->m_hidden, 1);
  TVITEMA item{};
  item.mask = TVIF_IMAGE;
  // The tree item was stored in the object when Open filled the tree. Image 1 is the picture for a
  // hidden object, so the tree must be updated along with the flag.
  item.hItem = static_cast<HTREEITEM>(child->m_treeItem);
  ASSERT_TRUE(item.hItem);
  SendMessageA(scene->m_tree.GetHandle(), TVM_GETITEMA, 0, (LPARAM)&item);
  EXPECT_EQ(item.iImage, 1);
}

TEST_F(PagesTest, DoubleSidedSwitchesEachObjectOfTheTreeByItsOwnState) {
  JM3DObject* root = AddMesh(view, "root");
  JM3DObject* child = AddMesh(view, "child");
  Link(root, child);
  child->RebuildFaceData();  // the child alone is double-sided
  Open();
  // Index 1 is the child, yet the root is switched as well: the command covers the whole tree the
  // selection belongs to.
  view.GetViewport().SelectObject(1, 0);
  scene->Refresh();
  HWND page = scene->GetHandle();
  EXPECT_TRUE(Checked(page, PKW3DRXSceneDlg::kDoubleSided));
  Click(page, PKW3DRXSceneDlg::kDoubleSided);
  // The root goes from one face to two, since a back face is added, and its culling is turned off
  // so both sides show. The child goes the other way, from two faces to one with culling on,
  // because each object is toggled from its own state, not from the box.
  EXPECT_GE(root->m_backFaceStart, 0);
  EXPECT_EQ(root->m_faces.size(), 2u);
  EXPECT_EQ(root->m_backFaceCulling, 0);
  EXPECT_EQ(child->m_backFaceStart, -1);
  EXPECT_EQ(child->m_faces.size(), 1u);
  EXPECT_EQ(child->m_backFaceCulling, 1);
}

TEST_F(PagesTest, DisplayOptionsAndTheirSettings) {
  view.m_settings.showGrid = 1;
  view.m_settings.wireframe = 1;
  Open();
  HWND page = scene->GetHandle();
  EXPECT_EQ(scene->IsGridShown(), 1);
  // The two settings differ here: the grid is taken over on opening, while a stored wireframe of 1
  // is not.
  EXPECT_EQ(scene->IsWireframe(), 0);  // the page starts without wireframe
  EXPECT_EQ(scene->IsSimpleDisplayWhileEditing(), 1);
  Click(page, PKW3DRXSceneDlg::kShowGrid);
  EXPECT_EQ(view.m_settings.showGrid, 0);
  Click(page, PKW3DRXSceneDlg::kWireframe);
  EXPECT_EQ(view.m_settings.wireframe, 1);
  // The two editing options exclude each other, so ticking this one clears the simple display that
  // was on at the start.
  Click(page, PKW3DRXSceneDlg::kWireframeWhileEditing);  // checked: the other editing option goes off
  EXPECT_EQ(scene->IsSimpleDisplayWhileEditing(), 0);
  // Simple display rules out wireframe, both on the page and in the settings. It also sets the
  // editing options to simple and greys them.
  Click(page, PKW3DRXSceneDlg::kSimpleDisplay);
  EXPECT_EQ(scene->IsWireframe(), 0);
  EXPECT_EQ(view.m_settings.wireframe, 0);
  EXPECT_EQ(scene->IsSimpleDisplayWhileEditing(), 1);
  EXPECT_EQ(scene->IsWireframeWhileEditing(), 0);
  EXPECT_FALSE(Enabled(page, PKW3DRXSceneDlg::kSimpleWhileEditing));
  Click(page, PKW3DRXSceneDlg::kSimpleDisplay);  // off: both editing options back, states kept
  EXPECT_TRUE(Enabled(page, PKW3DRXSceneDlg::kSimpleWhileEditing));
  EXPECT_TRUE(Enabled(page, PKW3DRXSceneDlg::kWireframeWhileEditing));
  EXPECT_EQ(scene->IsSimpleDisplayWhileEditing(), 1);
  // Cleared here, so the check after the next click sees the effect of the unticking alone.
  view.m_modified = 0;
  Click(page, PKW3DRXSceneDlg::kSimpleWhileEditing);  // unchecking sends nothing
  EXPECT_EQ(view.m_modified, 0);
  Shot(1, "scene-page");
}

}  // namespace

// ---------------------------------------------------------------------------
// The page's import command through the 3D file dialog

namespace {

// Two controls together identify the file dialog: 0x480 is its name box and 0x460 its file list. A
// null handle gives false, so the driver can ask before the dialog exists.
bool IsOpenDialog(HWND h) { return h && GetDlgItem(h, 0x480) && GetDlgItem(h, 0x460); }

// Opens the file's folder by its name in the name box and picks the file in
// the list, as a user does: the list's selection reaches the dialog's hook.
bool SelectInDialog(HWND dialog, const std::string& path) {
  // The path must contain a slash; without one, both parts would be the whole string.
  const std::string folder = path.substr(0, path.rfind('/')), name = path.substr(path.rfind('/') + 1);
  SetDlgItemTextA(dialog, 0x480, folder.c_str());
  // OK with a folder in the name box opens that folder and keeps the dialog open. The file list
  // has to show this folder before the search below can find the file.
  SendMessageA(dialog, WM_COMMAND, (WPARAM)MAKELONG(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
  HWND list = GetDlgItem(dialog, 0x460);
  LVFINDINFOA find{};
  find.flags = LVFI_STRING;
  find.psz = name.c_str();
  const int item = (int)SendMessageA(list, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
  // The search returns -1 when the name is not listed, and selecting with -1 would address all the
  // items instead of none.
  if (item < 0) return false;
  LVITEMA state{};
  // The mask names the bits to change; without it the list would ignore the state.
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)item, (LPARAM)&state);
  return true;
}

}  // namespace

TEST_F(PagesTest, ImportCommandKeepsThePreviewedModelOnOkAndDropsItOnCancel) {
  const std::string folder = PK_BINARY_DIR "/ui3d";
  // The result is not checked, because the folder may be there from an earlier run; a folder that
  // cannot be used shows up when the file is opened.
  mkdir(folder.c_str(), 0700);
  const std::string model = folder + "/import-command.obj";
  {
    FILE* f = fopen(model.c_str(), "w");
    ASSERT_TRUE(f);
    fputs("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n", f);
    fclose(f);
  }
  AddMesh(view, "earlier");
  Open();
  for (int run = 0; run < 2; ++run) {
    int whileOpen = -1;
    // These start with the opposite of what is expected, like the -1 above, so a driver step that
    // did not run fails the checks.
    bool okBefore = true, okAfter = false, picked = false;
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!IsOpenDialog(a)) return false;
          okBefore = IsWindowEnabled(GetDlgItem(a, IDOK));
          picked = SelectInDialog(a, model);
          okAfter = IsWindowEnabled(GetDlgItem(a, IDOK));
          // Counted while the dialog is open, since after Cancel the previewed model is gone
          // again.
          whileOpen = view.GetScene().ObjectCount();
          return true;
        })
        .Press(run == 0 ? IDCANCEL : IDOK);
    view.OpenImportDialog();
    EXPECT_TRUE(picked) << run;
    EXPECT_FALSE(okBefore) << run;  // nothing on show yet
    EXPECT_TRUE(okAfter) << run;
    EXPECT_EQ(whileOpen, 2) << run;  // imported at once for the preview
    // Cancel returns the scene to the one earlier object, so the second run starts from the same
    // state and OK leaves 1 + 1 = 2.
    EXPECT_EQ(view.GetScene().ObjectCount(), run == 0 ? 1 : 2) << run;
  }
  // Kept as imported and selected.
  const JM3DObject* imported = view.GetScene().Object(1);
  // The object keeps a plain scale and position, so nothing of the way it was previewed remains in
  // its transform.
  EXPECT_EQ(imported->m_scale, JM3DVector(1, 1, 1));
  EXPECT_EQ(imported->m_position, JM3DVector(0, 0, 0));
  EXPECT_EQ(view.GetViewport().GetSelectedObject(), 1);
}
