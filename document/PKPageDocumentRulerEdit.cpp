// The ruler menu's edits of a page: deleting and inserting points,
// straightening sides, handing selected sides to the aligning dialogs, and the
// tests that enable those menu entries (drawing along the rulers too). They work on the ruler-family layers
// attached to the current layer; each edited layer gets a ruler undo item and
// one gesture is one undo group.
#include <memory>
#include <new>

#include "KxAlert.h"
#include "KxException.h"
#include "KxTArray.h"
#include "PKDoItemMulti.h"
#include "PKDocumentStrings.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKRulerEditStep.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerVanishV3.h"
#include "PKUndoManager.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kAlertPointsKept = 0x800007FEu;
constexpr uint32_t kStrDeletePoint = 17041;
constexpr uint32_t kStrInsertPoint = 17043;
constexpr uint32_t kStrHorizontal = 17045;
constexpr uint32_t kStrVertical = 17046;

void Alert(uint32_t id) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  alert.doAlert(nullptr);
}

// What a user-interface entry point does with a failure: show it when it
// carries a code.
void ShowFailure() {
  try {
    throw;
  } catch (const KxException& error) {
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  } catch (...) {
    if (const uint32_t code = qzGetLastError()) pkGetPageServices()->ShowErrorCode(code);
  }
}

PKRulerLayer* AsRulerLayer(PKLayer* layer) {
  return layer && layer->GetBaseKind() == kLayerRuler ? dynamic_cast<PKRulerLayer*>(layer) : nullptr;
}

// The ruler-family layers attached to the page's current layer.
KxTArray<PKRulerLayer*> CurrentRulerLayers(PKPageDocument& page) {
  KxTArray<PKRulerLayer*> out;
  PKLayerArray* array = page.GetActiveLayerArray();
  if (!array) return out;
  KxTArray<PKLayer*> layers;
  array->CollectRulerLayersOf(layers, array->GetCurrentLayer());
  for (PKLayer* layer : layers)
    if (PKRulerLayer* ruler = AsRulerLayer(layer)) out.Add(ruler);
  return out;
}

bool IsEditable(const PKRulerLayer* layer) { return layer->IsVisible() && !layer->IsLockedEffective(); }

bool AnyEditableWithSelectedSide(const KxTArray<PKRulerLayer*>& layers) {
  for (PKRulerLayer* layer : layers)
    if (IsEditable(layer) && layer->CountSelectedSegments() > 0) return true;
  return false;
}

// Runs edit on every editable layer of the list, each with its own ruler undo
// item, and hands the group to the page's undo manager. edit answers whether
// the layer's change is kept; keepUnchanged keeps the item whatever it says.
template <typename Edit>
void RecordRulerEdit(PKPageDocument& page, const KxTArray<PKRulerLayer*>& layers, uint32_t name, bool keepUnchanged,
                     Edit edit) {
  auto group = std::make_unique<PKDoItemMulti>();
  NameDoItem(*group, name);
  int fullRedraw = 0;
  for (PKRulerLayer* layer : layers) {
    if (!IsEditable(layer)) continue;
    PKRulerEditStep step = EditRulerLayer(page, *layer, keepUnchanged, [&] { return edit(*layer); });
    if (step.redrawn) fullRedraw = 1;
    if (!step.item) continue;
    NameDoItem(*step.item, name);
    group->AddChild(step.item.release());
  }
  if (PKUndoManager* manager = page.GetUndoManager())
    manager->AddItem(group.release(), PKPageDocument::FindPageEditView(&page));
  pkGetPageServices()->UpdatePageViews(&page, PageViewUpdateIf(fullRedraw, PageViewUpdate::Invalidate) |
                                                  PageViewUpdate::Relayout | PageViewUpdate::Palettes);
}

// A selected vanishing point or guide line among the first three points of a
// vanishing-point ruler of the current layer, or a selected parallel ruler.
bool HasSelectedPerspectivePart(const PKLayerArray* array) {
  if (!array) return false;
  KxTArray<PKRulerObject*> vanish;
  array->CollectRulerObjects(vanish, kRulerVanishV3, 0);
  for (PKRulerObject* object : vanish) {
    const auto* ruler = static_cast<const PKRulerVanishV3*>(object);
    for (int i = 0; i < 3; ++i) {
      const PKRulerVanishV3::_VANISHPOINTINFO2& point = ruler->GetEntry(i);
      if (i < ruler->GetVanishPointCount() && point.selected) return true;
      for (int k = 0; k < point.lines.GetCount(); ++k) {
        const auto& line = point.lines[k];
        if (line.throughSelected || line.handleASelected || line.handleBSelected) return true;
      }
    }
  }
  KxTArray<PKRulerObject*> parallel;
  return array->CollectRulerObjects(parallel, kRulerParallelV3, 1) > 0;
}

}  // namespace

int PKPageDocument::RulerDeletePoint(int test) {
  try {
    qzSetLastError(0);
    const KxTArray<PKRulerLayer*> layers = CurrentRulerLayers(*this);
    bool any = false;
    for (PKRulerLayer* layer : layers)
      if (layer->IsVisible() && layer->CountSelectedVertices() > 0) any = true;
    if (!any) return 0;
    if (test) return 1;
    bool can = false;
    for (PKRulerLayer* layer : layers)
      if (IsEditable(layer) && layer->CanDeleteSelectedPoints()) can = true;
    // Nothing can go: the user is told, and nothing changed to record.
    if (!can) {
      Alert(kAlertPointsKept);
      return 0;
    }
    bool kept = false;
    RecordRulerEdit(*this, layers, kStrDeletePoint, true, [&](PKRulerLayer& layer) {
      if (!layer.DeleteSelectedPoints()) kept = true;
      return true;
    });
    if (kept) Alert(kAlertPointsKept);
    return 1;
  } catch (...) {
    ShowFailure();
    return 0;
  }
}

int PKPageDocument::RulerInsertPoint(int test) {
  try {
    qzSetLastError(0);
    const KxTArray<PKRulerLayer*> layers = CurrentRulerLayers(*this);
    if (!AnyEditableWithSelectedSide(layers)) return 0;
    if (test) return 1;
    RecordRulerEdit(*this, layers, kStrInsertPoint, true, [](PKRulerLayer& layer) {
      layer.InsertPointsOnSelectedEdges();
      return true;
    });
    return 1;
  } catch (...) {
    ShowFailure();
    return 0;
  }
}

namespace {

int Straighten(PKPageDocument& page, int test, bool vertical) {
  try {
    qzSetLastError(0);
    const KxTArray<PKRulerLayer*> layers = CurrentRulerLayers(page);
    if (!AnyEditableWithSelectedSide(layers) && !HasSelectedPerspectivePart(page.GetActiveLayerArray())) return 0;
    if (test) return 1;
    RecordRulerEdit(page, layers, vertical ? kStrVertical : kStrHorizontal, false, [&](PKRulerLayer& layer) {
      return (vertical ? layer.MakeSelectedEdgesVertical() : layer.StraightenHorizontally()) == 1;
    });
    return 1;
  } catch (...) {
    ShowFailure();
    return 0;
  }
}

int Align(PKPageDocument& page, int test, int parallel) {
  try {
    qzSetLastError(0);
    KxTArray<PKLayer*> layers;
    KxTArray<PKRulerObject*> objects;
    KxTArray<int> indices;
    for (PKRulerLayer* layer : CurrentRulerLayers(page)) {
      if (!IsEditable(layer) || layer->CountSelectedSegments() == 0) continue;
      layers.Add(layer);
      layer->CollectSelectedObjects(objects, indices);
    }
    if (objects.GetCount() <= 1) return 0;
    if (test) return 1;
    return pkGetPageServices()->RunRulerAlignDialog(parallel, layers, objects, indices,
                                                    PKPageDocument::FindPageEditView(&page)) == 1
               ? 1
               : 0;
  } catch (...) {
    ShowFailure();
    return 0;
  }
}

}  // namespace

int PKPageDocument::RulerVertical(int test) { return Straighten(*this, test, true); }

int PKPageDocument::RulerHorizontal(int test) { return Straighten(*this, test, false); }

int PKPageDocument::RulerAlignEdge(int test) { return Align(*this, test, 0); }

int PKPageDocument::RulerAlignParallel(int test) { return Align(*this, test, 1); }

int PKPageDocument::HasSelectedRulers() {
  for (PKRulerLayer* layer : CurrentRulerLayers(*this))
    if (layer->IsVisible() && layer->CountSelectedObjects() > 0) return 1;
  return 0;
}

int PKPageDocument::RulerDrawLine(int test) { return test ? HasSelectedRulers() : 0; }

}  // namespace PKTOOL
