// The tone user interface's own resources: its string table, dialog templates
// and bitmaps (the tone-folder icons), each template parsed once and kept.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxString;
struct PkDialogTemplate;

namespace PKTOOL {

// Bitmap numbers of the 19 tone-folder icons (30 x 30, mask colour 0xFF00FF).
constexpr uint32_t kToneFolderIconFirst = 11100;
constexpr int kToneFolderIconCount = 19;

HMODULE pkToneUIModule();
// 1 when the string exists; out is emptied otherwise.
int LoadToneUIString(KxString& out, uint32_t id);
const PkDialogTemplate* LoadToneUITemplate(uint32_t id);
// A new bitmap (the caller's), or null.
HBITMAP LoadToneUIBitmap(uint32_t id);

}  // namespace PKTOOL
