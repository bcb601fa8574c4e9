/*
 * Records two display words of a tone layer and writes them back on undo or redo. SetBefore and
 * SetAfter each fill one state through Capture, which also notes the layer's id. Restore finds the
 * layer by that id, so no layer pointer is kept between calls.
 */
#include "PKDoItemToneLayerSetting.h"

#include "PKLayerKindTable.h"
#include "PKPageDocument.h"
#include "PKToneLayer.h"

namespace PKTOOL {

namespace {
// Display word 0 is the display mode, word 3 the tone-mask flag.
constexpr int kDisplayModeWord = 0;
constexpr int kMaskWord = 3;

PKToneLayer* AsTone(PKLayer* layer) {
  // The type table is asked first, then the cast; either one failing gives null, so callers test
  // one pointer.
  if (!layer || !LayerTypeHas(layer->GetTypeCode(), kColToneSettings)) return nullptr;
  return dynamic_cast<PKToneLayer*>(layer);
}
}  // namespace

int PKDoItemToneLayerSetting::Capture(PKLayer* layer, State& out) {
  PKToneLayer* tone = AsTone(layer);
  if (!tone) return 0;
  m_layerId = tone->GetId();
  out.displayMode = tone->GetDisplayWord(kDisplayModeWord);
  out.maskFlag = tone->GetDisplayWord(kMaskWord);
  return 1;
}

int PKDoItemToneLayerSetting::SetBefore(PKLayer* layer) { return Capture(layer, m_before); }
int PKDoItemToneLayerSetting::SetAfter(PKLayer* layer) { return Capture(layer, m_after); }

int PKDoItemToneLayerSetting::Restore(const State& state) {
  PKToneLayer* tone = AsTone(m_doc ? m_doc->GetLayers().FindById(m_layerId) : nullptr);
  if (!tone) return 0;
  tone->SetDisplayWord(kDisplayModeWord, state.displayMode);
  tone->SetDisplayWord(kMaskWord, state.maskFlag);
  // Runs after both words are set, so nothing rebuilt later rests on the old ones.
  tone->InvalidateToneCaches();
  return 1;
}

int PKDoItemToneLayerSetting::Undo(PKEditContext*) { return Restore(m_before); }
int PKDoItemToneLayerSetting::Redo(PKEditContext*) { return Restore(m_after); }

}  // namespace PKTOOL
