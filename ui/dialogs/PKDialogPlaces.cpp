/*
 * Turns child windows' screen rectangles into dialog client coordinates and lays panes out from
 * them. Both placing functions go through pkTakePlaceHolder, so a place holder is hidden before
 * its pane is shown.
 */
#include "PKDialogPlaces.h"

#include "win32/user.h"

namespace PKTOOL {

RECT pkRectInDialog(HWND dialog, HWND child) {
  // GetWindowRect answers screen coordinates; a null source window means the screen, and the count
  // of 2 maps both corners.
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT pkTakePlaceHolder(HWND dialog, int placeId) {
  HWND place = ::GetDlgItem(dialog, placeId);
  ::ShowWindow(place, SW_HIDE);
  return pkRectInDialog(dialog, place);
}

void pkPlaceOver(HWND dialog, HWND pane, int placeId) {
  const RECT r = pkTakePlaceHolder(dialog, placeId);
  ::MoveWindow(pane, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  ::ShowWindow(pane, SW_SHOW);
}

void pkPlaceInputAndPreview(HWND dialog, HWND input, int inputPlaceId, HWND preview, int previewPlaceId) {
  const RECT inputPlace = pkTakePlaceHolder(dialog, inputPlaceId);
  // Called only to hide the holder; the preview's rectangle is worked out from the panel instead.
  pkTakePlaceHolder(dialog, previewPlaceId);
  RECT own{};
  ::GetWindowRect(input, &own);
  const int w = own.right - own.left, h = own.bottom - own.top;
  ::MoveWindow(input, inputPlace.left, inputPlace.top, w, h, TRUE);
  ::ShowWindow(input, SW_SHOW);
  RECT client{};
  ::GetClientRect(dialog, &client);
  // A panel at x 10 and 200 wide puts the preview at 222; in a client 500 wide it is then 500 - 12
  // - 222 = 266 wide.
  const int left = inputPlace.left + w + 12;
  ::MoveWindow(preview, left, inputPlace.top, client.right - 12 - left, h, TRUE);
  ::ShowWindow(preview, SW_SHOW);
}

}  // namespace PKTOOL
