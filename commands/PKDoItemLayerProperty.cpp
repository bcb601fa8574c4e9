/*
 * Writes a recorded set of properties into one layer and works out which parts of the view have to
 * follow. Read fills a record from a layer, SetBefore and SetAfter keep two of them, and Undo and
 * Redo pass one to Apply. Apply compares value by value and gathers update flags, copies the
 * drawing values to the page's work layer where that applies, and turns the flags into requests in
 * the context at the end.
 */
#include "PKDoItemLayerProperty.h"

#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKRasterV3Layer.h"

namespace PKTOOL {

namespace {


// Update flags a value raises.
enum : int { kRedraw = 1, kPalettes = 2, kPanel = 4 };

}  // namespace

void PKDoItemLayerProperty::Read(const PKLayer& layer, PKLayerProperties& out) {
  out.name = layer.GetName();
  // The argument 1 is the same one Apply passes when it compares and sets the two opacities, so
  // recorded and current values are of the same kind.
  out.opacity = layer.GetOpacity(1);
  out.toneAreaOpacity = layer.GetToneAreaOpacity(1);
  out.lock = layer.IsLocked();
  out.colorMode = layer.GetColorMode();
  out.outputAttribute = layer.GetOutputAttribute();
  out.mainColor = layer.GetMainColor();
  out.subColor = layer.GetSubColor();
  out.toneAreaColor = layer.GetToneAreaColor();
  out.paletteColor = layer.GetPaletteColor();
  out.toneType = layer.GetToneType();
  out.rulerAsLayer = layer.GetRulerAsLayer();
  out.subtractiveMethod = layer.GetSubtractiveMethod();
  out.threshold = layer.GetThreshold();
}

void PKDoItemLayerProperty::SetBefore(int layerId, const PKLayerProperties& properties) {
  m_layerId = layerId;
  m_before = properties;
}

void PKDoItemLayerProperty::SetAfter(const PKLayerProperties& properties) { m_after = properties; }

int PKDoItemLayerProperty::Apply(PKEditContext* context, const PKLayerProperties& p) {
  PKPageDocument* page = context ? context->document : nullptr;
  PKLayer* layer = page ? page->GetLayers().FindById(m_layerId) : nullptr;
  // Once the layer is found the call answers 1, even when no value differs.
  if (!layer) return 0;
  int flags = 0;
  if (layer->GetName().Compare(p.name) != 0) {
    layer->SetName(p.name.GetStr());
    flags |= kPalettes;
  }
  if (layer->GetOpacity(1) != p.opacity) {
    layer->SetOpacity(p.opacity, 1);
    flags |= kRedraw | kPalettes | kPanel;
  }
  if (layer->GetToneAreaOpacity(1) != p.toneAreaOpacity) {
    layer->SetToneAreaOpacity(p.toneAreaOpacity, 1);
    flags |= kRedraw | kPalettes | kPanel;
  }
  if (layer->IsLocked() != p.lock) {
    layer->SetLocked(p.lock);
    flags |= kPalettes | kPanel;
  }
  if (layer->GetColorMode() != p.colorMode) {
    layer->SetColorMode(p.colorMode);
    flags |= kPanel;
  }
  // For a layer that keeps no image the recorded attribute is neither compared nor written.
  if (layer->KeepsImage() && layer->GetOutputAttribute() != p.outputAttribute) {
    layer->SetOutputAttribute(p.outputAttribute);
    flags |= kRedraw | kPalettes | kPanel;
  }
  // The three colours are written together as soon as one of them differs, as they raise the same
  // updates.
  if (layer->GetMainColor() != p.mainColor || layer->GetSubColor() != p.subColor ||
      layer->GetToneAreaColor() != p.toneAreaColor) {
    layer->SetMainColor(p.mainColor);
    layer->SetSubColor(p.subColor);
    layer->SetToneAreaColor(p.toneAreaColor);
    flags |= kRedraw | kPalettes | kPanel;
  }
  if (layer->GetPaletteColor() != p.paletteColor) {
    layer->SetPaletteColor(p.paletteColor);
    flags |= kPalettes | kPanel;
  }
  // The tone type is recorded for any layer but written back only to a tone layer.
  if (layer->GetTypeCode() == kLayerTone && layer->GetToneType() != p.toneType) {
    layer->SetToneType(p.toneType);
    flags |= kRedraw | kPanel;
  }
  if (layer->CanHoldRulers() && layer->GetRulerAsLayer() != p.rulerAsLayer) {
    layer->SetRulerAsLayer(p.rulerAsLayer);
    flags |= kPalettes | kPanel;
  }
  if (auto* v3 = dynamic_cast<PKRasterV3Layer*>(layer)) {
    // The threshold is set every time: the layer is recomputed from it.
    v3->SetSubtractiveMethod(p.subtractiveMethod, p.threshold);
    flags |= kRedraw | kPanel;
  }
  // The work-layer entry of the page mirrors the drawing properties of the
  // raster layer it stands in for.
  PKLayerArray& layers = page->GetLayers();
  // Entry 0 is the work layer only when HasWorkLayer says so. The last test skips the copy when
  // the changed layer is that entry itself.
  if (LayerTypeHas(layer->GetBaseKind(), kColWorkLayerMirrors) && layers.HasWorkLayer() &&
      layers.GetCount() > 0 && layers.GetLayer(0) && layers.GetLayer(0) != layer) {
    PKLayer* work = layers.GetLayer(0);
    // These values are copied without comparing, so the work layer matches the record even if it
    // had drifted from its raster layer.
    work->SetOpacity(p.opacity, 1);
    work->SetToneAreaOpacity(p.toneAreaOpacity, 1);
    work->SetOutputAttribute(p.outputAttribute);
    work->SetMainColor(p.mainColor);
    work->SetSubColor(p.subColor);
    work->SetToneAreaColor(p.toneAreaColor);
  }
  layer->PushModify();
  // Alone, the item asks for exactly the updates its values need; inside a
  // group it only adds to what the other children asked for.
  if (!context->groupStep) {
    // A rename alone raises only kPalettes, so a lone item ends with palettes 1 and the other
    // three 0. In a group step, an invalidate of 1 set by an earlier child survives the same
    // rename.
    context->invalidate = 0;
    context->relayout = 0;
    context->palettes = 0;
    context->panel = 0;
  }
  // An opacity change gives 1 | 2 | 4 = 7 and raises everything; a lock change gives 6 and asks
  // for no redraw.
  if (flags & kRedraw) {
    context->invalidate = 1;
    context->relayout = 1;
    // The rectangle is emptied because wholeView asks for the full view in its place.
    context->changedRect.SetRectEmpty();
    context->wholeView = 1;
  }
  if (flags & kPalettes) context->palettes = 1;
  if (flags & kPanel) context->panel = 1;
  return 1;
}

int PKDoItemLayerProperty::Undo(PKEditContext* context) { return Apply(context, m_before); }

int PKDoItemLayerProperty::Redo(PKEditContext* context) { return Apply(context, m_after); }

}  // namespace PKTOOL
