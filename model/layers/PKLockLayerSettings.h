// Guard of a layer's drawing settings: captures them when constructed and
// writes them back when destroyed, so changes made for one drawing are undone
// on every path. Never owns the layer; the layer must outlive the guard.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "PKLayerTone.h"

namespace PKTOOL {

class PKLayer;

class PKLockLayerSettings {
public:
  PKLockLayerSettings();
  // Each option counts only when it is 1.
  PKLockLayerSettings(PKLayer* layer, int withSize, int withSelection, int withDepth);
  virtual ~PKLockLayerSettings();
  PKLockLayerSettings(const PKLockLayerSettings&) = delete;
  PKLockLayerSettings& operator=(const PKLockLayerSettings&) = delete;

  void Capture(PKLayer* layer, int withSize, int withSelection, int withDepth);
  // Writes the values back once; later calls do nothing.
  void Restore();
  PKLayer* GetLayer() const { return m_layer; }

private:
  PKLayer* m_layer = nullptr;
  int32_t m_withSize = 0;
  int32_t m_width = 0, m_height = 0;
  double m_resolution = 0.0;
  int32_t m_bitDepth = 0;
  int32_t m_opacity = 0;
  int32_t m_toneAreaOpacity = 0;
  int32_t m_visible = 0;
  int32_t m_inheritedVisible = 0;
  int32_t m_colorMode = 0;
  uint32_t m_mainColor = 0, m_subColor = 0, m_toneAreaColor = 0;
  int32_t m_drawMain = 0, m_drawSub = 0;
  PKToneValues m_toneValues;
  int32_t m_toneAreaDisplay = 0;
  int32_t m_vectorParam = 0;
  int32_t m_method = 0, m_threshold = 0;
  KxRect m_drawRect;
  PKLayer* m_maskLayer = nullptr;
  bool m_restoreMask = false;
  int32_t m_redrawRequired = 0;
  int32_t m_withSelection = 0;
  int32_t m_selected = 0, m_inheritedSelected = 0;
  int32_t m_withDepth = 0;
  int32_t m_folderDepth = 0;
};

}  // namespace PKTOOL
