// The pages of the 3D layer property page and what the page asks of them.
#include <new>

#include "PKW3DRXChildDlg.h"
#include "PKW3DRXObjectDlg.h"
#include "PKW3DRXView.h"

namespace PKTOOL {

namespace {

template <typename Page>
Page* MakePage(PKW3DRXView& view) {
  auto* page = new Page(view);
  if (!page->Create(view.GetHandle(), 0)) {
    delete page;
    return nullptr;
  }
  return page;
}

}  // namespace

PKW3DRXObjectDlg* PKW3DRXView::CreateObjectPage() { return MakePage<PKW3DRXObjectDlg>(*this); }

// The render and scene pages are not part of the program yet: their tabs
// stay without a page.
PKW3DRXChildDlg* PKW3DRXView::CreateRenderPage() { return nullptr; }
PKW3DRXChildDlg2* PKW3DRXView::CreateScenePage() { return nullptr; }

int PKW3DRXView::GetToneDensity(int index) {
  if (index < 0 || index > 9) return 0;
  return m_settings.toneStopDensities[index];
}

int PKW3DRXView::GetShownOutlineWidth() { return m_settings.outlineWidth; }

void PKW3DRXView::RenderPreview() {}

bool PKW3DRXView::ReadSceneSettingsFile(const char* /*path*/) { return false; }
bool PKW3DRXView::LoadSceneSettings(const char* /*path*/) { return false; }
int PKW3DRXView::LoadObjectSettings(const char* /*path*/) { return 0; }

void PKW3DRXView::OpenImportDialog() {}

}  // namespace PKTOOL
