// Raster layer of the newer kind (type 5): 1-, 2- or 8-bit pixels, an 8-bit
// image holding ink density 0..255. For 8-bit images the reduction method
// chooses how the grey reaches the page: continuous grey (0), a threshold (1),
// an ordered dither (2) or screening with the layer's own tone (3), whose
// kind 7 screens the layer image itself.
#pragma once

#include "PKToneLayer.h"

namespace PKTOOL {

class PKRasterV3Layer : public PKToneLayer {
public:
  PKRasterV3Layer();
  ~PKRasterV3Layer() override;
  int GetSubtractiveMethod() const override { return m_method; }
  int GetThreshold() const override { return m_threshold; }
  void SetSubtractiveMethod(int method, int threshold) { m_method = method; m_threshold = threshold; }
  // Method and threshold of an 8-bit layer; screening (3) also marks the
  // tone caches for rebuilding. Other depths keep theirs.
  void SetReductionMethod(int method, int threshold);
  // Takes over a grey tone layer (tone kind 7) of an older file: its name,
  // display fields, position, depth and resolution, its tone (now screening
  // this layer's image) and a copy of its whole image.
  void ConvertFromToneLayer(const PKToneLayer& tone);
  // This layer as one of the older kinds, for readers that do not know this
  // kind (the caller's): an 8-bit screened draft stays grey as a tone layer
  // screening it with a default grey tone; everything else becomes a raster
  // layer of 1 or 2 bits (8 bits for finished continuous grey and screened
  // layers), its grey reduced as its method says by the pixel filter engine.
  // Null for depths other than 1, 2 and 8, and for a reduction while no
  // engine is wired. A failure deletes the half-made layer and passes on.
  PKLayer* ConvertToOldLayer() const;

  int GetKindIconIndex() const override;
  int HasLayerSettings() const override { return GetLayerSettingsKind() != 0 ? 1 : 0; }
  int EditLayerSettings() override;
  int GetLayerSettingsKind() const override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  using PKToneLayer::CloneForDocument;
  PKLayer* CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteArea,
                            const char* nameSuffix) override;
  PKLayer* CopySelectedArea(PKSelectAreaBase* selection) override;
  PKLayer* CopySelectedAreaAt(PKSelectAreaBase* selection, const KxPoint& position) override;
  void CreateImage(int width, int height, int depth, double resolution, const char* name) override;
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;
  void DrawThumbnailInto(KxVOffscreen* destination) override;
  // 2-bit images: as the wired layer renderer says (their draw is the renderer's).
  bool CanComposeTwoTone(double resolution) override;
  void ComposeTwoToneUnder(KxVOffscreen* destination, const PKDrawRequest& request) override;
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;

private:
  // The display fields, name, position and output attribute older kinds share.
  void CopyBasePropertiesTo(PKLayer& layer) const;
  void CopyReductionTo(PKLayer* copy) const;
  // The draw of an 8-bit image: in an output preview, as the output settings
  // give (overMask: the reverse-area form, which the tone switch does not
  // leave out), else the grey draw.
  void DrawEightBit(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view, const PKDrawRequest& request,
                    bool overMask);
  // The grey draw of an 8-bit image.
  void DrawGrey(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view, const PKDrawRequest& request);

  // A new layer screens its grey with its own tone until another method is
  // chosen for it.
  int32_t m_method = 3;
  int32_t m_threshold = 127;
};

}  // namespace PKTOOL
