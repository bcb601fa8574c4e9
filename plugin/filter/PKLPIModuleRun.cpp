// Runs of a filter module on a raster layer: the dialog and the run, what the layer
// records of it, and the menu run on the current layer as one undo step.
#include <memory>

#include "KxException.h"
#include "KxString.h"
#include "KxWaitCursor.h"
#include "PKBitmapLayer.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDocumentStrings.h"
#include "PKFilterPlugInBlock.h"
#include "PKLPIManager.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKPageWindowHost.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "kxwWindowState.h"

using PKTOOL::PKBitmapLayer;
using PKTOOL::PKLayer;
using PKTOOL::PKPageDocument;

namespace {

constexpr uint32_t kFilterHistoryName = 17001;  // "滤镜"

// Loads the module for one call when it is not loaded, and unloads it again on every path.
class LoadedForCall {
 public:
  explicit LoadedForCall(PKLPIModule& module) : m_module(module) {
    if (!module.IsLoaded()) m_loadedHere = module.Load();
  }
  ~LoadedForCall() {
    if (m_loadedHere) m_module.Unload();
  }
  LoadedForCall(const LoadedForCall&) = delete;
  LoadedForCall& operator=(const LoadedForCall&) = delete;

 private:
  PKLPIModule& m_module;
  bool m_loadedHere = false;
};

// Keeps the rest of the interface inert while the module's dialog is up.
class ModalDialogScope {
 public:
  ModalDialogScope() { kxwModalDlgInitialize(nullptr, 0); }
  ~ModalDialogScope() { kxwModalDlgDestroy(nullptr); }
  ModalDialogScope(const ModalDialogScope&) = delete;
  ModalDialogScope& operator=(const ModalDialogScope&) = delete;
};

void ThrowAnswer(int32_t answer) {
  if (answer != 0) kxThrowError(answer, KXALERT_FROM_CODE);
}

// The failures a run ends quietly with (false): 0, and the module's own failure codes,
// after which its pending error is shown.
bool EndsQuietly(const KxException& e) {
  const int code = e.GetErrorCode();
  if (code == kPKLPIFailed || code == kPKLPIQuiet) {
    pkFilterShowError(nullptr);
    return true;
  }
  return code == 0;
}

void CopySettings(KxHandle& copy, const KxHandle& source) {
  if (source.IsEmpty()) return;
  const uint32_t size = source.GetSize();
  copy.Alloc(size);
  if (size > 0) copy.Copy(source, size);
}

bool IsRunnableLayer(const PKLayer* layer) {
  if (!layer || !layer->IsDrawable()) return false;
  const uint32_t type = layer->GetTypeCode();
  return type == PKTOOL::kLayerRaster || type == PKTOOL::kLayerRasterV3;
}

// The page window's document that holds the layer; null when no open page holds it.
PKPageDocument* FindPageHolding(const PKLayer* layer) {
  for (PKTOOL::PKPageWindow* w = PKTOOL::PKPageWindow::GetFirstPageWindow(); w;
       w = PKTOOL::PKPageWindow::GetNextPageWindow(w)) {
    PKPageDocument* page = w->GetPageDocument();
    if (!page) continue;
    int32_t group = -1;
    PKTOOL::PKLayerArray* array = PKTOOL::PKLayerArray::FindArrayHoldingId(&page->GetLayers(), layer->GetId(), group);
    if (array && array->Contains(layer)) return page;
  }
  return nullptr;
}

}  // namespace

bool PKLPIModule::Run(PKPageDocument* page, PKBitmapLayer* layer, KxHandle* settings, bool withDialog, RunKind kind) {
  PKFilterPlugInBlock block;
  if (page) block.SetPage(page);
  if (layer) block.SetLayer(page, layer);
  // Module and layer runs work on a copy of the settings; a run with settings on the
  // caller's block itself.
  KxHandle copy;
  if (kind == RunKind::kWithSettings) {
    block.SetSettings(settings);
  } else if (m_flags & kPKLPIHasSettings) {
    if (kind == RunKind::kFromModule)
      CopySettings(copy, m_settings);
    else if (layer)
      CopySettings(copy, layer->GetEffectPlugInData());
    block.SetSettings(&copy);
  }
  {
    LoadedForCall loaded(*this);
    try {
      if (!IsLoaded() && !pkFilterHasError()) pkFilterSetErrorCode(kPKLPIFailed);
      if (withDialog) {
        int32_t answer;
        {
          ModalDialogScope modal;
          answer = Send(block, kPKLPISelectorDialog);
        }
        ThrowAnswer(answer);
        if (block.GetParam().dialogResult != 1) kxThrowError(KXERR_USER_ABORT, KXALERT_FROM_CODE);
      }
      KxWaitCursor wait;
      ThrowAnswer(Send(block, kPKLPISelectorRun));
    } catch (const KxException& e) {
      if (!EndsQuietly(e)) throw;
      return false;
    }
  }
  if (layer) {
    if (kind == RunKind::kFromModule) {
      if (!(m_flags & kPKLPINoLayerRecord)) {
        if (!copy.IsEmpty())
          layer->SetEffectPlugInWithData(this, copy);
        else
          layer->SetEffectPlugIn(this);
      }
    } else if (kind == RunKind::kFromLayer && (m_flags & kPKLPIHasSettings)) {
      layer->SetEffectPlugInData(copy);
    }
    // The image changed behind the layer's back: its drawn extent is found again.
    layer->UpdateExtent();
    layer->PushModify();
  }
  if (page)
    PKTOOL::pkGetPageServices()->UpdatePageViews(page, PKTOOL::PageViewUpdate::Invalidate |
                                                           PKTOOL::PageViewUpdate::Palettes |
                                                           PKTOOL::PageViewUpdate::PropertyPalette);
  if (kind != RunKind::kWithSettings) {
    if (PKTOOL::PKPageWindowHost* host = PKTOOL::pkGetPageWindowHost()) host->RefreshPropertyPalette();
  }
  return true;
}

bool PKLPIModule::RunOnLayer(PKPageDocument* page, PKBitmapLayer* layer, int fromModule) {
  return Run(page, layer, nullptr, true, fromModule ? RunKind::kFromModule : RunKind::kFromLayer);
}

bool PKLPIModule::RunWithSettings(PKPageDocument* page, PKBitmapLayer* layer, KxHandle* settings, int withDialog) {
  return Run(page, layer, settings, withDialog != 0, RunKind::kWithSettings);
}

int PKLPIModule::RunOnLayer(PKBitmapLayer* layer, int flags) {
  if (!layer) return 0;
  return RunOnLayer(FindPageHolding(layer), layer, flags) ? 1 : 0;
}

bool PKLPIModule::EditSettings(PKPageDocument* page, PKBitmapLayer* layer, KxHandle* settings) {
  PKFilterPlugInBlock block;
  if (page) block.SetPage(page);
  if (layer) block.SetLayer(page, layer);
  block.SetSettings(settings);
  LoadedForCall loaded(*this);
  try {
    if (!IsLoaded() && !pkFilterHasError()) pkFilterSetErrorCode(kPKLPIFailed);
    int32_t answer;
    {
      ModalDialogScope modal;
      answer = Send(block, kPKLPISelectorDialog);
    }
    ThrowAnswer(answer);
  } catch (const KxException& e) {
    if (!EndsQuietly(e)) throw;
    return false;
  }
  return true;
}

bool PKLPIModule::SerializeSettings(KxArchive& ar, KxHandle* settings) {
  try {
    PKFilterPlugInBlock block;
    block.SetArchive(&ar);
    block.SetSettings(settings);
    LoadedForCall loaded(*this);
    if (Send(block, kPKLPISelectorSettingsIO) == 0) return true;
    pkFilterShowError(nullptr);
    return false;
  } catch (...) {
    return false;
  }
}

bool PKLPIModule::CanRunOnCurrentLayer() const {
  PKTOOL::PKPageWindow* window = PKTOOL::PKPageWindow::GetFirstPageWindow();
  return window && IsRunnableLayer(window->view.GetCurrentLayer());
}

bool PKLPIModule::RunOnCurrentLayer() { return RunOnCurrent(nullptr, 0); }

bool PKLPIModule::ReplayOnCurrentLayer(KxHandle* settings) { return RunOnCurrent(settings, 1); }

bool PKLPIModule::ReplayOnCurrentLayerSilently(KxHandle* settings) { return RunOnCurrent(settings, 2); }

// mode 0: the menu run; 1: with the given settings and the dialog; 2: without the dialog.
bool PKLPIModule::RunOnCurrent(KxHandle* settings, int mode) {
  PKTOOL::PKPageWindow* window = PKTOOL::PKPageWindow::GetFirstPageWindow();
  if (!window) return false;
  PKTOOL::PKPageEditView& view = window->view;
  PKPageDocument* page = window->GetPageDocument();
  PKLayer* current = view.GetCurrentLayer();
  auto* layer = dynamic_cast<PKBitmapLayer*>(current);
  if (!page || !layer || !IsRunnableLayer(current)) return false;
  // The undo item names the layer by id; the layer object itself is replaced by undo.
  const int layerId = layer->GetId();
  const int baseKind = static_cast<int>(layer->GetBaseKind());
  auto item = std::make_unique<PKTOOL::PKDoItemRestoreLayer>();
  {
    KxWaitCursor wait;
    if (PKLayer* frame = view.GetOpenedFrame()) item->SetParentId(frame->GetId());
    KxString name;
    PKTOOL::LoadDocumentString(name, kFilterHistoryName);
    name += "[";
    name += m_name;
    name += "]";
    item->SetName(name.GetStr());
    item->SetWindowLayerId(layerId);
    item->SaveBefore(layer, layerId, baseKind, view.GetTargetLayerArray(), page);
  }
  const bool ran = mode == 0 ? RunOnLayer(page, layer, 1) : RunWithSettings(page, layer, settings, mode == 1 ? 1 : 0);
  if (!ran) return false;
  KxWaitCursor wait;
  item->SaveAfter(layer, layerId, baseKind, view.GetTargetLayerArray(), page);
  page->BackupLayer(layer);
  page->AddUndoItem(item.release(), &view);
  return true;
}
