// Fixture of the page-file dialog tests: a fresh image pool, the test's fake of the page-file
// services installed for the test, and a scratch folder under the build tree (dir_).
#pragma once

#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KxVirtualMemory.h"
#include "PKPageFileServices.h"
#include "PKServices.h"
#include "PkScratchFolder.h"

namespace pagetest {

template <class Services>
class PageFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pktest::EnsurePool();
    ASSERT_FALSE(dir_.empty());
    wiring_ = std::make_unique<PKServicesScope>(
        pkServicesChanged([this](PKServices& s) { s.pageFileServices = &fake_; }));
  }
  void TearDown() override { wiring_.reset(); }

  Services fake_;
  std::unique_ptr<PKServicesScope> wiring_;
  pktest::ScratchFolder scratch_{"pagefiletest"};
  std::string dir_ = scratch_.Path();
};

}  // namespace pagetest
