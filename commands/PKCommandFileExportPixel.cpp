#include "PKCommandFileExportPixel.h"

#include <memory>
#include <new>

#include "KxAlert.h"
#include "KxException.h"
#include "KxLength.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFileExport.h"
#include "PKOutputSettings.h"
#include "PKOutputSize.h"
#include "PKOutputTarget.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"
#include "PKStoryDocument.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kOutOfMemory = 8;

}  // namespace

PKCommandFileExportPixel::PKCommandFileExportPixel() : PKCommandFileExportPixel(kNumber, 0) {}

PKCommandFileExportPixel::PKCommandFileExportPixel(int32_t number, int32_t realSizeFlag) : realSize(realSizeFlag) {
  SetupFromTable(number);
}

void PKCommandFileExportPixel::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFileExport()); }

int PKCommandFileExportPixel::PrepareBlock(PKDocument* document, PKOutputSettings& block, PKOutputTarget& target,
                                           int useRecord) {
  auto* page = dynamic_cast<PKPageDocument*>(document);
  auto* story = page ? nullptr : dynamic_cast<PKStoryDocument*>(document);
  if (!page && !story) return 2;
  PKPageDocument::LoadDefaultOutputSettings(block);
  block.SizeUnit = realSize;
  int hasSelection = 0;
  if (page) {
    const PKPageInfo& info = *page->GetPageInfo();
    block.Kind = 1;
    block.Standalone = 1;
    SetOutputSourceSizes(block, info);
    block.Spread = info.IsSpread() ? 1 : 0;
    if (!block.Spread) block.Side = 0;
    const PKSelectArea* area = page->GetSelectArea();
    KxRect bounds;
    if (area && !area->IsEmpty() && area->GetAreaRect(0, &bounds) && !bounds.IsRectEmpty()) {
      hasSelection = 1;
      block.SelectionWidth = KxLength(bounds.Width(), KxLength::kUnitPixel, block.SrcResolution);
      block.SelectionHeight = KxLength(bounds.Height(), KxLength::kUnitPixel, block.SrcResolution);
    } else {
      block.SelectionWidth = block.SelectionHeight = KxLength();
    }
  } else {
    block.Kind = 0;
    block.Standalone = 0;
    SetOutputSourceSizes(block, story->GetPageInfo());
    block.Spread = 0;
    if (block.Side == 2 && !story->GetPageInfo().IsSpread()) block.Side = 0;
  }
  block.Details.HasSelection = hasSelection;
  if (useRecord)
    if (auto* record = dynamic_cast<PKCommandSettingsDataFileExport*>(GetSettings())) {
      record->ApplyTo(block);
      block.SizeUnit = realSize;
    }
  if (pkGetCommandDialogHost()->RunImageExportDialog(document, block, target) != IDOK) return 2;
  if (block.Zoom > PKOutputSettings::kMaxZoom) block.Zoom = PKOutputSettings::kMaxZoom;
  return 1;
}

int PKCommandFileExportPixel::Execute(PKCommandContext* context) {
  PKDocument* document = context ? context->document : nullptr;
  auto* page = dynamic_cast<PKPageDocument*>(document);
  if (!page && !dynamic_cast<PKStoryDocument*>(document)) return 0;
  HWND owner = pkGetCommandHost()->GetMainWindow();
  try {
    PKOutputSettings block;
    PKOutputTarget target;
    if (PrepareBlock(document, block, target, PKActionPalette::IsPlaying()) != 1) return Cancelled();
    if (page) PKPageDocument::StoreDefaultOutputSettings(block);
    const int result = pkGetCommandDialogHost()->ExportImages(document, block, target);
    if (result && PKActionPalette::IsRecording()) {
      std::unique_ptr<PKCommandBase> step(realSize ? static_cast<PKCommandBase*>(new PKCommandFileExportRealSize())
                                                   : new PKCommandFileExportPixel());
      step->CreateSettingsRecord();
      static_cast<PKCommandSettingsDataFileExport*>(step->GetSettings())->TakeFrom(block);
      if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette())
        if (palette->RecordCommand(step.get())) step.release();
    }
    return result;
  } catch (KxException& e) {
    // A user abort goes on, so that a playback stops.
    if (e.GetErrorCode() == KXERR_USER_ABORT) kxThrowError(KXERR_USER_ABORT);
    if (e.GetErrorCode() != 0) e.doAlert(owner);
  } catch (const std::bad_alloc&) {
    KxAlert alert;
    alert.SetAlertID(0xFFFFFFFFu, kOutOfMemory);
    alert.doAlert(owner);
  } catch (...) {
    if (const int code = qzGetLastError()) {
      KxAlert alert;
      alert.SetAlertID(0xFFFFFFFFu, code);
      alert.doAlert(owner);
    }
  }
  return 0;
}

int PKCommandFileExportPixel::EditSettings() {
  PKCommandHost* host = pkGetCommandHost();
  PKCommandContext context;
  if (host->GetTopDocWindow(context) == PKCommandHost::kNoWindow || !context.document) {
    KxAlert alert;
    alert.SetAlertID(kAlertNoWindow, 0);
    alert.doAlert(host->GetMainWindow());
    return 2;
  }
  if (!GetSettings()) CreateSettingsRecord();
  PKOutputSettings block;
  PKOutputTarget target;
  if (PrepareBlock(context.document, block, target, 1) == 1) {
    static_cast<PKCommandSettingsDataFileExport*>(GetSettings())->TakeFrom(block);
    SetRecordedFlag(1);
  }
  return 2;
}

}  // namespace PKTOOL
