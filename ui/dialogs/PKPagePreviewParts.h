// What the dialogs that show a page before it is opened or made have in
// common: the page's sizes as text and the page's picture in an owner-drawn
// item.
#pragma once

#include "KxString.h"
#include "win32/base.h"

class KxLength;
class KxVOffscreen;
struct DRAWITEMSTRUCT;

namespace PKTOOL {

class PKPageInfo;

// "%4.2f cm × %4.2f cm" of the two lengths, from the library's string 2902.
KxString pkPageSizeText(const KxLength& width, const KxLength& height);
// Draws the item off-screen and copies it at once, so the page does not
// flicker over the face colour: the face colour, then (with a page) the
// thumbnail in the page's preview rectangle under the page's outline, or the
// page drawn alone when there is no thumbnail.
void pkDrawPagePreviewItem(const DRAWITEMSTRUCT& item, const PKPageInfo* page, KxVOffscreen* thumbnail);

}  // namespace PKTOOL
