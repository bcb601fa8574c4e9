// The free transform tool's view of a selection area's pending transform: the
// frame's corners, reference corners and centre are the transform's current,
// initial and reference points, and the tool's edits become the transform's
// steps. The frame points at a transform it does not own.
#pragma once

#include "PKTransformFrame.h"

namespace PKTOOL {

class PKTransform;

class PKSelectAreaTransformFrame : public PKTransformFrame {
public:
  PKSelectAreaTransformFrame() = default;
  ~PKSelectAreaTransformFrame() override;

  void Attach(PKTransform* transform) { m_transform = transform; }
  // The frame of an image being placed: confirming it keeps the image even
  // when the frame was not changed.
  void SetPlacement(int placing) { m_placing = placing; }
  PKTransform* GetTransform() const { return m_transform; }

  // 1 while attached: a pending selection transform is always edited by the tool.
  int GetState() const override;
  KxPoint GetCorner(int index) const override;
  KxPoint GetReferenceCorner(int index) const override;
  KxPoint GetCentre() const override;
  // No palette owns a selection transform begun from the page.
  int GetOwner() const override { return 0; }
  int HasSteps() const override;

  void SetReferencePoint(KxPoint centre, int autoCentre) override;
  void Translate(KxPoint delta, int merge) override;
  void Rotate(double angle, int merge, int absolute) override;
  void RotateAbout(double angle, int x, int y, int merge, int absolute) override;
  void MoveCorner(int index, KxPoint point, int merge) override;

private:
  PKTransform* m_transform = nullptr;
  int m_placing = 0;
};

}  // namespace PKTOOL
