// The 3D layer library's own resources (dialog templates, the object tree's
// pictures) and the alert of the program's strings its pages show.
#pragma once

#include <cstdint>

#include "win32/base.h"

struct PkDialogTemplate;

namespace PKTOOL {

HMODULE pk3DLayersModule();
// The template of that number, parsed once and kept; null when the library has none.
const PkDialogTemplate* Load3DLayersTemplate(uint32_t id);
// An alert of the program with the string's number as its id (no inserts, OK
// button, error icon), owned by the main window.
void Show3DAlert(uint32_t id);
// The same with one insert text (the alert id says how many it takes).
void Show3DAlert(uint32_t id, const char* text);

}  // namespace PKTOOL
