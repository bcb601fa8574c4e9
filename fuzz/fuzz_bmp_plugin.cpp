// BMP files read through the program's BMP plug-in (FuzzPlugInImport.h).
#include "FuzzPlugInImport.h"

PK_FUZZ_PLUGIN_IMPORT("bmp")
