// Texts and pictures of the page and story windows, from the view library's
// own resources.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxString;

namespace PKTOOL {

// 1 when the string exists; out is emptied otherwise.
int LoadViewString(KxString& out, uint32_t id);
// The picture as a new bitmap the caller deletes; null when there is none.
HBITMAP LoadViewBitmap(uint16_t id);
// The menu as a new menu the caller destroys; null when there is none.
HMENU LoadViewMenu(uint16_t id);
// The pointer, shared (never destroyed by the caller); null when there is none.
HCURSOR LoadViewCursor(uint16_t id);

}  // namespace PKTOOL
