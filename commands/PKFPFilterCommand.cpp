#include "PKFPFilterCommand.h"

#include <memory>

#include "KxAlert.h"
#include "KxArchive.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKBitmapLayer.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKFPFiltering.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKRasterChangeStep.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kFilterHistoryName = 17001;  // "滤镜"
constexpr int kNoPageWindow = static_cast<int>(0x80000101);
constexpr int kNoRasterLayer = static_cast<int>(0x80000102);

void Alert(int code) {
  KxAlert alert;
  alert.SetAlertID(KXALERT_FROM_CODE, code);
  alert.doAlert(nullptr);
}

}  // namespace

// ---- PKFPFilterSettingsData ----

void PKFPFilterSettingsData::CopyFrom(const PKCommandSettingsDataBase& other) {
  if (const auto* o = dynamic_cast<const PKFPFilterSettingsData*>(&other)) m_block.CopyFrom(o->m_block);
}

void PKFPFilterSettingsData::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) {
    const uint32_t n = ar.GetRemainingSectionSize();
    uint8_t* data = m_block.Resize(static_cast<long>(n));
    if (n > 0) ar.Read(data, n);
  } else if (m_block.GetLength() > 0) {
    ar.Write(m_block.GetData(), static_cast<uint32_t>(m_block.GetLength()));
  }
  ar.EndSection();
  PatchLength(ar);
}

// ---- PKFPFilterCommand ----

int PKFPFilterCommand::IsEnabled(PKCommandContext* context) {
  PKLayer* layer = context ? context->currentLayer : nullptr;
  if (!layer) return 0;
  const uint32_t type = layer->GetTypeCode();
  return LayerTypeHas(type, kColPlainRaster) && layer->IsDrawable() ? 1 : 0;
}

PKFPFilterSettingsData* PKFPFilterCommand::GetSettings() {
  if (!PKCommandBase::GetSettings()) CreateSettingsRecord();
  return dynamic_cast<PKFPFilterSettingsData*>(PKCommandBase::GetSettings());
}

int PKFPFilterCommand::Execute(PKCommandContext* context) {
  if (!IsEnabled(context)) return 0;
  auto* page = dynamic_cast<PKPageDocument*>(context->document);
  PKLayer* layer = context->currentLayer;
  if (!page) return 0;
  int answer = 0;
  try {
    PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
    PKFPFilterRecord record(page, layer);
    PKFPParam block;
    if (PKFPFilterSettingsData* settings = GetSettings()) block.CopyFrom(settings->GetParams());
    const int mode = PKActionPalette::IsPlaying() && !GetDialogFlag() && !NeedsDialog() ? kModeRun : kModeDialogAndRun;
    KxString history;
    GetName(history);
    PKRasterChangeStep step(page, layer, kFilterHistoryName, history.GetStr());
    if (!Run(block, mode)) {
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
      if (PKActionPalette::IsPlaying()) kxThrowError(KXERR_USER_ABORT, KXALERT_FROM_CODE);
      return 0;
    }
    if (PKFPFilterSettingsData* settings = GetSettings()) settings->StoreParams(block);
    layer->UpdateExtent();
    KxVOffscreen* image = layer->GetImage();
    step.Commit(KxRect(0, 0, image ? image->GetWidth() : 0, image ? image->GetHeight() : 0), view);
    layer->PushModify();
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
    if (PKActionPalette::IsRecording()) {
      if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
        std::unique_ptr<PKCommandBase> copy(Create());
        auto* filter = static_cast<PKFPFilterCommand*>(copy.get());
        if (PKFPFilterSettingsData* settings = filter->GetSettings()) settings->StoreParams(block);
        if (palette->RecordCommand(copy.get())) copy.release();
      }
    }
    answer = 1;
  } catch (const KxException& e) {
    // The user abort ends a playback; other failures leave the layer as it was, unannounced.
    if (e.GetErrorCode() == KXERR_USER_ABORT && PKActionPalette::IsPlaying()) throw;
    return 0;
  } catch (...) {
    return 0;
  }
  return answer;
}

int PKFPFilterCommand::EditSettings() {
  PKPageWindowBase* window = PKPageWindowBase::GetFirst();
  if (!window || !window->document) {
    Alert(kNoPageWindow);
    return 2;
  }
  PKCommandContext context;
  context.document = window->document;
  context.currentLayer = window->editView ? window->editView->GetCurrentLayer() : window->document->GetCurrentLayer();
  context.undoManager = window->document->GetUndoManager();
  if (!IsEnabled(&context)) {
    Alert(kNoRasterLayer);
    return 2;
  }
  PKFPFilterRecord record(window->document, context.currentLayer);
  PKFPParam block;
  PKFPFilterSettingsData* settings = GetSettings();
  if (settings) block.CopyFrom(settings->GetParams());
  if (!Run(block, kModeDialogOnly)) return 2;
  if (settings) settings->StoreParams(block);
  SetRecordedFlag(1);
  return 1;
}

}  // namespace PKTOOL
