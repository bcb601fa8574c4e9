// The ruler guide source of a tool's page: the snap switches of the tool's
// view, the ruler objects and snap lines the page reports near a place, and
// the special rulers of the view's active ruler layers. Asked live, so it
// follows the tool to whichever view it works in.
// User-interface thread only.
#pragma once

#include "PKRulerGuideSource.h"

namespace PKTOOL {

class PKTool;

class PKPageRulerGuideSource : public PKRulerGuideSource {
public:
  explicit PKPageRulerGuideSource(PKTool* tool) : m_tool(tool) {}

  int IsSnapOn() const override;
  int SnapsToRulers() const override;
  int SnapsToGuides() const override;
  int SnapsToGrid() const override;
  double GetPageResolution() const override;
  double GetZoomScale() const override;
  void GetRulersNear(const KxRect& pageRect, std::vector<const PKRulerObject*>& out) const override;
  void GetSnapLines(const KxRect& pageRect, std::vector<PKSnapLine>& out) const override;
  int IsSpecialRulerActive(int kind) const override;
  void GetSpecialRulers(int kind, std::vector<const PKRulerObject*>& out) const override;
  KxPoint GetFrameOrigin() const override;
  // A vanishing-point ruler's points that guide strokes, and the page point a
  // stroke from pagePoint in direction angle heads for (0 when none guides).
  int GetActiveVanishPointCount(const PKRulerObject* ruler) const override;
  int GetVanishLinePoint(const PKRulerObject* ruler, const KxPointD& pagePoint, double angle,
                         KxPointD& second) const override;

private:
  int Switch(int which) const;

  PKTool* m_tool;  // not owned: the tool owns this
};

}  // namespace PKTOOL
