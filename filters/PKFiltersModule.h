// The filters library's own resources: its module handle, its strings and its dialog
// templates (each parsed once and kept for the process).
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxString;
struct PkDialogTemplate;

HMODULE pkFiltersModule();
const PkDialogTemplate* LoadFiltersTemplate(uint32_t id);
// out := the string; empty (and 0) when the library has none of that number.
int LoadFiltersString(KxString& out, uint32_t id);
