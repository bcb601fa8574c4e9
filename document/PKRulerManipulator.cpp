#include "PKRulerManipulator.h"

namespace PKTOOL {

int PKRulerManipulator::RotateStep(int, int, int, PKPageEditViewBase*) { return 0; }

int PKRulerManipulator::ResizeStep(int, int, int, PKPageEditViewBase*) { return 0; }

int PKRulerManipulator::MoveStep(int, PKPageEditViewBase*) { return 0; }

int PKRulerManipulator::MoveCentreToCursor(int, int, int, PKPageEditViewBase*) { return 0; }

}  // namespace PKTOOL
