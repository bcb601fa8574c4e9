// The module that holds the framework's own resources (the pictures, pointers
// and texts of its controls).
#pragma once

#include "win32/base.h"

HMODULE pkwFrameworkModule();
