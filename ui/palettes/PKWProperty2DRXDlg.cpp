/*
 * Fills the two tabbed container pages with inner pages chosen by the current layer, and closes
 * those pages as one. OnInitDialog first prepares the document's image transformer, then makes the
 * inner pages from it and adds those that could be created. On closing, each inner page is told to
 * apply or discard before AfterPagesClosed runs, where the 2DRX page may finish the transform
 * tool. The layer and document are looked up when the page is initialised, so the pages match the
 * layer current at that moment.
 */
#include "PKWProperty2DRXDlg.h"

#include "KxWWindowProcThunk.h"
#include "PK2DRXInfo.h"
#include "PK2DRXSettings.h"
#include "PKGroupLayer.h"
#include "PKImageTransformer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKPalettesTemplates.h"
#include "PKPropertyPalette.h"
#include "PKTemplateLayer.h"
#include "PKToolManager.h"
#include "PKToolService.h"
#include "PKToolTransform.h"
#include "PKWImport2DRXDlg.h"
#include "PKWTransformDlg.h"
#include "PKWTransformFilterDlg.h"
#include "win32/commctrl.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

// ---- PKWPropertyTransformHostDlg ----

PKPageDocument* PKWPropertyTransformHostDlg::GetActivePageDocument() { return PKTOOL::GetActivePageDocument(); }

void PKWPropertyTransformHostDlg::BindControls() {
  m_tabs.Attach(::GetDlgItem(m_hWnd, kTabControl));
  m_controls.Add(&m_tabs);
}

// A null page adds neither a page nor a tab kind, so callers can pass the result of a Make method
// directly. Tab indexes therefore depend on which pages could be made.
void PKWPropertyTransformHostDlg::AddPage(PKWPropertyChildDlg* page, UINT labelId) {
  if (!page) return;
  AppendPage(page, labelId);
  m_tabKinds.Add(0);
}

PKWPropertyChildDlg* PKWPropertyTransformHostDlg::MakeTransformPage() {
  PKPageDocument* page = GetActivePageDocument();
  auto* dialog = new PKWTransformDlg;
  if (!dialog->Create(m_hWnd)) {
    delete dialog;
    return nullptr;
  }
  // The target and the keep-aspect setting are given before SyncFromFrame fills the fields.
  // Without a document both the selection and the layer are passed as null.
  dialog->SetTarget(page ? page->GetSelectArea() : nullptr);
  dialog->SetKeepAspect(GetLayerKeepAspect(page ? page->GetCurrentLayer() : nullptr));
  dialog->SyncFromFrame(1, 1, 1, 1, 1);
  return dialog;
}

PKWPropertyChildDlg* PKWPropertyTransformHostDlg::MakeFilterPage(PKImageTransformer* transformer) {
  if (!transformer) return nullptr;
  auto* dialog = new PKWTransformFilterDlg;
  // The job is set before Create here, whereas the transform page gets its target only after its
  // window exists.
  dialog->SetJob(transformer);
  if (!dialog->Create(m_hWnd)) {
    delete dialog;
    return nullptr;
  }
  return dialog;
}

// Works from the inside out: the current page takes its size first, the tab control is sized
// around it, and the container then fits itself. A page of 200 x 150 gives a tab control of 210 x
// 174.
void PKWPropertyTransformHostDlg::FitToChildren(int* arg) {
  if (PKWPropertyChildDlg* page = GetPageAt(GetCurrentTab())) {
    page->FitToChildren(arg);
    RECT r{};
    ::GetWindowRect(page->GetHandle(), &r);
    ::SetWindowPos(m_tabs.GetHandle(), nullptr, 0, 0, (r.right - r.left) + 10, (r.bottom - r.top) + 24,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  PKWPropertyChildDlg::FitToChildren(arg);
}

void PKWPropertyTransformHostDlg::OnTabChanged(int newTab, int previousTab, int) {
  if (newTab == previousTab) return;
  if (PKPropertyPalette* palette = pkGetPropertyPalette()) palette->FitToViews(0);
}

void PKWPropertyTransformHostDlg::FinishTransformTool(int decide) {
  PKToolManager* manager = pkGetToolManager();
  auto* tool = manager ? dynamic_cast<PKToolTransform*>(manager->FindTool(kTransformToolKind)) : nullptr;
  if (tool) tool->ApplyTransform(decide);
}

int PKWPropertyTransformHostDlg::OnClose(int result) {
  // Only the first call closes the pages; a repeated or nested call returns 1 at once.
  if (m_nCloseCount++ > 0) return 1;
  // Asked before the loop, which empties the page list that the answer depends on.
  const bool transformPage = HasTransformPage();
  for (int i = m_pages.GetCount(); i-- > 0;) {
    PKWPropertyChildDlg* page = m_pages[i];
    // The slot is cleared before the page closes, so code running during the close cannot reach a
    // page that is going away. Only a result of 1 is passed on as apply; every other value
    // discards.
    m_pages[i] = nullptr;
    // A page that refuses is closed with its container all the same.
    if (page && page->Close(result == 1 ? 1 : 0, 1) != 1) delete page;
  }
  m_pages.RemoveAll();
  m_tabKinds.RemoveAll();
  m_tabs.m_pages.RemoveAll();
  AfterPagesClosed(result, transformPage);
  return 1;
}

int PKWPropertyTransformHostDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                      LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  // Goes straight to the default procedure, so neither the tab control nor the container class
  // handles this message.
  if (message == WM_SHOWWINDOW) {
    *result = ::DefWindowProcA(hwnd, message, wParam, lParam);
    *result = 0;
    return 1;
  }
  if (m_tabs.GetHandle() && ReflectToChildControl(hwnd, m_tabs.GetHandle(), message, wParam, lParam, result))
    return 1;
  return PKWPropertyContainerDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// ---- PKWProperty2DRXDlg ----

const PkDialogTemplate* PKWProperty2DRXDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

// A layer that is not a group is handed on as null. The transformer is fetched only after the
// conversion has been reapplied, so the caller gets the one that belongs to it.
PKImageTransformer* PKWProperty2DRXDlg::PrepareTransformer(PKPageDocument* page, PKLayer* group, int mode) {
  if (!page) return nullptr;
  page->ReapplyConversion(dynamic_cast<PKGroupLayer*>(group), mode);
  return page->GetTransformer();
}

PKWPropertyChildDlg* PKWProperty2DRXDlg::Make2DRXPage(PKPageDocument* page, PKImageTransformer* transformer,
                                                      int mode) {
  PK2DRXSettings settings;
  // Without a transformer the page starts with default-constructed settings.
  if (transformer) {
    PK2DRXInfo record;
    transformer->StoreParams(&record);
    settings.TakeInfo(record);
  }
  auto* dialog = new PKWImport2DRXDlg;
  dialog->SetTarget(page, settings, mode, 0);
  if (!dialog->Create(m_hWnd, 0)) {
    delete dialog;
    return nullptr;
  }
  return dialog;
}

int PKWProperty2DRXDlg::OnInitDialog() {
  m_tabs.SetOwnerPage(this);
  PKPageDocument* page = GetActivePageDocument();
  PKLayer* layer = page ? page->GetCurrentLayer() : nullptr;
  auto* group = dynamic_cast<PKGroupLayer*>(layer);
  if (!group) return 0;
  const uint32_t flags = group->GetInfoFlags();
  // A 3D group without a source image falls through to the 2D test, and a group matching neither
  // case gets no inner pages.
  if ((flags & PKGroupLayer::kInfo3D) && group->GetSourceImage()) {
    PKImageTransformer* transformer = PrepareTransformer(page, group, 2);
    AddPage(Make2DRXPage(page, transformer, 2), kString2DRX);
    AddPage(MakeFilterPage(transformer), kStringFilter);
    SelectTab(0);
  } else if (flags & PKGroupLayer::kInfo2D) {
    PKImageTransformer* transformer = PrepareTransformer(page, group, 1);
    AddPage(MakeTransformPage(), kStringTransform);
    PKWPropertyChildDlg* settings = Make2DRXPage(page, transformer, 3);
    // Taken before the page is added, so it is the index that page will get: 1 after a transform
    // page, 0 when that one could not be made. If the settings page itself is missing, the index
    // would belong to the filter tab, so tab 0 is selected instead.
    const int settingsTab = GetPageCount();
    AddPage(settings, kString2DRX);
    AddPage(MakeFilterPage(transformer), kStringFilter);
    SelectTab(settings ? settingsTab : 0);
  }
  return 0;
}

// Stops at the first inner page that answers IDNO; the pages after it are not asked.
int PKWProperty2DRXDlg::QueryLeaveTab() {
  const int previous = GetPreviousTab();
  for (int i = 0; i < m_pages.GetCount(); ++i)
    if (m_pages[i] && m_pages[i]->QueryLeaveTab() == IDNO) {
      SelectTab(previous);
      return IDCANCEL;
    }
  return IDYES;
}

// ---- PKWPropertyTemplateDlg ----

const PkDialogTemplate* PKWPropertyTemplateDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

PKImageTransformer* PKWPropertyTemplateDlg::PrepareTransformer(PKPageDocument* page, PKLayer* layer) {
  if (!page) return nullptr;
  page->BeginTemplateTransform(dynamic_cast<PKTemplateLayer*>(layer));
  return page->GetTransformer();
}

// Only option 1 means keep the aspect; any other option, a null layer or another kind of layer
// gives 0.
int PKWPropertyTemplateDlg::GetLayerKeepAspect(PKLayer* layer) {
  auto* templateLayer = dynamic_cast<PKTemplateLayer*>(layer);
  return templateLayer && templateLayer->GetTransformOption() == 1 ? 1 : 0;
}

int PKWPropertyTemplateDlg::OnInitDialog() {
  m_tabs.SetOwnerPage(this);
  PKPageDocument* page = GetActivePageDocument();
  PKLayer* layer = page ? page->GetCurrentLayer() : nullptr;
  // Any other layer leaves the container without tabs, and no transform is begun on the document.
  if (!layer || layer->GetTypeCode() != kLayerTemplate) return 0;
  PKImageTransformer* transformer = PrepareTransformer(page, layer);
  AddPage(MakeTransformPage(), kStringTransform);
  AddPage(MakeFilterPage(transformer), kStringFilter);
  SelectTab(0);
  return 0;
}

}  // namespace PKTOOL
