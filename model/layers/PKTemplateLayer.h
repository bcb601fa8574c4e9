// Template (underdrawing) layer (type 2049); a page holds at most one. Beside
// the displayed image it keeps the untransformed source picture, the four
// corners (millimetres on the page: top-left, bottom-left, bottom-right,
// top-right of the source) where the source is placed, and the eight transform
// steps that made the displayed image, so the template can be placed again
// from the source without loss. Not drawn in output previews that are not in
// colour.
#pragma once

#include "KxPointD.h"
#include "PKBitmapLayer.h"
#include "PKLineToneStep.h"

namespace PKTOOL {

class PKTemplateLayer : public PKBitmapLayer {
public:
  PKTemplateLayer();
  ~PKTemplateLayer() override;

  uint32_t GetRoleKind() const override { return kLayerTemplate; }
  void MoveBy(KxPoint offset) override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  using PKBitmapLayer::CloneForDocument;
  PKLayer* CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteArea,
                            const char* nameSuffix) override;
  // The whole layer: a template is never cut in pieces.
  PKLayer* CopySelectedArea(PKSelectAreaBase* selection) override;
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;
  int HasLayerSettings() const override { return m_image ? 1 : 0; }
  int GetLayerSettingsKind() const override { return 11; }
  // The raster layer's class data, then (version 1024 on) the source, corners and steps.
  // Without them the source is made from the layer's own image.
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;

  void SetCorners(const KxPointD corners[4], int32_t option);
  // The four corners of a placement in pixels at the resolution, kept in
  // millimetres, with the transform tool's option word.
  void SetPlacement(const KxPoint corners[4], double resolution, int32_t option);
  void GetCorners(KxPointD corners[4]) const;
  int32_t GetTransformOption() const { return m_option; }
  void GetStepParams(int index, int32_t& mode, PKLineToneStep& record) const;
  void SetStepParams(int index, int32_t mode, const PKLineToneStep& record);
  KxVOffscreen* GetSource() const { return m_source; }
  // Takes the image over (null: none); the old source is deleted.
  void SetSource(KxVOffscreen* source);
  // Places the template anew: makes the source from the layer's image when
  // there is none yet (a 32-bit copy of its used area, 256 x 256 when empty,
  // the corners where the layer shows it), puts unset corners on the
  // source's used area, then has the active page begin a placement job of
  // the source. 0 when there is nothing to place or no page to place it on.
  int BeginTransform();

private:
  // The used area of the layer's image becomes the source, and the corners its
  // rectangle in millimetres (the layer's position not counted).
  void MakeSourceFromImage();
  // The corners of a rectangle in pixels at resolution: top-left,
  // bottom-left, bottom-right, top-right, in millimetres.
  void SetCornersFromRect(const KxRect& rect, double resolution);
  void CopyTemplateTo(PKTemplateLayer& copy) const;
  bool ShownIn(PKPageViewBase* view) const;

  KxPointD m_corners[4];
  int32_t m_option = 0;
  KxVOffscreen* m_source = nullptr;  // owned
  int32_t m_stepModes[kLineToneStepCount] = {};
  PKLineToneStep m_steps[kLineToneStepCount];
};

}  // namespace PKTOOL
