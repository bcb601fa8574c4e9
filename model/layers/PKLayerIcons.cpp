#include "PKLayerIcons.h"

namespace PKTOOL {

namespace {

// By index: raster (sketch, 8-bit, other), tone (1-bit, other), text, packed
// group, panel group, balloon with text, selection, ruler, the three
// perspective rulers, frame lines, guides, grid, crop marks, template, vector,
// mask, reverse, colour, folder (open, closed), text folder (open, closed),
// type 5 in the common mapping, 3D ruler, the six newer raster kinds (sketch
// then finished, each at other, 2 and 8 bits), balloon without text.
constexpr uint32_t kPictures[kLayerIconCount] = {
    431, 536, 733, 437, 713, 435, 428, 425, 664, 433, 432, 667, 668, 669, 426, 429, 427, 436,
    434, 614, 615, 847, 839, 848, 849, 850, 851, 431, 1070, 987, 988, 989, 990, 991, 992, 1075,
};

}  // namespace

uint32_t GetLayerIconPictureId(unsigned index) { return index < kLayerIconCount ? kPictures[index] : 0; }

}  // namespace PKTOOL
