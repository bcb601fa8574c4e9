/*
 * Gives the key operations defaults that answer 0, and places the control by setting its position
 * first and copying it to the second point afterwards.
 */
#include "PKRulerManipulator.h"

#include "PKPageInfo.h"

namespace PKTOOL {

void PKRulerManipulator::ReleaseImage() { PKBitmapControl::ReleaseOffscreen(); }

int PKRulerManipulator::RotateStep(int, int, int, PKPageEditViewBase*) { return 0; }

int PKRulerManipulator::ResizeStep(int, int, int, PKPageEditViewBase*) { return 0; }

int PKRulerManipulator::MoveStep(int, int, PKPageEditViewBase*) { return 0; }

int PKRulerManipulator::MoveCentreToCursor(int, int, int, PKPageEditViewBase*) { return 0; }

void PKRulerManipulator::PlaceAt(const KxLength& x, const KxLength& y) {
  // Positions are kept in pixels of the page's high resolution.
  if (const PKPageInfo* info = GetOwnerPageInfo())
    if (info->GetHighResolution() > 0) SetBaseResolution(info->GetHighResolution());
  // A failure here frees the images and passes on before m_secondPoint is written, so the second
  // point keeps its old value.
  try {
    SetPositionLengths(x, y);
  } catch (...) {
    ReleaseImage();
    throw;
  }
  m_secondPoint = GetPosition();
}

}  // namespace PKTOOL
