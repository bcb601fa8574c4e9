#include "PKCommandLayerSetting.h"

#include <memory>

#include "KxWaitCursor.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

int ShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0; }

uint32_t GroupInfo(const PKLayer& layer) {
  const auto* group = dynamic_cast<const PKGroupLayer*>(&layer);
  return group ? group->GetInfoFlags() & (PKGroupLayer::kInfo2D | PKGroupLayer::kInfo3D) : 0;
}

}  // namespace

PKCommandLayerSetting::PKCommandLayerSetting() { SetupFromTable(kNumber); }

int PKCommandLayerSetting::HasSettingsPage(const PKLayer& layer) {
  const uint32_t type = layer.GetTypeCode();
  if (!LayerTypeHas(type, kColHasSettingsPage)) return layer.IsGroupLayer() && GroupInfo(layer) ? 1 : 0;
  // A template's settings are those of its image.
  return type != kLayerTemplate || layer.GetImage() ? 1 : 0;
}

int32_t PKCommandLayerSetting::GetSettingsPage(const PKLayer& layer) {
  switch (layer.GetTypeCode()) {
    case kLayerTone: return 1;
    case kLayerText:
      if (const auto* text = dynamic_cast<const PKTextLayer*>(&layer)) return text->GetEditorKind();
      return 2;
    case kLayerTextGroup: {
      const auto* balloon = dynamic_cast<const PKTextGroupLayer*>(&layer);
      return balloon && balloon->FindLastTextLayer() && ShiftDown() ? 2 : 3;
    }
    case kLayerRasterV3:
      // An 8-bit raster V3 layer shown as tones keeps its tone settings.
      return layer.GetBitDepth() == 8 && layer.GetSubtractiveMethod() == 3 ? 1 : 0;
    case kLayerTombow: return 9;
    case kLayerGrid: return 10;
    case kLayerTemplate: return layer.GetImage() ? 11 : kNothingToShow;
    default: break;
  }
  const uint32_t info = layer.IsGroupLayer() ? GroupInfo(layer) : 0;
  if (info & PKGroupLayer::kInfo3D) return 5;
  if (info & PKGroupLayer::kInfo2D) return 4;
  return 0;
}

int PKCommandLayerSetting::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  KxWaitCursor wait;
  PKLayerCommandScope scope(*this, context, page);
  PKLayer* layer = scope.Current();
  if (!layer) return 0;
  int32_t settingsPage = 0;
  if (HasSettingsPage(*layer)) {
    // A panel is edited in a page window of its own.
    if (layer->GetTypeCode() == kLayerPanel) {
      std::unique_ptr<PKCommandBase> open(CreateCommand(kNumLayerFrameOpen));
      if (open) open->Execute(context);
      return 1;
    }
    if (layer->IsLockedEffective()) return 0;
    settingsPage = GetSettingsPage(*layer);
    if (settingsPage == kNothingToShow) return 1;
  }
  pkGetCommandHost()->ShowLayerSettings(layer, settingsPage);
  return 1;
}

}  // namespace PKTOOL
