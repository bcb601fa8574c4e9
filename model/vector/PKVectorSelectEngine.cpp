// The vector engine's side of a selection transform: the vector layers among
// the targets hand the selected strokes to a pending transform of their own
// and show them through the transform's frame.
#include <memory>

#include "KxVOffscreen.h"
#include "PKDoItemVectorLayer.h"
#include "PKLayer.h"
#include "PKSelectVectorEngine.h"
#include "PKVector.h"
#include "PKVectorMath.h"
#include "PKVectorTransform.h"

namespace PKTOOL {

namespace {

PKVector* VectorOf(PKLayer* layer) { return layer ? dynamic_cast<PKVector*>(layer->GetVectorData()) : nullptr; }

class SelectVectorEngine : public PKSelectVectorEngine {
public:
  std::unique_ptr<PKDoItem> BeginTransform(PKLayer* layer, PKSelectAreaBase* selection, const KxRect& area,
                                           KxRect& found) override {
    PKVector* v = VectorOf(layer);
    if (!v) return nullptr;
    auto item = std::make_unique<PKDoItemVectorLayer>(layer->GetId());
    const KxRect units = v->PixelToVectorRect(area);
    if (!v->BeginTransform(selection, &units, item.get(), found, PKVector::SelectionRunType())) return nullptr;
    return item;
  }

  bool DrawTransformPreview(PKLayer* layer, const KxPoint source[4], const KxPoint target[4], int quality,
                            const KxRect& taken, KxRect& out) override {
    PKVector* v = VectorOf(layer);
    if (!v) return false;
    KxPoint s[4], d[4];
    for (int i = 0; i < 4; ++i) {
      s[i] = v->PixelToVectorPoint(source[i]);
      d[i] = v->PixelToVectorPoint(target[i]);
    }
    if (!v->DrawTransformPreview(s, d, quality != 0, out)) return false;
    // Whole lines taken beyond the selection reach past the area the
    // preview cleared: their old place is drawn again without them, and the
    // mapped strokes over it.
    KxRect both = out;
    pkUniteRect(both, taken);
    KxVOffscreen* image = layer->GetImage();
    PKVectorTransform* pending = v->GetPendingTransform();
    if (image && pending && both.IntersectRect(both, image->GetRect())) {
      v->DrawDataBase(pending->Remaining(), image, v->InitDrawRequest(layer->GetPosition(), both, nullptr, 1, false));
      v->DrawDataBase(pending->Transformed(), image, v->InitDrawRequest(layer->GetPosition(), both, nullptr, 0, false));
      out = both;
    }
    return true;
  }

  bool DrawStrokesLeft(PKLayer* layer, const KxRect& clip) override {
    PKVector* v = VectorOf(layer);
    KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
    PKVectorTransform* pending = v ? v->GetPendingTransform() : nullptr;
    KxRect area;
    if (!pending || !image || !area.IntersectRect(clip, image->GetRect())) return false;
    v->DrawDataBase(pending->Remaining(), image, v->InitDrawRequest(layer->GetPosition(), area, nullptr, 1, false));
    return true;
  }

  bool EndTransform(PKLayer* layer, bool commit, const KxRect& redraw, KxRect& out) override {
    out = KxRect();
    PKVector* v = VectorOf(layer);
    if (!v) return false;
    const bool pending = v->GetPendingTransform() != nullptr;
    KxRect ended;
    v->EndTransform(commit, ended);
    pkUniteRect(out, ended);
    if (!redraw.IsRectEmpty()) pkUniteRect(out, v->RedrawVectorRect(v->PixelToVectorRect(redraw)));
    return commit && pending;
  }
};

}  // namespace

PKSelectVectorEngine* pkSelectVectorEngine() {
  static SelectVectorEngine engine;
  return &engine;
}

}  // namespace PKTOOL
