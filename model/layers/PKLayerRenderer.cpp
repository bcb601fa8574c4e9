/*
 * Holds the out-of-line destructor of the otherwise header-only renderer interface.
 */
#include "PKLayerRenderer.h"

namespace PKTOOL {

PKLayerRenderer::~PKLayerRenderer() = default;

}  // namespace PKTOOL
