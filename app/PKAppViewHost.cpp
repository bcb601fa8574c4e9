/*
 * Answers the page views' questions from the application's preferences and passes their paint and
 * drag events on to the active tool, the layer palette and the navigator palette. It keeps no
 * copies: preferences, services and palettes are looked up at the time of the call, so a changed
 * setting shows at the next question. The navigator calls share one lookup, Navigator(), and
 * without that palette they do nothing or answer null or 0.
 */
#include "PKAppViewHost.h"

#include "KxAlert.h"
#include "PKLayerPaletteProvider.h"
#include "PKApp.h"
#include "PKNavigatorLink.h"
#include "PKPaletteHost.h"
#include "PKPaletteSet.h"
#include "PKPaletteWindow.h"
#include "PKAppPreferences.h"
#include "PKPageEditView.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolHost.h"
#include "PKWApp.h"
#include "PKWPrefDlg.h"

namespace PKTOOL {

// The pointer is cleared only while it still names this object, so a host installed later keeps
// its place and no pointer to a destroyed one stays behind.
PKAppViewHost::~PKAppViewHost() {
  if (pkServices().viewHost == this) pkInstallServices(pkServicesChanged([](PKServices& s) { s.viewHost = nullptr; }));
}

int PKAppViewHost::GetZoomListEntry(int index) const {
  // An index outside 0 to kZoomSteps - 1 answers 0 and never reaches the array.
  if (index < 0 || index >= PKAppPreferences::kZoomSteps) return 0;
  return m_app.GetPreferences().ScaleZoomSteps[index];
}

double PKAppViewHost::GetPrintScaleView() const { return m_app.GetPreferences().ScalePrintScaleView; }

int PKAppViewHost::AskPrintScalePreferences() {
  KxAlert alert;
  alert.SetAlertID(kAlertPrintScaleUnset, 0);
  if (alert.doAlert(m_app.GetMainWindow()) != IDYES) return 0;
  // The dialog belongs to PKWApp, not to the base PKApp; casting the address gives null for
  // another application object instead of throwing.
  auto* app = dynamic_cast<PKWApp*>(&m_app);
  if (!app) return 0;
  app->ShowPreferencesDialog(PKWPrefDlg::kScaleAnglePage);
  // 1 says that the dialog was opened, not that the zoom was changed, so a caller has to read the
  // preference again.
  return 1;
}

int PKAppViewHost::GetPageViewLink() const { return m_app.GetPreferences().PagePageViewLink; }

int PKAppViewHost::GetRotationStep() const { return m_app.GetPreferences().ScaleAngleStep; }

uint32_t PKAppViewHost::GetTransparenceColor() const { return m_app.GetPreferences().PageTransparenceColor; }

int PKAppViewHost::GetTransparenceArea() const { return m_app.GetPreferences().PageTransparenceArea; }

int PKAppViewHost::GetPageQualityType() const { return m_app.GetPreferences().GetPageQualityType(); }

KxWFBResource* PKAppViewHost::GetButtonResource(int index) const {
  auto* app = dynamic_cast<PKWApp*>(&m_app);
  return app ? app->GetButtonResource(index) : nullptr;
}

HFONT PKAppViewHost::GetUIFont() const {
  const KxFont* font = m_app.GetUIFont(PKApp::kUIFontPlain);
  return font ? HFONT(*font) : nullptr;
}

void PKAppViewHost::OnToolViewPaint(PKPageView* view) {
  // A page view that is not a PKPageEditView gets no tool feedback.
  if (auto* edit = dynamic_cast<PKPageEditView*>(view)) pkGetToolHost()->OnViewPaint(edit);
}

void PKAppViewHost::OnToolAreaRedrawn(PKPageView*, const KxRect& rect) {
  if (PKTool* tool = pkGetToolHost()->GetActiveTool()) tool->OnAreaRedrawn(rect);
}

void PKAppViewHost::RefreshLayerPalette() {
  if (PKLayerPaletteProvider* palette = pkServices().layerPalette) palette->Refresh();
}

// Null covers both an empty navigator slot and a palette there that does not offer the link, since
// the cast gives null for either.
PKNavigatorLink* PKAppViewHost::Navigator() const {
  PKPaletteSet* set = &m_app.GetPaletteSet();
  return set ? dynamic_cast<PKNavigatorLink*>(set->GetSlot(PKPaletteHost::kNavigator)) : nullptr;
}

PKPageView* PKAppViewHost::GetNavigatorView() const {
  PKNavigatorLink* navigator = Navigator();
  return navigator ? navigator->GetNavigateView() : nullptr;
}

void PKAppViewHost::RefreshNavigatorFrame() {
  if (PKNavigatorLink* navigator = Navigator()) navigator->RefreshOverview();
}

void PKAppViewHost::ShowNavigatorDrag(const KxPoint* start, const KxPoint* end) {
  if (PKNavigatorLink* navigator = Navigator()) navigator->UpdateView(start, end);
}

// 0 means no navigator or one without a view; whether the palette is visible is not asked.
int PKAppViewHost::IsNavigatorShowingPage() const { return GetNavigatorView() ? 1 : 0; }

void PKAppViewHost::RedrawNavigatorPageRect(const KxRect& pageRect) {
  if (PKNavigatorLink* navigator = Navigator()) navigator->RedrawPageRect(pageRect);
}

}  // namespace PKTOOL
