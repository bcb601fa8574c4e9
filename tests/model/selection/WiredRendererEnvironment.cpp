// The wand merges its reference layers through the page renderer; these tests run with
// the real one wired.
#include "PkWiredRenderer.h"

[[maybe_unused]] static ::testing::Environment* const kWiredRenderer =
    ::testing::AddGlobalTestEnvironment(new PkWiredRendererEnvironment);
