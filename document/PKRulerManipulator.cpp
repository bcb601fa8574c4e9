#include "PKRulerManipulator.h"

namespace PKTOOL {

int PKRulerManipulator::RotateStep(int, int, int, PKPageEditView*) { return 0; }

int PKRulerManipulator::ResizeStep(int, int, int, PKPageEditView*) { return 0; }

int PKRulerManipulator::MoveStep(int, PKPageEditView*) { return 0; }

}  // namespace PKTOOL
