// The program wires the page renderer at start-up, and page documents draw their
// raster layers through it (thumbnails, composites, previews). The document
// tests wire the same renderer for the whole run, so what they save and compare
// holds the layers' real pixels; tests that need a fake put theirs over it for
// their own lifetime.
#include <gtest/gtest.h>

#include <memory>

#include "PKRasterDrawEntry.h"
#include "PKServices.h"

namespace {

class WiredRendererEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    m_scope = std::make_unique<PKServicesScope>(
        pkServicesChanged([this](PKServices& s) { s.layerRenderer = &m_renderer; }));
  }
  void TearDown() override { m_scope.reset(); }

private:
  PKTOOL::PKRasterDrawEntry m_renderer;
  std::unique_ptr<PKServicesScope> m_scope;
};

[[maybe_unused]] ::testing::Environment* const kWiredRenderer =
    ::testing::AddGlobalTestEnvironment(new WiredRendererEnvironment);

}  // namespace
