// Output filters: before printing or export the output settings choose which
// classes of layers appear, in which colours, at which opacity. Each walks
// the array (work layer skipped) and the child arrays of its group layers;
// the caller restores the layers with its settings guards.
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKRasterV3Layer.h"
#include "PKToneLayer.h"
#include "PKVectorData.h"

namespace PKTOOL {

namespace {

// Drafts share their raster types with finished layers, so output attribute 2 is what separates
// them from those with attribute 1.
bool IsDraftRaster(const PKLayer* l) {
  return LayerTypeHas(l->GetTypeCode(), kColPlainRaster) && l->GetOutputAttribute() == 2;
}

// An 8-bit V3 raster under subtractive method 3 counts as a tone. IsTone accepts it and IsFinished
// turns it away, so for visibility and opacity it follows the tone settings alone.
bool IsToneLike(const PKLayer* l) {
  return l->GetTypeCode() == kLayerRasterV3 && l->GetBitDepth() == 8 && l->GetSubtractiveMethod() == 3;
}

// Finished layers for visibility (reverse layers too) and opacity.
bool IsFinished(const PKLayer* l, bool forVisibility) {
  uint32_t t = l->GetTypeCode();
  uint32_t a = l->GetOutputAttribute();
  // Reverse layers are settled before the table test: they are shown and hidden with the finished
  // layers, but SetOpacityFinishedLayers leaves their opacity alone.
  if (t == kLayerReverse) return forVisibility;
  if (!LayerTypeHas(t, kColFinishedLine)) return false;
  // A vector layer follows the visibility setting whatever its output attribute, while for opacity
  // it still needs attribute 1.
  if (t == kLayerVector && forVisibility) return true;
  if (t == kLayerRasterV3) return a == 1 && !IsToneLike(l);
  return a == 1;
}

// Colour uses a wider test than visibility for V3 rasters. One with attribute 2 and method 2
// passes here but fails IsFinished. One with attribute 1 and method 3 at 8 bits passes both here
// and in IsTone, so the later of the two colour calls decides its colours.
bool IsFinishedForColour(const PKLayer* l) {
  uint32_t t = l->GetTypeCode();
  uint32_t a = l->GetOutputAttribute();
  if (!LayerTypeHas(t, kColFinishedLine)) return false;
  if (t == kLayerRasterV3) return a == 1 || l->GetSubtractiveMethod() != 3;
  return a == 1;
}

bool IsPlainText(const PKLayer* l) { return l->GetTypeCode() == kLayerText && l->GetTextKind() == 0; }
bool IsTone(const PKLayer* l) { return l->GetTypeCode() == kLayerTone || IsToneLike(l); }
// The four ShowTextKind filters pass pairs that differ by 4 (1 and 5, 2 and 6, 3 and 7, 4 and 8),
// which splits kinds 1 to 8 without overlap. Kind 0 belongs to IsPlainText.
bool IsTextKind(const PKLayer* l, int a, int b) {
  return l->GetTypeCode() == kLayerText && (l->GetTextKind() == a || l->GetTextKind() == b);
}

// Mode 2 becomes colour mode 1 and other modes become 0, but only on types whose table row has
// kColKeepsImage. The two colours are set on every layer passed in.
void SetColours(PKLayer* l, int mode, uint32_t main, uint32_t sub) {
  if (LayerTypeHas(l->GetTypeCode(), kColKeepsImage)) l->SetColorMode(mode == 2 ? 1 : 0);
  l->SetMainColor(main);
  l->SetSubColor(sub);
}

}  // namespace

// A layer with a child array is never tested or changed itself; only its children are, each array
// starting at its own First(). The count is read again on each pass, so fn must not insert or
// remove entries.
template <typename Pred, typename Fn>
void PKLayerArray::ForEachMatching(Pred pred, Fn fn) {
  for (int i = First(); i < GetCount(); ++i) {
    PKLayer* l = GetLayer(i);
    if (PKLayerArray* children = l->GetChildArray()) {
      children->ForEachMatching(pred, fn);
      continue;
    }
    if (pred(l)) fn(l);
  }
}

// Pred is pasted into a lambda that captures nothing, so it may use the parameter l but not
// visible.
#define PK_SHOW(Name, Pred)                                                          \
  void PKLayerArray::Name(int visible) {                                             \
    ForEachMatching([](PKLayer* l) { return Pred; }, [visible](PKLayer* l) { l->SetVisible(visible); }); \
  }

PK_SHOW(ShowDraftRasters, IsDraftRaster(l))
PK_SHOW(ShowTemplates, l->GetTypeCode() == kLayerTemplate)
PK_SHOW(ShowFinishedLayers, IsFinished(l, true))
PK_SHOW(ShowTextLayers, IsPlainText(l))
PK_SHOW(ShowToneLayers, IsTone(l))
PK_SHOW(ShowCropMarkLayers, l->GetTypeCode() == kLayerTombow)
PK_SHOW(ShowGridLayers, l->GetTypeCode() == kLayerGrid)
PK_SHOW(ShowTextKindA, IsTextKind(l, 2, 6))
PK_SHOW(ShowTextKindB, IsTextKind(l, 1, 5))
PK_SHOW(ShowTextKindC, IsTextKind(l, 4, 8))
PK_SHOW(ShowTextKindD, IsTextKind(l, 3, 7))
#undef PK_SHOW

#define PK_COLOR(Name, Pred)                                                              \
  void PKLayerArray::Name(int mode, uint32_t main, uint32_t sub) {                        \
    ForEachMatching([](PKLayer* l) { return Pred; },                                      \
                    [=](PKLayer* l) { SetColours(l, mode, main, sub); });                 \
  }

PK_COLOR(SetColorDraftRasters, IsDraftRaster(l))
PK_COLOR(SetColorFinishedLayers, IsFinishedForColour(l))
PK_COLOR(SetColorTextLayers, IsPlainText(l))
PK_COLOR(SetColorCropMarkLayers, l->GetTypeCode() == kLayerTombow)
PK_COLOR(SetColorGridLayers, l->GetTypeCode() == kLayerGrid)
#undef PK_COLOR

void PKLayerArray::SetColorToneLayers(int mode, int force, uint32_t main, uint32_t sub) {
  ForEachMatching([](PKLayer* l) { return IsTone(l); },
                  [=](PKLayer* l) {
                    SetColours(l, mode, main, sub);
                    // Mode 0 asks for a redraw in any case, other modes only with force 1.
                    // Otherwise the flag keeps its earlier value.
                    if (mode == 0 || force == 1) l->SetRedrawRequired(1);
                  });
}

// These setters overwrite the opacity, whereas ScaleOpacityAll and ApplyFolderOpacity multiply
// what is there. A class opacity set after those two would discard their result.
#define PK_OPACITY(Name, Pred)                                                                      \
  void PKLayerArray::Name(int opacity) {                                                            \
    ForEachMatching([](PKLayer* l) { return Pred; }, [opacity](PKLayer* l) { l->SetOpacity(opacity); }); \
  }

PK_OPACITY(SetOpacityDraftRasters, IsDraftRaster(l))
PK_OPACITY(SetOpacityFinishedLayers, IsFinished(l, false))
PK_OPACITY(SetOpacityToneLayers, IsTone(l))
PK_OPACITY(SetOpacityTextLayers, IsPlainText(l))
PK_OPACITY(SetOpacityCropMarkLayers, l->GetTypeCode() == kLayerTombow)
PK_OPACITY(SetOpacityGridLayers, l->GetTypeCode() == kLayerGrid)
#undef PK_OPACITY

void PKLayerArray::SetVectorLayerParam(int value) {
  ForEachMatching([](PKLayer* l) { return l->GetTypeCode() == kLayerVector; },
                  [value](PKLayer* l) {
                    // A vector layer without vector data is passed over.
                    if (l->GetVectorData()) l->GetVectorData()->SetDisplayParam(value);
                  });
}

void PKLayerArray::ResetToneDisplayMode() {
  // Tests the type code alone, so the 8-bit V3 rasters that IsTone accepts are not reset.
  ForEachMatching([](PKLayer* l) { return l->GetTypeCode() == kLayerTone; },
                  [](PKLayer* l) {
                    auto* tone = dynamic_cast<PKToneLayer*>(l);
                    // Tones already at 2 are left alone, which keeps their caches.
                    if (tone && tone->GetDisplayWord(0) != 2) {
                      tone->SetDisplayWord(0, 2);
                      tone->InvalidateToneCaches();
                    }
                  });
}

void PKLayerArray::SetSubtractiveMethod(int mode, int method, int threshold) {
  ForEachMatching([](PKLayer* l) { return l->GetTypeCode() == kLayerRasterV3; },
                  [=](PKLayer* l) {
                    auto* v3 = dynamic_cast<PKRasterV3Layer*>(l);
                    // Subtractive settings are changed on 8-bit images only.
                    if (!v3 || v3->GetBitDepth() != 8) return;
                    // Method -1 means the layer's own method and threshold, and the threshold
                    // argument is then ignored.
                    int m = method == -1 ? v3->GetSubtractiveMethod() : method;
                    int t = method == -1 ? v3->GetThreshold() : threshold;
                    if (m != 0) {
                      if (m != v3->GetSubtractiveMethod()) {
                        // The method changes first under the old threshold, and the new threshold
                        // follows in a second call. That lets threshold -1 mean "keep the layer's
                        // own" even when the method changes.
                        v3->SetSubtractiveMethod(m, v3->GetThreshold());
                        // Screening takes the layer's own grey as its tone's source.
                        if (m == 3) v3->ResetGrayImage();
                      }
                      if (t != -1) v3->SetSubtractiveMethod(v3->GetSubtractiveMethod(), t);
                    } else {
                      // Method 0, whether passed in or the layer's own, depends on mode: with
                      // method -1 and mode 0, a layer at method 0 goes to method 2 and keeps its
                      // threshold.
                      v3->SetSubtractiveMethod(mode == 0 ? 2 : 0, v3->GetThreshold());
                    }
                  });
}

void PKLayerArray::SetToneDisplay(int mode, int displayMode, int flag, double scale, double black, double white) {
  // Mode 0 overrides the caller's display mode, so display word 0 ends up as 3 on every tone
  // reached.
  if (mode == 0) displayMode = 2;
  // Wider than IsTone: an 8-bit V3 raster is taken whatever its subtractive method.
  ForEachMatching([](PKLayer* l) { return l->GetTypeCode() == kLayerTone || (l->GetTypeCode() == kLayerRasterV3 && l->GetBitDepth() == 8); },
                  [=](PKLayer* l) {
                    auto* tone = dynamic_cast<PKToneLayer*>(l);
                    if (!tone) return;
                    // Display modes 1 and 2 are stored as 2 and 3. Other values leave word 0 as it
                    // is.
                    if (displayMode == 1 || displayMode == 2) tone->SetDisplayWord(0, displayMode + 1);
                    // White tones take the white adjustment and all others the black one. The cast
                    // drops the fraction, so 12.9 becomes 12.
                    int v = static_cast<int>(tone->GetToneColor() == 0xFFFFFF ? white : black);
                    int kind = tone->GetToneKind();
                    // These kinds add the adjustment to word 1, held within -100 to 100; the rest
                    // subtract it from word 2, held within 0 to 100. With v = 20, a word 1 of 90
                    // stops at 100 and a word 2 of 30 becomes 10. Both start from the stored
                    // value, so a second call without restoring the layer adds up.
                    if (kind == 3 || kind == 6 || kind == 7) {
                      int a = tone->GetDisplayWord(1) + v;
                      tone->SetDisplayWord(1, a < -100 ? -100 : (a > 100 ? 100 : a));
                    } else {
                      int a = tone->GetDisplayWord(2) - v;
                      tone->SetDisplayWord(2, a < 0 ? 0 : (a > 100 ? 100 : a));
                    }
                    tone->SetDisplayScale(scale);
                    tone->SetDisplayWord(3, flag ? 1 : 0);
                    tone->InvalidateToneCaches();
                  });
}

void PKLayerArray::ScaleOpacityAll(int factor) {
  for (int i = First(); i < GetCount(); ++i) {
    PKLayer* l = GetLayer(i);
    if (PKLayerArray* children = l->GetChildArray()) {
      // 256 is full opacity. The group's opacity goes into its children's factor and its own value
      // stays: factor 128 and a group at 128 pass 64 down, so a child at 256 ends at 64.
      children->ScaleOpacityAll(factor * l->GetOpacity() / 256);
      continue;
    }
    l->SetOpacity(factor * l->GetOpacity() / 256);
  }
}

void PKLayerArray::ApplyFolderOpacity(int factor) {
  for (int i = GetCount() - 1; i >= First(); --i) {
    PKLayer* l = GetLayer(i);
    if (PKLayerArray* children = l->GetChildArray()) {
      children->ApplyFolderOpacity(factor * l->GetOpacity() / 256);
      continue;
    }
    if (!l->CanHoldMembers()) continue;
    KxTArray<PKLayer*> members;
    CollectFolderMembers(l, 0, members);
    for (PKLayer* m : members) {
      // Nested folders keep their own opacity and apply it when the loop reaches them, so a layer
      // inside both takes both. With factor 256 and two folders at 128, a layer at 256 goes to 128
      // and then 64.
      if (LayerTypeHas(m->GetTypeCode(), kColFolder)) continue;
      int o = factor * l->GetOpacity() / 256;
      o = o * m->GetOpacity() / 256;
      m->SetOpacity(o);
    }
  }
}

}  // namespace PKTOOL
