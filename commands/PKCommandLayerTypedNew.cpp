/*
 * Makes a new layer of the kind a table row names and, while an action is being recorded, hands
 * the palette a matching step. The row picks whose stored settings supply the defaults, and its
 * own fields decide the type, role and reduction. The resolved name and resolution feed both the
 * creation request and the recorded step, so they are settled before either is built.
 */
#include "PKCommandLayerTypedNew.h"

#include <memory>

#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandHost.h"
#include "PKCommandLayerBitmapTypeLayerNew.h"
#include "PKCommandLayerNew.h"
#include "PKCommandSettingsDataLayerNewLayer.h"
#include "PKLayer.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerCommandScope.h"
#include "PKLayerProperties.h"
#include "PKLayerUndoRecorders.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"

namespace PKTOOL {

PKCommandLayerTypedNew::PKCommandLayerTypedNew(int32_t number, const Row& row) : m_row(row) {
  Setup(-1, number, 0, 0);
}

int PKCommandLayerTypedNew::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  PKPageEditViewBase* view = scope.view;
  // A row without a kind makes nothing, yet counts as a successful run.
  if (m_row.kind == 0) return 1;

  PKLayerProperties defaults;
  pkGetAppHost()->CopyLayerKindSettings(defaults, static_cast<int>(m_row.kind));
  KxString name = defaults.name;
  // Only the name comes from the other kind; depth, resolution, threshold and method stay those of
  // the row's own kind.
  if (m_row.nameKind != m_row.kind) {
    PKLayerProperties named;
    pkGetAppHost()->CopyLayerKindSettings(named, static_cast<int>(m_row.nameKind));
    name = named.name;
  }
  int32_t resolution = defaults.resolution;
  if (m_row.nearest) resolution = static_cast<int32_t>(page->NearestResolution(resolution));
  pkMakeUniqueLayerName(view, page, name);

  PKNewLayerRequest request;
  request.bitDepth = defaults.bitDepth;
  request.resolution = resolution;
  request.name = name;
  request.typeCode = m_row.typeCode;
  request.outputAttribute = m_row.outputAttribute;
  request.role = m_row.role;
  request.leaveExclusionMode = m_row.leaveExclusion;
  request.reduction = m_row.reduction == 1;
  request.method = defaults.subtractiveMethod;
  request.threshold = defaults.threshold;
  PKLayer* layer = pkCreateNewLayerWithUndo(page, request);
  if (!layer) return 0;
  // Reduction 1 travels in the request, while 2 is applied here, once the layer exists and its
  // real type and depth can be tested. The layer's threshold is kept.
  if (m_row.reduction == 2 && layer->GetTypeCode() == kLayerRasterV3 && layer->GetBitDepth() == 8 &&
      layer->GetSubtractiveMethod() != 3)
    pkSetLayerReduction(layer, 3, layer->GetThreshold());

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandLayerNew> step;
      if (m_row.recordAsImageStep)
        step.reset(new PKCommandLayerBitmapTypeLayerNew());
      else
        step.reset(new PKCommandLayerNew());
      step->CreateSettingsRecord();
      auto* r = dynamic_cast<PKCommandSettingsDataLayerNewLayer*>(step->GetSettings());
      r->layerKind = m_row.kind;
      r->typeCode = m_row.typeCode;
      r->name = name;
      r->pageResolution = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());
      r->bitDepth = m_row.recordDepth == kOfLayer ? layer->GetBitDepth() : defaults.bitDepth;
      // If the settings say 600 and the page's nearest is 300, kUsed records 300; a row with
      // neither choice records 0.
      switch (m_row.recordResolution) {
        case kUsed: r->resolution = resolution; break;
        case kOfLayer: r->resolution = static_cast<int32_t>(layer->GetResolution()); break;
        default: r->resolution = 0; break;
      }
      r->sketch = m_row.recordSketch;
      r->threshold = defaults.threshold;
      // Reduction 2 records method 3 even when the layer failed the test above and kept its own.
      r->method = m_row.reduction == 2 ? 3u : static_cast<uint32_t>(defaults.subtractiveMethod);
      if (m_row.recordAsImageStep) r->dialogForm = 6;
      // Ownership passes to the palette only when it accepts the step; otherwise the step is
      // deleted here.
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

}  // namespace PKTOOL
