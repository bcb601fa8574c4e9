// Saving a tone draws its icon, and the layer tests draw tones: every test of
// this executable may need the process-wide image pool, whatever order the
// tests run in.
#include <gtest/gtest.h>

#include "PkImagePool.h"

namespace {

class PoolEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { pktest::EnsurePool(); }
};
const auto* const kPool = ::testing::AddGlobalTestEnvironment(new PoolEnvironment);

}  // namespace
