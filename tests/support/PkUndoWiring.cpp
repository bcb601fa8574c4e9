// Pages made in these tests keep their history in the program's undo
// manager (balloon edits too), as they do in the program. Added to a test executable by pk_test's
// UNDO_WIRING.
#include <gtest/gtest.h>

#include "PKDoMng.h"
#include "PKPageBalloonHost.h"
#include "PKServices.h"

namespace {

class UndoWiring : public ::testing::Environment {
public:
  void SetUp() override {
    pkInstallServices(pkServicesChanged([this](PKServices& s) {
      s.undoManagers = &m_factory;
      // A balloon's edits are undo steps of its page.
      PKTOOL::pkWirePageBalloonHost(s);
    }));
  }

private:
  PKTOOL::PKDoMngFactory m_factory;
};

const auto* const g_wiring = ::testing::AddGlobalTestEnvironment(new UndoWiring);

}  // namespace
