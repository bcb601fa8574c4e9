// Using materials: reading a material's main file, opening it, and putting a
// material into an open page or story window.
#include <memory>

#include "KxAlert.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandHost.h"
#include "PKDocWindow.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKFPIResult.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerLinkDocument.h"
#include "PKLayerTypes.h"
#include "PKMaterial.h"
#include "PKMaterialInternal.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageWindow.h"
#include "PKRasterV3Layer.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryWindow.h"
#include "PKToneLayer.h"
#include "PKWImportImageSelectDlg.h"
#include "PKPixelConvert.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

using ImagePtr = std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)>;

// Every property group but those of bits 1, 2 and 4.
constexpr uint32_t kMaterialPropertyMask = static_cast<uint32_t>(-8);

// The shared page record of layers opened on their own: paper type 1, upright.
PKPageInfo* StandalonePage() {
  static PKPageInfo* page = [] {
    auto* info = new PKPageInfo;
    info->SetPaper(1, 0);
    return info;
  }();
  return page;
}

PKDocWindow* FindDocWindow(HWND handle, uint32_t kind) {
  if (!handle) return nullptr;
  for (PKDocWindow* w = GetFirstDocWindow(kind); w; w = GetNextDocWindow(w, kind))
    if (w->GetHandle() == handle) return w;
  return nullptr;
}

bool HoldsMask(const PKLayerArray* list) {
  if (!list) return false;
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->GetLayer(i)->GetTypeCode() == kLayerMask) return true;
  return false;
}

KxRect Union(const KxRect& a, const KxRect& b) {
  if (a.IsRectEmpty()) return b;
  if (b.IsRectEmpty()) return a;
  KxRect r;
  r.UnionRect(a, b);
  return r;
}

}  // namespace

// ---- Reading the main file ----

PKLayer* PKMaterial::OpenLayer(PKPageInfo* page, bool* converted) {
  if (converted) *converted = false;
  if (m_kind != kMaterialLayer || !m_mainFile.IsExistence()) return nullptr;
  uint32_t type = GetLayerTypeFromExtension(m_mainFile);
  const bool fromRaster = type == kLayerRaster;
  if (fromRaster) type = kLayerRasterV3;
  std::unique_ptr<PKLayer> layer(CreateLayer(type, -1, page ? page : StandalonePage()));
  if (!layer) return nullptr;
  KxFilePath path = m_mainFile;
  layer->OnOpenDocument(path);
  bool changed = fromRaster;
  if (layer->GetTypeCode() == kLayerTone && layer->GetToneKind() == 7) {
    std::unique_ptr<PKLayer> raster(CreateLayer(kLayerRasterV3, 1, layer->GetPageInfo()));
    if (auto* v3 = dynamic_cast<PKRasterV3Layer*>(raster.get())) {
      v3->ConvertFromToneLayer(static_cast<const PKToneLayer&>(*layer));
      layer = std::move(raster);
      changed = true;
    }
  }
  layer->ApplyDefaultProperties(kMaterialPropertyMask);
  if (converted) *converted = changed;
  return layer.release();
}

PKDocument* PKMaterial::OpenDocument() {
  if (!m_mainFile.IsExistence()) return nullptr;
  KxFilePath path = m_mainFile;
  switch (m_kind) {
    case kMaterialStory: {
      auto story = std::make_unique<PKStoryDocument>();
      if (!story->OnOpenDocument(path)) return nullptr;
      return story.release();
    }
    case kMaterialPage: {
      auto page = std::make_unique<PKPageDocument>();
      if (!page->OnOpenDocument(path)) return nullptr;
      return page.release();
    }
    case kMaterialLayerLink: {
      auto link = std::make_unique<PKLayerLinkDocument>();
      if (!link->OnOpenDocument(path)) return nullptr;
      return link.release();
    }
    case kMaterialLayer:
      return OpenLayer(nullptr);
    default:
      return nullptr;
  }
}

KxVOffscreen* PKMaterial::OpenImage() {
  if (m_kind != kMaterialImage || !m_mainFile.IsExistence()) return nullptr;
  PKAppHost* app = pkGetAppHost();
  PKFPIManager* formats = app ? app->GetFileFormatPlugIns() : nullptr;
  PKFPIModule* module = formats ? formats->FindModuleForFile(m_mainFile, kPKFPICanImport) : nullptr;
  return module ? module->Import(m_mainFile, 0) : nullptr;
}

bool PKMaterial::OpenLayers(std::vector<PKLayer*>& layers, PKPageInfo* page) {
  bool converted = false;
  std::unique_ptr<PKLayer> layer(OpenLayer(page, &converted));
  if (!layer) return false;
  PKLayer* read = layer.get();
  layers.push_back(layer.release());
  if (converted)
    if (PKLayer* ruler = read->CreateAttachedRuler(kLayerRuler)) layers.push_back(ruler);
  return true;
}

void PKMaterial::OpenItem() {
  switch (m_kind) {
    case kMaterialStory:
    case kMaterialPage:
      pkGetStoryHost()->OpenDocument(m_mainFile, 0);
      break;
    case kMaterialLayer:
    case kMaterialLayerLink:
      break;
    default:
      ShellExecuteA(nullptr, "open", m_mainFile, nullptr, nullptr, SW_SHOWNORMAL);
      break;
  }
}

// ---- Putting a material into a window ----

bool PKMaterial::LoadIntoPage(HWND window, int atCursor) {
  switch (m_kind) {
    case kMaterialLayer:
    case kMaterialLayerLink:
      return LoadLayersIntoPage(window, atCursor);
    case kMaterialImage:
    case kMaterial3D: {
      auto* pageWindow = dynamic_cast<PKPageWindow*>(FindDocWindow(window, PKPageWindow::kKind));
      PKPageDocument* page = pageWindow ? pageWindow->GetPageDocument() : nullptr;
      if (!page) return false;
      pageWindow->Activate(1);
      pageWindow->Update(0);
      if (m_kind == kMaterial3D) {
        page->Add3DRXLayer(m_mainFile);
        pageWindow->RedrawSiblings();
        return true;
      }
      PKWImportImageSelectDlg choice;
      if (choice.DoModal(pageWindow->GetHandle()) != IDOK) return false;
      KxWaitCursor wait(1);
      ImagePtr image(OpenImage(), &KxVOffscreen::DeleteOffscreen);
      if (!image) return false;
      page->ImportImageAsLayer(choice.m_nMode, image.release(), m_name.GetStr());
      return true;
    }
    case kMaterialPage: {
      PKDocWindow* storyWindow = FindDocWindow(window, PKWindow::kStoryWindow);
      auto* story = storyWindow ? dynamic_cast<PKStoryDocument*>(storyWindow->document) : nullptr;
      if (!story) return false;
      storyWindow->Activate();
      std::unique_ptr<PKDocument> document(OpenDocument());
      auto* page = dynamic_cast<PKPageDocument*>(document.get());
      if (!page) return false;
      story->InsertPage(page);
      storyWindow->Update(0);
      return true;
    }
    case kMaterialActionSet:
      if (PKCommandHost* commands = pkGetCommandHost())
        if (PKActionPalette* actions = commands->GetActionPalette())
          actions->ImportSetFile(m_mainFile, m_name.GetStr(), 0);
      return false;
    default:
      return false;
  }
}

bool PKMaterial::LoadLayersIntoPage(HWND window, int atCursor) {
  auto* pageWindow = dynamic_cast<PKPageWindow*>(FindDocWindow(window, PKPageWindow::kKind));
  PKPageDocument* page = pageWindow ? pageWindow->GetPageDocument() : nullptr;
  if (!page) return false;
  pageWindow->Activate(1);
  pageWindow->Update(0);
  PKPageEditView& view = pageWindow->GetView();
  if (m_layerType == kLayerMask) {
    if (!view.GetOpenedFrame()) {
      KxAlert alert;
      alert.SetAlertID(kAlertMaskOutsideFrameGroup, 0);
      alert.doAlert(nullptr);
      return false;
    }
    if (HoldsMask(view.GetLayerArray())) {
      KxAlert alert;
      alert.SetAlertID(kAlertSecondMaskInFrameGroup, 0);
      alert.doAlert(nullptr);
      return false;
    }
  }
  PKPageInfo* info = page->GetPageInfo();
  std::vector<PKLayer*> layers;
  std::vector<std::unique_ptr<PKLayer>> owned;
  std::unique_ptr<PKLayerLinkDocument> link;
  if (m_kind == kMaterialLayer) {
    if (!OpenLayers(layers, info)) return false;
    for (PKLayer* layer : layers) owned.emplace_back(layer);
  } else {
    std::unique_ptr<PKDocument> document(OpenDocument());
    link.reset(dynamic_cast<PKLayerLinkDocument*>(document.release()));
    if (!link) return false;
    link->SetPageInfo(info);
    for (int i = 0; i < link->GetCount(); ++i) layers.push_back(link->GetLayer(i));
  }
  if (layers.empty()) return false;

  KxPoint offset;
  if (atCursor) {
    KxRect box;
    for (PKLayer* layer : layers) box = Union(box, layer->GetContentRect());
    POINT mouse{};
    GetCursorPos(&mouse);
    ScreenToClient(view.GetHandle(), &mouse);
    KxPoint at = view.WindowToPagePoint(mouse.x, mouse.y);
    if (view.GetOpenedFrame()) {
      const KxPoint origin = view.GetFrameOriginPx(0);
      at.x += origin.x;
      at.y += origin.y;
    }
    const KxPoint centre = box.CenterPoint();
    const double toPosition = info->GetHighResolution() / info->GetBaseResolution();
    offset = KxPoint(pkTruncToInt((at.x - centre.x) * toPosition), pkTruncToInt((at.y - centre.y) * toPosition));
  }
  // The page takes copies; what was read here goes with owned or the link.
  page->InsertLayerCopies(layers, atCursor ? &offset : nullptr);
  pageWindow->RedrawSiblings();
  return true;
}

}  // namespace PKTOOL
