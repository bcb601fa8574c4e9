// Converting a layer into a vector layer: the source's lines are traced into
// strokes of a new vector layer (PKVectorLayer::VectorizeFrom), the source
// seen at full opacity. A layer that fills up goes on in further vector
// layers handed back in the record's list.
#include <memory>

#include "KxTArray.h"
#include "PKConvertLayerInfo.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKLockLayerSettings.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKVectorLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// What a vector result takes over from a source of the same role.
struct Carried {
  uint32_t mainColor, subColor, paletteColor;
  int32_t colorMode, opacity;
  bool holdsRulers;
  int32_t rulerAsLayer, rulerHidden;

  explicit Carried(const PKLayer& s)
      : mainColor(s.GetMainColor()), subColor(s.GetSubColor()), paletteColor(s.GetPaletteColor()),
        colorMode(s.GetColorMode()), opacity(s.GetOpacity()), holdsRulers(s.CanHoldRulers()),
        rulerAsLayer(s.GetRulerAsLayer()), rulerHidden(s.GetRulerHidden()) {}

  void To(PKLayer& to) const {
    to.SetMainColor(mainColor);
    to.SetSubColor(subColor);
    to.SetPaletteColor(paletteColor);
    if (to.KeepsImage()) to.SetColorMode(colorMode);
    to.SetOpacity(opacity);
    if (holdsRulers) {
      to.SetRulerAsLayer(rulerAsLayer);
      to.SetRulerHidden(rulerHidden);
    }
  }
};

}  // namespace

PKLayer* pkConvertLayerToVector(PKPageDocument& page, const _CONVERTLAYERINFO& info) {
  PKLayer* source = info.source;
  if (!source) return nullptr;
  const Carried before(*source);
  PKLockLayerSettings guard(source, 0, 0, 0);
  source->SetOpacity(256);

  std::unique_ptr<PKLayer> made(CreateLayer(kLayerVector, -1, page.GetPageInfo()));
  auto* strokes = dynamic_cast<PKVectorLayer*>(made.get());
  if (!strokes) kxThrowError(8, KXALERT_FROM_CODE);
  KxTArray<PKLayer*>* extras = info.extraLayers;
  const int extrasBefore = extras ? extras->GetSize() : 0;
  try {
    KxTArray<PKLayer*> one;
    one.Add(source);
    strokes->VectorizeFrom(one, info.name.GetStr(), info.vectorize, extras, PKPageDocument::FindPageEditView(&page));
  } catch (...) {
    // The further layers of this conversion go with it.
    while (extras && extras->GetSize() > extrasBefore) {
      delete (*extras)[extras->GetSize() - 1];
      extras->RemoveAt(extras->GetSize() - 1);
    }
    throw;
  }
  if (source->GetRoleKind() == made->GetRoleKind()) {
    before.To(*made);
    // The layers the strokes spilled into continue this one and look like it.
    for (int i = extrasBefore; extras && i < extras->GetSize(); ++i) before.To(*(*extras)[i]);
  }
  return made.release();
}

}  // namespace PKTOOL
