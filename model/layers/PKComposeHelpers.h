// Pieces shared by the compositions into a raster layer and the layer copies:
// the area a list of layers covers, the move of the receiving layer to the
// composed origin, temporary images and the layer model's progress texts.
#pragma once

#include <cstdint>
#include <memory>

#include "KxPoint.h"
#include "KxRect.h"
#include "KxString.h"
#include "PKDrawRequest.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageInfo;

// Deletes a temporary image on every path.
struct PKImageDeleter {
  void operator()(KxVOffscreen* image) const;
};
using PKImagePtr = std::unique_ptr<KxVOffscreen, PKImageDeleter>;

// A new image of the depth in the process's pool (throws when there is none).
PKImagePtr PKCreateWorkImage(int depth, int width, int height, double resolution, uint32_t clearColor);

// How layer positions (base-resolution pixels) are brought to the target
// resolution and which layers count.
enum class PKAreaRule {
  kOwnBase,   // position x T / the layer's own base resolution
  kPageHigh,  // position x T / the page's high resolution
  kDithered,  // as kPageHigh; attached rulers skipped; layers without blocks by their content
};

// The page at the resolution (pixels) united with what every layer covers;
// scaling truncates toward zero. A null page starts from an empty rectangle.
KxRect PKComposedArea(const PKPageInfo* page, PKLayer* const* layers, int count, double resolution,
                      PKAreaRule rule);

// Moves a composed layer to its origin (base-resolution pixels): a group layer
// is moved there with its members, any other layer is moved by the origin.
void PKMoveToComposedOrigin(PKLayer& layer, KxPoint origin);

// The draw request of one block of a composition: the block (target pixels),
// the origin (base-resolution pixels) and the overwrite flag 1.
PKDrawRequest PKBlockRequest(const RECT& block, KxPoint origin);

// p x numerator / denominator, each coordinate truncated; (0, 0) for a
// denominator that is not positive.
KxPoint PKScalePoint(KxPoint p, double numerator, double denominator);

// Throws KXERR_INVALID_PARAMETER for a negative count, a missing list, a
// resolution that is not positive, or a list that holds the receiving layer
// (its image is replaced while the list is drawn).
void PKCheckComposeArguments(const PKLayer* receiver, PKLayer* const* layers, int count, double resolution);

// A failed composition leaves the layer without image.
void PKDropImage(PKLayer& layer);

// Text of the layer model's string table (empty when missing).
KxString PKLayerText(uint32_t id);

}  // namespace PKTOOL
