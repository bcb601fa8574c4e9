// The program wires the page renderer at start-up, and the wand merges its
// reference layers through it; these tests wire the same renderer for the run.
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
