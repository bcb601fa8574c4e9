// Every common control in its main states on one window, written to
// build/controls_gallery_common.png for a person to look at; the builder also
// checks a few pixels so a control that stops painting is noticed. The whole
// gallery, with the framework's controls, is build/controls_gallery.png.
#include <gtest/gtest.h>

#include <string>

#include "PkCommonControlsGallery.h"

namespace {

TEST(ControlsGallery, EveryControlInItsMainStates) {
  PkGalleryShot shot;
  pkCommonControlsGallery(shot);
  EXPECT_EQ(shot.Count(), 3);
  EXPECT_TRUE(shot.Save(std::string(PK_BINARY_DIR) + "/controls_gallery_common.png"));
}

}  // namespace
