// Registering a balloon template from the page: the selected ruler outlines
// or the selected images of the page become a balloon design in the
// register-balloon dialog, which the material palette keeps in the balloon
// material folder.
#include <cstdio>
#include <memory>
#include <vector>

#include "KxLength.h"
#include "KxTArray.h"
#include "PKDocumentStrings.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPixelConvert.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKSelectArea.h"
#include "PKStoryHost.h"
#include "PKTextGroupLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {
namespace {

// Gathers an outline from the page in two passes, with a dialog between them. The first pass only
// measures: it unions the bounds of selected ruler objects or, failing that, of selected image
// layers into one rectangle in page pixels at the base resolution. That rectangle and the default
// colours go to the dialog in a settings record. Once the dialog is accepted, the second pass
// copies the same objects or layers into a temporary list, a text group layer is composed from it,
// and the host registers the result. The page's own layers serve as sources and are not handed
// over.
constexpr uint32_t kStringNewBalloonMaterial = 10104;
constexpr uint32_t kAlertNoImageInRange = 0x8000085Fu;
constexpr uint32_t kAlertBalloonNotMade = 0x8000083Eu;
constexpr uint32_t kAlertBalloonRegistered = 0x82000835u;
constexpr uint32_t kFrameLineRuler = 0x400001u;
// Ruler bounds times base / 9600 give page pixels: at a base of 600 the factor is 0.0625, so 1600
// units become 100 pixels.
constexpr double kRulerUnitsPerInch = 9600.0;
constexpr int kBalloonDepth = 32;
constexpr int kBalloonResolutionLevel = 3;

int Trunc(double v) { return pkTruncToInt(v); }

// Both the measuring loop and the copying loop use this test, so the rectangle shown in the dialog
// and the copied layers come from the same set.
bool IsImageShape(const PKLayer* layer) {
  return layer->IsSelected() && layer->IsVisible() && LayerTypeHas(layer->GetTypeCode(), kColBalloonImage);
}

// The current layer's visible ruler and frame-line layers.
std::vector<PKRulerLayer*> ShapeRulers(const PKLayerArray& array, PKLayer* current) {
  std::vector<PKRulerLayer*> out;
  KxTArray<PKLayer*> rulers;
  array.CollectRulerLayersOf(rulers, current);
  for (int i = 0; i < rulers.GetCount(); ++i) {
    PKLayer* layer = rulers[i];
    const uint32_t type = layer->GetTypeCode();
    if (!layer->IsVisible() || (type != kLayerRuler && type != kFrameLineRuler)) continue;
    if (auto* ruler = dynamic_cast<PKRulerLayer*>(layer)) out.push_back(ruler);
  }
  return out;
}

// The page selection's bounds in page pixels at the base resolution; empty without one.
KxRect SelectionPageRect(const PKSelectArea* selection, double base) {
  KxRect grid;
  if (!selection || selection->IsEmpty() || !selection->GetAreaRect(0, &grid) || grid.IsRectEmpty()) return KxRect();
  const PKLayer* layer = selection->GetLayer();
  const double res = layer && layer->GetResolution() > 0 ? layer->GetResolution() : base;
  // The origin is added after scaling, so it counts in base pixels. With base 600, a layer at 300,
  // a left edge of 50 and an origin of 20, the result is 50 * 600 / 300 + 20 = 120.
  const KxPoint origin = selection->GetHeldLayerOrigin();
  return KxRect(Trunc(grid.left * base / res) + origin.x, Trunc(grid.top * base / res) + origin.y,
                Trunc(grid.right * base / res) + origin.x, Trunc(grid.bottom * base / res) + origin.y);
}

// The shape layers handed to the balloon: a list that deletes what is left
// in it (what the balloon does not take).
struct ShapeList {
  PKLayerArray array;
  ShapeList() { array.SetOwnsLayers(1); }
  void Add(PKLayer* layer) { array.InsertLayer(layer, 0, -1); }
};

}  // namespace

// Returns 1 only when the host reports the material as registered; a cancelled dialog, nothing
// usable on the page or a failed composition gives 0. Ruler outlines take precedence, and images
// are looked at only when the outlines yield no area.
int PKPageDocument::RegisterTextFrame() {
  PKStoryHost* host = pkGetStoryHost();
  PKBalloonHost* balloons = pkBalloonHost();
  PKPageEditViewBase* view = FindPageEditView(this);
  PKLayerArray* array = view && view->GetLayerArray() ? view->GetLayerArray() : GetActiveLayerArray();
  if (!array || !balloons) return 0;
  PKLayer* current = view ? view->GetCurrentLayer() : array->GetCurrentLayer();
  const double base = m_pageInfo.GetBaseResolution();

  BalloonMaterialSettings record;
  record.fillEnabled = 0;
  record.fillColour = 0xFFFFFFFFu;
  record.lineWidth = 0.5;
  record.outlineColour = 0xFF000000u;
  KxRect shape;
  // Stays true until one selected outline turns out to be closed. A single closed outline among
  // several open ones is enough to make tails available.
  bool open = true;
  // Ruler outlines: the selected objects of the current layer's rulers.
  const std::vector<PKRulerLayer*> rulers = current ? ShapeRulers(*array, current) : std::vector<PKRulerLayer*>();
  KxRect units;
  for (PKRulerLayer* ruler : rulers)
    for (int i = 0; i < ruler->GetObjectCount(); ++i) {
      PKRulerObject* object = ruler->GetObjectAt(i);
      if (!object || !object->IsSelected()) continue;
      // The union is kept in ruler units and converted once after the loop, so truncation happens
      // on the final rectangle and not on each object.
      units.UnionRect(units, ruler->GetObjectBounds(i));
      if (object->IsClosed()) open = false;
    }
  uint32_t kind = 0;
  if (!units.IsRectEmpty()) {
    const double scale = base / kRulerUnitsPerInch;
    shape = KxRect(Trunc(units.left * scale), Trunc(units.top * scale), Trunc(units.right * scale),
                   Trunc(units.bottom * scale));
    kind = PKTextGroupLayer::kRulerFrame;
  }
  // Images: the content of the selected raster and tone layers, cut down to the page selection.
  KxRect selection;
  if (!kind && current && current->GetBaseKind() == kLayerRaster) {
    for (int i = array->First(); i < array->GetCount(); ++i) {
      PKLayer* layer = array->GetLayer(i);
      if (!IsImageShape(layer)) continue;
      const KxRect content = layer->GetContentRect();
      if (!content.IsRectEmpty()) shape.UnionRect(shape, content);
    }
    selection = SelectionPageRect(GetSelectArea(), base);
    if (!selection.IsRectEmpty()) {
      record.reserved = 1;
      // A selection that misses the images empties the rectangle, which leaves kind at 0 and leads
      // to the alert below instead of a balloon without content.
      if (!shape.IntersectRect(shape, selection)) shape = KxRect();
    }
    if (!shape.IsRectEmpty()) {
      kind = 1;
      // Set again because the ruler loop may have cleared it for a closed outline whose bounds
      // were empty.
      open = true;
    }
  }
  if (!kind) {
    // A balloon design made current registers itself.
    auto* design = dynamic_cast<PKTextGroupLayer*>(current);
    if (design && !design->FindLastTextLayer()) design->EditFrameSettings(this);
    else host->Alert(kAlertNoImageInRange);
    return 0;
  }
  record.frameKind = static_cast<int32_t>(kind);
  record.tailsUnavailable = open ? 1 : 0;
  record.frameRect = shape;
  // Relative to the shape's own corner and covering all of it to begin with; the shape's left and
  // top are added back when the frame rectangle is computed.
  record.textArea = KxRect(0, 0, shape.Width(), shape.Height());
  KxString name;
  LoadDocumentString(name, kStringNewBalloonMaterial);
  std::snprintf(record.name, sizeof record.name, "%s", name.GetStr());

  if (balloons->RunMaterialDialog(this, nullptr, record) != 1) {
    // While an action is playing, a dialog that is not accepted raises a user abort instead of
    // returning 0 quietly. No layer has been made yet at this point.
    if (host->IsPlayingAction()) kxThrowError(KXERR_USER_ABORT, KXALERT_FROM_CODE);
    return 0;
  }

  // The shape layers: a ruler layer with copies of the selected outlines, or
  // copies of the selected images.
  ShapeList shapes;
  if (kind == PKTextGroupLayer::kRulerFrame) {
    std::unique_ptr<PKLayer> made(CreateLayer(kLayerRuler, -1, &m_pageInfo));
    auto* copy = dynamic_cast<PKRulerLayer*>(made.get());
    if (!copy) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
    bool named = false;
    for (PKRulerLayer* ruler : rulers) {
      if (ruler->GetBaseKind() != kLayerRuler || ruler->CountSelectedObjects() == 0) continue;
      // The copy takes its name from the first ruler that contributes objects; later rulers only
      // add theirs.
      if (!named) copy->Initialize(ruler->GetName().GetStr());
      named = true;
      for (int i = 0; i < ruler->GetObjectCount(); ++i)
        if (PKRulerObject* object = ruler->GetObjectAt(i); object && object->IsSelected())
          copy->AddObject(object->Clone());
    }
    // The bounds are refreshed after the last clone is in, so that they cover every added outline.
    copy->UpdateObjectBounds();
    copy->UpdateBounds();
    shapes.Add(made.release());
  } else {
    for (int i = array->First(); i < array->GetCount(); ++i) {
      PKLayer* layer = array->GetLayer(i);
      if (!IsImageShape(layer)) continue;
      PKLayer* copy = nullptr;
      // With a selection, only bitmap layers can supply a cropped copy, and other layers are
      // skipped. Without one, the whole layer is duplicated at the base resolution.
      if (!selection.IsRectEmpty()) {
        if (auto* bitmap = dynamic_cast<PKBitmapLayer*>(layer)) copy = bitmap->CopySelectedArea(GetSelectArea());
      } else {
        copy = layer->Duplicate(1, base, nullptr, nullptr);
      }
      if (!copy) continue;
      // The copies leave the page's folders, so a depth from there would have no meaning in this
      // flat list.
      copy->SetFolderDepth(0);
      copy->SetOutputAttribute(1);
      shapes.Add(copy);
    }
  }
  std::vector<int32_t> ids;
  for (int i = 0; i < shapes.array.GetCount(); ++i) ids.push_back(shapes.array.GetLayer(i)->GetId());

  std::unique_ptr<PKLayer> made(CreateLayer(kLayerTextGroup, -1, &m_pageInfo));
  auto* balloon = dynamic_cast<PKTextGroupLayer*>(made.get());
  if (!balloon) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  balloon->SetLineWidth(KxLength(record.lineWidth, KxLength::kUnitMillimeter, base));
  balloon->SetOutlineColour(record.outlineColour);
  balloon->SetFillColour(record.fillColour);
  const double reduced = m_pageInfo.GetReducedResolution(kBalloonResolutionLevel);
  int result = 0;
  if (balloon->ComposeFromLayers(&shapes.array, ids, kBalloonDepth, reduced, record.name) == 1) {
    // The text area: the dialog's rectangle (relative to the shape) on the
    // page, in balloon pixels relative to the balloon's rectangle.
    const KxRect group = balloon->GetLayerRect();
    const KxPoint at = balloon->GetPosition();
    const double high = m_pageInfo.GetHighResolution() > 0 ? m_pageInfo.GetHighResolution() : base;
    // The layer position is in high-resolution pixels and has to be brought to the reduced
    // resolution before it is added to the rectangle's corner.
    const int dx = group.left + Trunc(at.x * reduced / high), dy = group.top + Trunc(at.y * reduced / high);
    auto toBalloon = [&](int pagePixels) { return Trunc(pagePixels * reduced / base); };
    const KxRect& t = record.textArea;
    // With base 600, reduced 150, shape.left 400, t.left 40 and dx 100, the left edge is 440 * 150
    // / 600 - 100 = 10.
    balloon->SetFrameRect(KxRect(toBalloon(t.left + shape.left) - dx, toBalloon(t.top + shape.top) - dy,
                                 toBalloon(t.right + shape.left) - dx, toBalloon(t.bottom + shape.top) - dy));
    if (host->RegisterBalloonMaterial(balloon) != PKStoryHost::kMaterialRegistered) {
      host->Alert(kAlertBalloonNotMade);
    } else {
      host->Alert(kAlertBalloonRegistered);
      result = 1;
    }
  } else {
    host->Alert(kAlertBalloonNotMade);
  }
  return result;
}

}  // namespace PKTOOL
