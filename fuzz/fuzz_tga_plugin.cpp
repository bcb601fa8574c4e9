// TGA files read through the program's TGA plug-in (FuzzPlugInImport.h).
#include "FuzzPlugInImport.h"

PK_FUZZ_PLUGIN_IMPORT("tga")
