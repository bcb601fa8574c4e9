#include "PKBitmapControl.h"

namespace PKTOOL {

PKBitmapControl::~PKBitmapControl() = default;

void PKBitmapControl::DrawOverlay(PKBitmap*, PKPageViewBase*, void*) {}

int PKBitmapControl::PointerDown(int, int, uint32_t) { return 0; }

int PKBitmapControl::PointerDrag(int, int, HWND) { return 0; }

int PKBitmapControl::PointerUp(int, int, uint32_t) { return 0; }

int PKBitmapControl::PointerHover(int, int, int*, HWND) { return 0; }

}  // namespace PKTOOL
