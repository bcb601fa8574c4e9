// Screen-tone layer (type 257). Tone display belongs to the tones subsystem;
// the layer model keeps the settings that drawing guards and output filters
// save and change, and counts invalidations of the tone caches.
#pragma once

#include "PKBitmapFolderLayer.h"

namespace PKTOOL {

class PKToneLayer : public PKBitmapFolderLayer {
public:
  PKToneLayer();
  ~PKToneLayer() override;
  int GetToneKind() const override { return m_toneKind; }
  void SetToneKind(int kind) { m_toneKind = kind; }
  int GetToneType() const override { return m_toneType; }
  void SetToneType(int type) override { m_toneType = type; }
  uint32_t GetToneColor() const { return m_toneColor; }
  void SetToneColor(uint32_t c) { m_toneColor = c; }
  int32_t GetDisplayWord(int i) const { return m_displayWords[i]; }
  void SetDisplayWord(int i, int32_t v) { m_displayWords[i] = v; }
  double GetDisplayScale() const { return m_displayScale; }
  void SetDisplayScale(double s) { m_displayScale = s; }
  // Word 0: display mode; 1: signed adjustment (-100..100); 2: unsigned adjustment (0..100); 3: flag.
  void InvalidateToneCaches() { ++m_cacheInvalidations; }
  int GetCacheInvalidations() const { return m_cacheInvalidations; }

protected:
  int32_t m_toneKind = 0;
  int32_t m_toneType = 0;
  uint32_t m_toneColor = 0;
  int32_t m_displayWords[4] = {1, 0, 0, 0};
  double m_displayScale = 1.0;
  int32_t m_cacheInvalidations = 0;
};

}  // namespace PKTOOL
