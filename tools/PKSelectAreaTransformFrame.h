// The free transform tool's view of a selection area's pending transform: the
// frame's corners, reference corners and centre are the transform's current,
// initial and reference points, and the tool's edits become the transform's
// steps. The frame points at a transform it does not own; every edit is
// handed on to the area's transform record, so that a view repainted in the
// middle of a drag draws the box where the frame is.
#pragma once

#include "PKTransformFrame.h"

namespace PKTOOL {

class PKSelectArea;
class PKTransform;

class PKSelectAreaTransformFrame : public PKTransformFrame {
public:
  PKSelectAreaTransformFrame() = default;
  ~PKSelectAreaTransformFrame() override;

  void Attach(PKTransform* transform, PKSelectArea* area = nullptr) {
    m_transform = transform;
    m_area = transform ? area : nullptr;
  }
  // The frame of an image being placed: confirming it keeps the image even
  // when the frame was not changed.
  void SetPlacement(int placing) { m_placing = placing; }
  PKTransform* GetTransform() const { return m_transform; }

  // 1 while attached: a pending selection transform is always edited by the tool.
  int GetState() const override;
  KxPoint GetCorner(int index) const override;
  KxPoint GetReferenceCorner(int index) const override;
  KxPoint GetCentre() const override;
  // 1 while the transform palette owns the transform, else 0.
  int GetOwner() const override { return m_owner; }
  void SetOwner(int owner) { m_owner = owner; }
  int HasSteps() const override;

  void SetReferencePoint(KxPoint centre, int autoCentre) override;
  void Translate(KxPoint delta, int merge) override;
  void Rotate(double angle, int merge, int absolute) override;
  void RotateAbout(double angle, int x, int y, int merge, int absolute) override;
  void MoveCorner(int index, KxPoint point, int merge) override;

private:
  void Changed();

  PKTransform* m_transform = nullptr;
  PKSelectArea* m_area = nullptr;
  int m_placing = 0;
  int m_owner = 0;
};

}  // namespace PKTOOL
