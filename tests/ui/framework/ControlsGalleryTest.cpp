// The whole gallery in one picture, build/controls_gallery.png: every common
// control of the platform layer and every control of the framework in its main
// states, for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "GalleryPanels.h"
#include "PkCommonControlsGallery.h"

namespace {

TEST(ControlsGallery, OnePictureOfEveryControl) {
  PkGalleryShot shot;
  pkCommonControlsGallery(shot);
  FrameworkControlsGallery(shot);
  BarsGallery(shot);
  ColourControlsGallery(shot);
  EXPECT_EQ(shot.Count(), 7);
  EXPECT_TRUE(shot.Save(std::string(PK_BINARY_DIR) + "/controls_gallery.png"));
}

}  // namespace
