/*
 * Takes a snapshot of a layer's settings and puts it back through the layer's setters. Capture
 * fills the members and Restore consumes them, with m_layer doubling as the flag that a snapshot
 * is pending. Size, selection and depth are taken on request, while tone, vector and raster V3
 * values depend on the layer's type code. Restore asks for the type again instead of remembering
 * it, so the type must stay the same in between.
 */
#include "PKLockLayerSettings.h"

#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKRasterV3Layer.h"
#include "PKToneLayer.h"
#include "PKVectorData.h"

namespace PKTOOL {

PKLockLayerSettings::PKLockLayerSettings() = default;

PKLockLayerSettings::PKLockLayerSettings(PKLayer* layer, int withSize, int withSelection, int withDepth) {
  Capture(layer, withSize, withSelection, withDepth);
}

PKLockLayerSettings::~PKLockLayerSettings() { Restore(); }

void PKLockLayerSettings::Capture(PKLayer* layer, int withSize, int withSelection, int withDepth) {
  // A null layer leaves the guard as it was, so a guard built on null restores nothing.
  if (!layer) return;
  m_layer = layer;
  // A value other than 1, even a non-zero one, turns the option off, and Restore then leaves those
  // settings as it finds them.
  m_withSize = withSize == 1;
  if (m_withSize) {
    m_width = layer->GetWidth();
    m_height = layer->GetHeight();
    m_resolution = layer->GetResolution();
    m_bitDepth = layer->GetBitDepth();
  }
  m_opacity = layer->GetOpacity();
  m_toneAreaOpacity = layer->GetToneAreaOpacity();
  m_visible = layer->IsVisible();
  m_inheritedVisible = layer->GetInheritedVisible();
  m_colorMode = layer->GetColorMode();
  m_mainColor = layer->GetMainColor();
  m_subColor = layer->GetSubColor();
  m_toneAreaColor = layer->GetToneAreaColor();
  m_drawMain = layer->GetDrawMainColor();
  m_drawSub = layer->GetDrawSubColor();
  uint32_t type = layer->GetTypeCode();
  if (LayerTypeHas(type, kColToneSettings)) {
    if (auto* tone = dynamic_cast<PKToneLayer*>(layer)) {
      m_toneValues = tone->GetToneValues();
      m_toneAreaDisplay = tone->GetToneAreaDisplay();
    }
  }
  if (type == kLayerVector && layer->GetVectorData()) m_vectorParam = layer->GetVectorData()->GetDisplayParam();
  if (type == kLayerRasterV3) {
    m_method = layer->GetSubtractiveMethod();
    m_threshold = layer->GetThreshold();
  }
  m_drawRect = layer->GetDrawRect();
  m_maskLayer = layer->GetMaskLayer();
  // Only a mask layer is written back; the kind is judged now, while the
  // pointer is known to be valid.
  m_restoreMask = !m_maskLayer || m_maskLayer->GetTypeCode() == kLayerMask;
  m_redrawRequired = layer->GetRedrawRequired();
  m_withSelection = withSelection == 1;
  if (m_withSelection) {
    m_selected = layer->IsSelected();
    m_inheritedSelected = layer->GetInheritedSelected();
  }
  m_withDepth = withDepth == 1;
  if (m_withDepth) m_folderDepth = layer->GetFolderDepth();
}

void PKLockLayerSettings::Restore() {
  PKLayer* layer = m_layer;
  if (!layer) return;
  // Cleared before the first setter, so the destructor's call after an explicit Restore returns at
  // once and does not overwrite changes made since.
  m_layer = nullptr;
  layer->SetOpacity(m_opacity);
  layer->SetVisible(m_visible);
  layer->SetInheritedVisible(m_inheritedVisible);
  // The colour mode is captured for every type but written back only to types that keep an image.
  if (LayerTypeHas(layer->GetTypeCode(), kColKeepsImage)) layer->SetColorMode(m_colorMode);
  layer->SetMainColor(m_mainColor);
  layer->SetSubColor(m_subColor);
  layer->SetToneAreaColor(m_toneAreaColor);
  layer->SetToneAreaOpacity(m_toneAreaOpacity);
  layer->SetSettingsRect(m_drawRect);
  // A captured null is written too, which takes off a mask assigned in the meantime.
  if (m_restoreMask) layer->SetMaskLayer(m_maskLayer);
  layer->SetRedrawRequired(m_redrawRequired);
  layer->SetDrawMainColor(m_drawMain);
  layer->SetDrawSubColor(m_drawSub);
  if (m_withSize) {
    layer->SetSize(m_width, m_height);
    layer->SetResolution(m_resolution);
    layer->SetBitDepth(m_bitDepth);
  }
  if (m_withSelection) {
    layer->SetSelected(m_selected);
    layer->SetInheritedSelected(m_inheritedSelected);
  }
  if (m_withDepth) layer->SetFolderDepth(m_folderDepth);
  uint32_t type = layer->GetTypeCode();
  if (LayerTypeHas(type, kColToneSettings)) {
    if (auto* tone = dynamic_cast<PKToneLayer*>(layer)) {
      // The tone's display values as captured; its kind and other values
      // are the tone's own.
      PKToneValues now = tone->GetToneValues();
      // Kept to tell whether the write-back alters anything: a tone that already matches the
      // capture keeps its caches, while one whose density went from 40 to 60 and now returns to 40
      // drops them.
      const PKToneValues before = now;
      now.color = m_toneValues.color;
      now.displayMode = m_toneValues.displayMode;
      now.density = m_toneValues.density;
      now.brightness = m_toneValues.brightness;
      now.resolutionMode = m_toneValues.resolutionMode;
      now.screenResolution = m_toneValues.screenResolution;
      const bool changed = !(now == before) || tone->GetToneAreaDisplay() != m_toneAreaDisplay;
      tone->SetToneValues(now);
      tone->SetToneAreaDisplay(m_toneAreaDisplay);
      if (changed) tone->InvalidateToneCaches();
    }
  }
  if (type == kLayerVector && layer->GetVectorData()) layer->GetVectorData()->SetDisplayParam(m_vectorParam);
  if (type == kLayerRasterV3) {
    if (auto* v3 = dynamic_cast<PKRasterV3Layer*>(layer)) v3->SetSubtractiveMethod(m_method, m_threshold);
  }
}

}  // namespace PKTOOL
