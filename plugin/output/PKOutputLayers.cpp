/*
 * Switches a page's layers into the state an output needs and takes them out of it again.
 * ApplyOutputSettingsToLayers counts the layers, captures their settings and only then changes
 * them, handing back the captured state; RestoreLayersAfterOutput drops the generated pictures and
 * then destroys that state, which writes the settings back. Counting and capturing walk the arrays
 * in the same way, entering group layers without giving them an element of their own, so the size
 * from the first walk fits the second.
 */
#include "PKOutputLayers.h"

#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLockLayerSettings.h"
#include "PKPageDocument.h"

namespace PKTOOL {

namespace {

constexpr int kFullOpacity = 256;

// Forced colours are applied only for these choices; anything else keeps the
// class's own colours and opacity.
constexpr uint32_t ChoiceColour(int32_t choice) { return choice == 1 ? kOutputColorCyan : kOutputColorBlack; }
constexpr bool IsForced(int32_t choice) { return choice == 1 || choice == 2; }

}  // namespace

// m_count is declared before m_items in the class, so it is already clamped when the array size is
// taken from it. A negative count becomes 0 and gives an empty array instead of a huge size_t.
PKOutputLayerState::PKOutputLayerState(int count)
    : m_count(count > 0 ? count : 0), m_items(new PKLockLayerSettings[size_t(m_count)]) {}

// Defined here because PKLockLayerSettings is a complete type in this file: deleting the array
// runs the element destructors, which the header's forward declaration would not allow.
PKOutputLayerState::~PKOutputLayerState() = default;

// The index is not checked, so the caller compares it with GetCount() first, as
// CaptureLayerSettings does.
PKLockLayerSettings& PKOutputLayerState::At(int index) { return m_items[size_t(index)]; }

int CountOutputLayers(const PKLayerArray& array) {
  int n = 0;
  for (int i = array.First(); i < array.GetCount(); ++i) {
    const PKLayer* layer = array.GetLayer(i);
    // A group adds the count of its members and nothing for itself: two drawings beside a group of
    // three give 2 + 3 = 5, and an empty group gives 0.
    if (const PKLayerArray* children = layer->GetChildArray())
      n += CountOutputLayers(*children);
    else
      ++n;
  }
  return n;
}

// index is passed by reference so that the numbering runs on through nested arrays: a layer, a
// group of two and another layer fill elements 0, 1 and 2, and 3.
void CaptureLayerSettings(PKLayerArray& array, PKOutputLayerState& state, int& index) {
  for (int i = array.First(); i < array.GetCount(); ++i) {
    PKLayer* layer = array.GetLayer(i);
    if (PKLayerArray* children = layer->GetChildArray()) {
      CaptureLayerSettings(*children, state, index);
      continue;
    }
    if (index >= state.GetCount()) return;  // the array changed under us; never write past the end
    state.At(index).Capture(layer, 0, 0, 1);
    ++index;
  }
}

void SetMemberFolderDepths(PKLayerArray& children, int depth) {
  for (int i = children.First(); i < children.GetCount(); ++i) {
    PKLayer* layer = children.GetLayer(i);
    // A nested group layer keeps its own depth; just its members are written. Called with depth 1,
    // a direct member gets 1 and a member of a nested group gets 2.
    if (PKLayerArray* nested = layer->GetChildArray())
      SetMemberFolderDepths(*nested, depth + 1);
    else
      layer->SetFolderDepth(depth);
  }
}

std::unique_ptr<PKOutputLayerState> ApplyOutputSettingsToLayers(PKPageDocument* page, int printing, int /*reserved*/,
                                                               PKOutputDetails d) {
  PKLayerArray& layers = page->GetLayers();
  auto state = std::make_unique<PKOutputLayerState>(CountOutputLayers(layers));
  int index = 0;
  // This must come before the first change below, because what is captured here is what the layers
  // get back.
  CaptureLayerSettings(layers, *state, index);
  // From here an exception destroys the state, which restores every captured layer.

  layers.ScaleOpacityAll(kFullOpacity);
  layers.ApplyFolderOpacity(kFullOpacity);
  layers.SetSubtractiveMethod(d.Color, d.MonoTraceType, d.MonoTraceThreshold);
  // A tone view type of -1 leaves the tone display as the layers have it. Otherwise a black or
  // white value counts when its revision switch is exactly 1, and 0.0 is passed in its place for
  // other switch values.
  if (d.ToneViewType != -1) {
    // The record's unnamed double after ToneLineType is the tone line value.
    const double black = d.ToneRevisionBlack == 1 ? d.ToneBlackValue : 0.0;
    const double white = d.ToneRevisionWhite == 1 ? d.ToneWhiteValue : 0.0;
    layers.SetToneDisplay(d.Color, d.ToneViewType, d.ToneLineType, d.Resolution, black, white);
  }

  // Visibility: only the first five can hide a class; the others set it either way,
  // so a grid or page-information text hidden on screen is output when asked for.
  if (d.OutputDraft == 0) layers.ShowDraftRasters(0);
  // Templates stay only in colour output (Color 2); grey and monochrome hide them even when
  // OutputTemplate asks for them.
  if (d.OutputTemplate == 0 || d.Color != 2) layers.ShowTemplates(0);
  if (d.OutputFinish == 0) layers.ShowFinishedLayers(0);
  if (d.OutputText == 0) layers.ShowTextLayers(0);
  if (d.OutputTone == 0) layers.ShowToneLayers(0);
  // Areas 0 and 1 bring the crop mark layers along whatever the two mark switches say. For area 2,
  // both switches at 0 hide them and either one being set shows them.
  const bool cropMarks = d.OutputArea == 0 || d.OutputArea == 1 || d.OutputTombow != 0 || d.OutputEdge != 0;
  layers.ShowCropMarkLayers(cropMarks ? 1 : 0);
  layers.ShowGridLayers(d.OutputGrid != 0 ? 1 : 0);
  layers.ShowTextKindB(d.OutputStoryName != 0 ? 1 : 0);
  layers.ShowTextKindC(d.OutputStoryName != 0 ? 1 : 0);
  layers.ShowTextKindD(d.OutputPaperNumber != 0 ? 1 : 0);
  layers.ShowTextKindA(d.OutputNombre != 0 ? 1 : 0);

  const int mode = d.Color;
  if (mode == 2) {
    if (IsForced(d.ColorName)) {
      layers.SetColorDraftRasters(mode, ChoiceColour(d.ColorName), kOutputWhite);
      layers.SetOpacityDraftRasters(kFullOpacity);
    }
    // Finished and tone layers share one choice, and it only knows black: 2 forces both classes,
    // while 1, cyan for the other classes, changes nothing here.
    if (d.ColorOther == 2) {
      layers.SetColorFinishedLayers(mode, kOutputColorBlack, kOutputWhite);
      layers.SetColorToneLayers(mode, printing, kOutputColorBlack, kOutputWhite);
      layers.SetOpacityFinishedLayers(kFullOpacity);
      layers.SetOpacityToneLayers(kFullOpacity);
    }
    if (IsForced(d.ColorText)) {
      layers.SetColorTextLayers(mode, ChoiceColour(d.ColorText), kOutputWhite);
      layers.SetOpacityTextLayers(kFullOpacity);
    }
    if (IsForced(d.ColorTombow)) {
      layers.SetColorCropMarkLayers(mode, ChoiceColour(d.ColorTombow), kOutputWhite);
      layers.SetOpacityCropMarkLayers(kFullOpacity);
    }
    if (IsForced(d.ColorGrid)) {
      // The grid gets one word for both of its colours, where the other classes get white as the
      // second.
      const uint32_t c = ChoiceColour(d.ColorGrid);
      layers.SetColorGridLayers(mode, c, c);
      layers.SetOpacityGridLayers(kFullOpacity);
    }
  } else {
    // Monochrome and grey: every class black on white and opaque, whatever the
    // colour choices say.
    layers.SetColorFinishedLayers(mode, kOutputColorBlack, kOutputWhite);
    layers.SetOpacityFinishedLayers(kFullOpacity);
    layers.SetColorDraftRasters(mode, kOutputColorBlack, kOutputWhite);
    layers.SetOpacityDraftRasters(kFullOpacity);
    layers.SetColorToneLayers(mode, printing, kOutputColorBlack, kOutputWhite);
    layers.SetOpacityToneLayers(kFullOpacity);
    layers.SetColorTextLayers(mode, kOutputColorBlack, kOutputWhite);
    layers.SetOpacityTextLayers(kFullOpacity);
    layers.SetColorCropMarkLayers(mode, kOutputColorBlack, kOutputWhite);
    layers.SetOpacityCropMarkLayers(kFullOpacity);
    layers.SetColorGridLayers(mode, kOutputColorBlack, kOutputColorBlack);
    layers.SetOpacityGridLayers(kFullOpacity);
  }
  layers.SetVectorLayerParam(0);
  // The caller has to keep this until the render is over, since letting it go puts the old
  // settings back at once.
  return state;
}

namespace {

// Vector layers and text folders inside groups are prepared as members: their
// output pictures go too, or the page would show them afterwards.
void DropMemberVectorImages(PKLayerArray& array) {
  for (int i = array.First(); i < array.GetCount(); ++i) {
    PKLayer* layer = array.GetLayer(i);
    if (!layer) continue;
    if (LayerTypeHas(layer->GetTypeCode(), kColOutputImage)) layer->DropGeneratedImage();
    // Tested apart from the picture above, so a layer that has a picture and members gets both
    // treatments.
    if (PKLayerArray* members = layer->GetChildArray()) DropMemberVectorImages(*members);
  }
}

}  // namespace

void RestoreLayersAfterOutput(PKPageDocument* page, std::unique_ptr<PKOutputLayerState> state) {
  if (page) {
    PKLayerArray& layers = page->GetLayers();
    // Entry 0 is the array's reserved one, so the walk starts at 1.
    for (int i = 1; i < layers.GetCount(); ++i) {
      PKLayer* layer = layers.GetLayer(i);
      const uint32_t type = layer->GetTypeCode();
      if (LayerTypeHas(type, kColPageMark) || LayerTypeHas(type, kColOutputImage))
        layer->DropGeneratedImage();
      else if (PKLayerArray* members = layer->GetChildArray())
        DropMemberVectorImages(*members);
    }
  }
  // Done after the pictures are dropped, and also without a page. A null state makes it do
  // nothing.
  state.reset();
}

}  // namespace PKTOOL
