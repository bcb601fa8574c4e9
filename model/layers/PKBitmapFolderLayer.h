// Base of the raster kinds that hold rulers (tone, raster V3, vector, mask,
// reverse, selection): its members are the ruler and frame-line layers
// attached to it. Draws like a raster layer and keeps two ruler settings.
#pragma once

#include "PKFolderLayer.h"

namespace PKTOOL {

class PKBitmapFolderLayer : public PKFolderLayer {
public:
  PKBitmapFolderLayer();
  ~PKBitmapFolderLayer() override;

  int GetKindIconIndex() const override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;
  void CreateImage(int width, int height, int depth, double resolution, const char* name) override;
  int ToggleOpen() override;

  int GetRulerAsLayer() const override { return m_rulerAsLayer; }
  // Non-zero opens the folder, 0 closes it.
  void SetRulerAsLayer(int value) override;
  int GetRulerHidden() const override { return m_rulerHidden; }
  void SetRulerHidden(int value) override { m_rulerHidden = value; }
  // The nearest visible ruler member that guides drawing (mode 1 also takes
  // frame-line and 3D rulers); null when rulers are hidden and not layers.
  PKLayer* FindActiveRuler(PKLayerArray* array, int mode) const;
  PKLayer* FindFrameLineRuler(PKLayerArray* array) const;

protected:
  // Layer files of the older layout (versions 512 to 1023) keep only the raster class data.
  bool IsOldLayoutVersion() const;

private:

  int32_t m_rulerAsLayer = 0;
  int32_t m_rulerHidden = 0;
};

}  // namespace PKTOOL
