// Pages made in these tests keep their history in the program's undo
// manager, as they do in the program. Added to a test executable by pk_test's
// UNDO_WIRING.
#include <gtest/gtest.h>

#include "PKDoMng.h"
#include "PKServices.h"

namespace {

class UndoWiring : public ::testing::Environment {
public:
  void SetUp() override {
    pkInstallServices(pkServicesChanged([this](PKServices& s) { s.undoManagers = &m_factory; }));
  }

private:
  PKTOOL::PKDoMngFactory m_factory;
};

const auto* const g_wiring = ::testing::AddGlobalTestEnvironment(new UndoWiring);

}  // namespace
