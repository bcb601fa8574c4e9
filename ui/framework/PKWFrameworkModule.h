// The framework library's own module, which holds its compiled-in resources
// (dialog templates, pictures, pointers and texts of its own controls).
#pragma once

#include "KxString.h"
#include "win32/base.h"

HMODULE pkFrameworkModule();
// Loads one of the framework's own texts; empty when it is missing.
KxString pkFrameworkString(UINT id);
