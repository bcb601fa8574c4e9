// Story pages exported by the output tests are real pages whose raster layers draw
// through the page renderer, wired for the whole run as the program does at start-up.
#include "PkWiredRenderer.h"

[[maybe_unused]] static ::testing::Environment* const kWiredRenderer =
    ::testing::AddGlobalTestEnvironment(new PkWiredRendererEnvironment);
