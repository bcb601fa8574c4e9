#include "PKAppViewHost.h"

#include "PKApp.h"
#include "PKAppPreferences.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKToolHost.h"

namespace PKTOOL {

namespace {
PKPageWindow* PageWindow(PKDocWindow* window) { return static_cast<PKPageWindow*>(window); }
}  // namespace

PKAppViewHost::~PKAppViewHost() {
  if (pkGetViewHost() == this) pkSetViewHost(nullptr);
}

int PKAppViewHost::GetZoomListEntry(int index) const {
  if (index < 0 || index >= PKAppPreferences::kZoomSteps) return 0;
  return m_app.GetPreferences().ScaleZoomSteps[index];
}

double PKAppViewHost::GetPrintScaleView() const { return m_app.GetPreferences().ScalePrintScaleView; }

int PKAppViewHost::GetPageViewLink() const { return m_app.GetPreferences().PagePageViewLink; }

int PKAppViewHost::GetRotationStep() const { return m_app.GetPreferences().ScaleAngleStep; }

uint32_t PKAppViewHost::GetTransparenceColor() const { return m_app.GetPreferences().PageTransparenceColor; }

int PKAppViewHost::GetTransparenceArea() const { return m_app.GetPreferences().PageTransparenceArea; }

int PKAppViewHost::GetPageQualityType() const { return m_app.GetPreferences().GetPageQualityType(); }

PKPageView* PKAppViewHost::GetFirstPageView() const {
  PKDocWindow* top = m_app.FindTopDocWindow(PKWindow::kPageWindow);
  return top ? &PageWindow(top)->view : nullptr;
}

PKPageView* PKAppViewHost::GetNextPageView(const PKPageView* view) const {
  for (PKDocWindow* w = m_app.FindTopDocWindow(PKWindow::kPageWindow); w;
       w = m_app.FindNextDocWindow(w, PKWindow::kPageWindow)) {
    if (&PageWindow(w)->view != view) continue;
    PKDocWindow* next = m_app.FindNextDocWindow(w, PKWindow::kPageWindow);
    return next ? &PageWindow(next)->view : nullptr;
  }
  return nullptr;
}

void PKAppViewHost::OnToolViewPaint(PKPageView* view) {
  if (auto* edit = dynamic_cast<PKPageEditView*>(view)) pkGetToolHost()->OnViewPaint(edit);
}

}  // namespace PKTOOL
