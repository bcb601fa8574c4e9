// The screen-tone library behind the layer model: the tone each tone layer
// holds (a PKTone with one cached work data per view reduction) and the
// screening of the layer's area by the tone rasteriser.
#pragma once

#include "PKLayerTone.h"
#include "PKTone.h"
#include "PKToneWorkData.h"

struct PKServices;

namespace PKTOOL {

struct PKLayerOutputRules;
struct PKToneLayerPlacement;

class PKToneLayerTone : public PKLayerTone {
public:
  static constexpr int kWorkDataCount = 7;

  PKToneLayerTone();
  ~PKToneLayerTone() override;

  PKTone& Tone() { return m_tone; }
  const PKTone& Tone() const { return m_tone; }
  // The cached screen of a view reduction (0 same resolution, 1..5 reduced,
  // 6 magnified).
  PKToneWorkData& WorkData(int entry) { return m_work[entry]; }

  PKToneValues GetValues() const override;
  void SetValues(const PKToneValues& values) override;
  void GetDescription(KxString& out) const override;
  void SetDescription(const char* text) override;
  void SetGradationValues(const PKToneGradationValues& values) override;
  void SetPatternData(const KxHandle& pattern, const KxHandle& thumbnail, int kind) override;
  void SetPatternScale(double percent) override;
  void SetImageTemplate(KxVOffscreen* image, KxVOffscreen* mask) override;
  void SetVectorTemplate(KxVOffscreen* image, KxVOffscreen* mask) override;
  void Assign(const PKLayerTone& other) override;
  void Write(KxArchive& ar) override;
  void Read(KxArchive& ar, const char* layerFilePath, int loadImages) override;
  void EnsureImages() override;
  void SetPolygonPoints(const int32_t* pairs, int count) override;
  int BeginGradation(double resolution) override;
  int GetGradationValue(int x, int y, int centreX, int centreY, int originX, int originY) const override;
  void EndGradation() override;
  void SetSourceImage(KxVOffscreen* image) override;
  void InvalidateCaches() override;
  void UnloadImages() override;
  int Draw(PKToneLayer& layer, KxVOffscreen* destination, KxVOffscreen* reverseArea, PKPageViewBase* view,
           const PKDrawRequest& request) override;
  int DrawThumbnail(PKToneLayer& layer, KxVOffscreen* destination, int mode) override;
  void* GetToneObject() override { return &m_tone; }

private:
  // An output preview's adjustments of the layer's colours and the tone's
  // display (put back by the drawing's settings guard); false when the
  // output leaves tones out.
  bool ApplyOutputRules(PKToneLayer& layer, const PKLayerOutputRules& rules);
  void Screen(PKToneLayer& layer, KxVOffscreen* destination, KxVOffscreen* reverseArea,
              const PKToneLayerPlacement& placement);

  PKTone m_tone;
  PKToneWorkData m_work[kWorkDataCount];
  PKToneWorkData m_gradationWork;  // the gradation tool's table while it is open
};

// Enters the maker that makes every new tone layer's tone a PKToneLayerTone
// (the program's start-up wiring calls it).
void pkWireToneEngine(PKServices& services);

}  // namespace PKTOOL
