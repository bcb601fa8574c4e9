/*
 * Finds the host that answers the page views and walks their windows in order. Without a wired
 * host, one base object made on first use serves every caller and keeps the remembered settings.
 */
#include "PKViewHost.h"

#include <algorithm>

#include "PKPageWindow.h"
#include "PKServices.h"

namespace PKTOOL {

namespace {

PKViewHost& BaseHost() {
  static PKViewHost host;
  return host;
}

}  // namespace

PKViewHost::~PKViewHost() = default;

PKViewDisplayFlags& PKViewHost::GetRememberedViewSettings() { return m_remembered; }

PKPageView* PKViewHost::GetFirstPageView() const {
  PKPageWindow* w = PKPageWindow::GetFirstPageWindow();
  return w ? &w->view : nullptr;
}

PKPageView* PKViewHost::GetNextPageView(const PKPageView* view) const {
  for (PKPageWindow* w = PKPageWindow::GetFirstPageWindow(); w; w = PKPageWindow::GetNextPageWindow(w)) {
    // A view that no page window holds ends the walk with null, just as the last one does.
    if (&w->view != view) continue;
    PKPageWindow* next = PKPageWindow::GetNextPageWindow(w);
    return next ? &next->view : nullptr;
  }
  return nullptr;
}

int PKViewHost::GetAngleStep() const { return std::clamp(GetRotationStep(), 1, 180); }

PKViewHost* pkGetViewHost() {
  PKViewHost* host = pkServices().viewHost;
  return host ? host : &BaseHost();
}

}  // namespace PKTOOL
