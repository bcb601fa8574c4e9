// Fixture of the page-file dialog tests: a fresh image pool, the test's fake of the page-file
// services installed for the test, and a scratch folder under the build tree (dir_).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "KxVirtualMemory.h"
#include "PKPageFileServices.h"
#include "PkScratchFolder.h"

namespace pagetest {

template <class Services>
class PageFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    kxCreateVirtualMemoryInFolder(1, 20, nullptr);
    ASSERT_FALSE(dir_.empty());
    PKTOOL::pkSetPageFileServices(&fake_);
  }
  void TearDown() override { PKTOOL::pkSetPageFileServices(nullptr); }

  Services fake_;
  pktest::ScratchFolder scratch_{"pagefiletest"};
  std::string dir_ = scratch_.Path();
};

}  // namespace pagetest
