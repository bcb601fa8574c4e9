// Page documents draw their raster layers through the page renderer (thumbnails,
// composites, previews); the document tests run with the real one wired, so what they
// save and compare holds the layers' real pixels.
#include "PkWiredRenderer.h"

[[maybe_unused]] static ::testing::Environment* const kWiredRenderer =
    ::testing::AddGlobalTestEnvironment(new PkWiredRendererEnvironment);
