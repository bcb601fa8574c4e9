// Weak stand-ins for the page-view operations the page window calls that are
// still being written in their own source files (binding and notifications,
// display flags, special rulers and snapping, partial painting). A strong
// definition in the library replaces each one at link time; until then they
// keep the view's own flags, so a page window can be built and driven in
// tests. This file goes once every operation below has its own definition.
#include "KxGdi.h"
#include "PKPageView.h"

#define PK_PENDING __attribute__((weak))

namespace PKTOOL {

PK_PENDING void PKPageView::AttachParent(PKPageViewParent* p) { parent = p; }
PK_PENDING void PKPageView::OnActivate(int) {}
PK_PENDING void PKPageView::UpdateSelectionTimer() {}
PK_PENDING int PKPageView::PaintPage(KxGdi*, const KxRect*) { return 1; }
PK_PENDING void PKPageView::SetShowGridArea(int flag) { showGridArea = flag ? 1 : 0; }
PK_PENDING void PKPageView::SetShowTextArea(int flag) { showTextArea = flag ? 1 : 0; }
PK_PENDING void PKPageView::SetShowWorkInfo(int flag) { showWorkInfo = flag ? 1 : 0; }
PK_PENDING void PKPageView::SetShowPageSerial(int flag) { showPageSerial = flag ? 1 : 0; }
PK_PENDING void PKPageView::SetShowPageNumber(int flag) { showPageNumber = flag ? 1 : 0; }
PK_PENDING void PKPageView::SetShowRulerManipulator(int flag) { showRulerManipulator = flag ? 1 : 0; }
PK_PENDING void PKPageView::SelectVanishRuler(int select, int) { vanishRulerActive = select ? 1 : 0; }
PK_PENDING void PKPageView::SelectConcentrateRuler(int select, int) { concentrateRulerActive = select ? 1 : 0; }
PK_PENDING void PKPageView::SelectParallelRuler(int select, int) { parallelRulerActive = select ? 1 : 0; }
PK_PENDING void PKPageView::SetSnapToRuler(int flag) { snapToRuler = flag ? 1 : 0; }
PK_PENDING void PKPageView::SetSnapToGuides(int flag) { snapToGuides = flag ? 1 : 0; }
PK_PENDING void PKPageView::SetSnapToGrid(int flag) { snapToGrid = flag ? 1 : 0; }

}  // namespace PKTOOL
