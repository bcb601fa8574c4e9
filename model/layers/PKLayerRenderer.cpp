#include "PKLayerRenderer.h"

namespace PKTOOL {

namespace {
PKLayerRenderer* g_render = nullptr;
}

PKLayerRenderer::~PKLayerRenderer() = default;
PKLayerRenderer* PKLayerRenderer::Get() { return g_render; }
void PKLayerRenderer::Set(PKLayerRenderer* render) { g_render = render; }

}  // namespace PKTOOL
