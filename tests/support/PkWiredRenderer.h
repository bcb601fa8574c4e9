// A test environment that wires the program's page renderer into the services for the
// whole run, as the program does at start-up: layers drawn through it hold their real
// pixels. A test that needs a fake puts its own over it for its lifetime.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "PKRasterDrawEntry.h"
#include "PKServices.h"

class PkWiredRendererEnvironment : public ::testing::Environment {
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
