/*
 * Paints a level strip's background and its triangles, whose tips touch the top line exactly at
 * the marker's position.
 */
#include "PKWLevelMarkers.h"

#include "KxGdi.h"
#include "win32/user.h"

void pkwDrawLevelStrip(KxGdi* gdi, int width, int height) {
  gdi->RectFill(0, 0, width, height, GetSysColor(COLOR_BTNFACE));
  gdi->DrawLine(0, 0, width, 0, 1, 0x000000);
}

void pkwDrawLevelMarker(KxGdi* gdi, int x, uint32_t fill) {
  const POINT triangle[3] = {{x - 5, 6}, {x, 0}, {x + 5, 6}};
  gdi->PolygonFill(triangle, 3, 1, 0x000000, fill, 1);
}
