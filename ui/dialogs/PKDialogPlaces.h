// Where a dialog's panes go: a dialog template marks each pane's place with a
// hidden-at-run-time place holder, and panes created in code are laid over it
// or beside it. Rectangles are in the dialog's client coordinates.
#pragma once

#include "win32/base.h"

namespace PKTOOL {

// The child's window rectangle in the dialog's client coordinates.
RECT pkRectInDialog(HWND dialog, HWND child);
// Hides the place holder of that id and answers its rectangle.
RECT pkTakePlaceHolder(HWND dialog, int placeId);
// Hides the place holder and shows the pane over all of it.
void pkPlaceOver(HWND dialog, HWND pane, int placeId);
// The page-setting panel keeps its own size at its place's top-left corner;
// the preview runs from 12 pixels right of the panel to 12 pixels from the
// client's right edge, as tall as the panel. Both place holders are hidden.
void pkPlaceInputAndPreview(HWND dialog, HWND input, int inputPlaceId, HWND preview, int previewPlaceId);

}  // namespace PKTOOL
