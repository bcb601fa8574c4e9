/*
 * Puts a tone on a page either as a new tone layer or by overwriting the tone of the current one.
 * Both ways of adding a layer go through AddToneLayerWithUndo, which copies the tone, has the page
 * make the layer and records the undo step. Replacing falls back to pasting when the current layer
 * carries no tone. Views are refreshed after an undoable paste and after a replacement, not after
 * NewToneLayerToDrawOn.
 */
#include "PKTonePaste.h"

#include <memory>
#include <vector>

#include "KxString.h"
#include "KxWaitCursor.h"
#include "KxTArray.h"
#include "PKActionPalette.h"
#include "PKCommandBase.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataToneRegist.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKLayerArray.h"
#include "PKLayerRestoreRecorder.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageTone.h"
#include "PKToneEngine.h"
#include "PKTone.h"
#include "PKToneLayer.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kNewToneStep = 17051;
constexpr uint32_t kReplaceToneStep = 17077;

// A tone layer from a copy of the tone (its area laid over the selection or
// the page with fill 1), recorded as one undo step with its members when
// inserted with undo; the layer taken out again when recording fails.
PKToneLayer* AddToneLayerWithUndo(PKPageDocument* page, const PKTone& tone, int insert, int undo, int fill) {
  PKToneLayerTone layerTone;
  layerTone.Tone().Assign(tone);
  layerTone.Tone().description = tone.description;
  layerTone.Tone().EnsureImages();
  PKToneLayer* layer = pkAddToneLayer(*page, layerTone, insert, fill);
  // A layer that is not inserted, or is inserted without undo, goes back to the caller with no
  // undo step.
  if (!layer || insert != 1 || undo != 1) return layer;
  std::vector<PKLayer*> added;
  try {
    auto group = std::make_unique<PKDoItemMulti>();
    KxString title;
    LoadCommandString(title, kNewToneStep);
    group->SetName(title.GetStr());
    KxTArray<PKLayer*> members;
    page->GetActiveLayerArray()->CollectFolderMembers(layer, 1, members);
    for (int i = 0; i < members.GetCount(); ++i) added.push_back(members[i]);
    // With no members collected the layer itself is listed, so the undo step is never recorded for
    // an empty set.
    if (added.empty()) added.push_back(layer);
    RecordNewLayersUndo(page, added, group.release());
  } catch (...) {
    // No layer without its undo step.
    page->RemoveLayer(layer, 1);
    throw;
  }
  return layer;
}

}  // namespace

PKToneLayer* PasteToneAsLayer(PKPageDocument* page, const PKTone& tone, int insert, int undo) {
  if (!page) return nullptr;
  PKToneLayer* layer = AddToneLayerWithUndo(page, tone, insert, undo, 1);
  // With insert 1 and undo 0, for example, the layer is on the page but no action step is recorded
  // and no view refreshed.
  if (!layer || insert != 1 || undo != 1) return layer;
  // A dot screen or a gradation is recorded as a step that pastes it again.
  if (PKActionPalette::IsRecording() && (tone.kind == PKTone::kDotScreen || tone.kind == PKTone::kGradation))
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandBase> step(CreateCommand(kNumExtraRegistTone));
      step->CreateSettingsRecord();
      if (auto* record = dynamic_cast<PKCommandSettingsDataToneRegist*>(step->GetSettings())) record->tone.Assign(tone);
      // The palette owns the step only when RecordCommand answers nonzero; otherwise the
      // unique_ptr still holds it and deletes it here.
      if (palette->RecordCommand(step.get())) step.release();
    }
  pkGetPageServices()->UpdatePageViews(
      page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  return layer;
}

PKToneLayer* NewToneLayerToDrawOn(PKPageDocument* page, const PKTone& tone) {
  return page ? AddToneLayerWithUndo(page, tone, 1, 1, 0) : nullptr;
}

PKToneLayer* ReplaceToneOfCurrentLayer(PKPageDocument* page, const PKTone& tone, int undo) {
  if (!page) return nullptr;
  PKLayer* current = page->GetCurrentLayer();
  auto* layer = current && current->GetTypeCode() == kLayerTone ? dynamic_cast<PKToneLayer*>(current) : nullptr;
  auto* own = layer ? static_cast<PKTone*>(layer->GetLayerTone().GetToneObject()) : nullptr;
  // This call lies outside the try block, so a failure while recording the pasted layer reaches
  // the caller as an exception, unlike one in the replacement below.
  if (!own) return PasteToneAsLayer(page, tone, 1, undo);
  KxWaitCursor wait;
  try {
    std::unique_ptr<PKLayerRestoreRecorder> recorder;
    if (undo == 1) {
      recorder = std::make_unique<PKLayerRestoreRecorder>(page, kReplaceToneStep);
      // Must come before the first change to the tone, with FinishChange after the last, so that
      // tone, name and caches change within one step.
      recorder->BeginChange(layer);
    }
    own->Assign(tone);
    own->description = tone.description;
    own->EnsureImages();
    layer->InvalidateToneCaches();
    layer->SetName(tone.description.GetStr());
    layer->MarkModified();
    if (recorder) recorder->FinishChange(layer, 1);
  } catch (...) {
    // The exception ends here and the view update is skipped; the caller learns of it only through
    // the null.
    return nullptr;
  }
  pkGetPageServices()->UpdatePageViews(
      page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  return layer;
}

}  // namespace PKTOOL
