// A test of commands that record into and play from an action palette: the
// palette over a scratch folder with one set holding an empty action "steps"
// selected for recording, the test's command host wired to it, alerts
// logged, and every command registered.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "CommandTestSupport.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "PKAction.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCommandAdministration.h"
#include "PkScratchFolder.h"

namespace cmdtest {

template <class Host = TestHost>
class ActionStepsTest : public ::testing::Test {
protected:
  void SetUp() override {
    palette = std::make_unique<PKActionPalette>(new PKActionSetManager(KxFilePath(actions.Path().c_str())));
    host.palette = palette.get();
    palette->GetManager()->Rescan(nullptr);
    ASSERT_TRUE(palette->GetManager()->New(KxString("set"), 0));
    set = palette->GetManager()->GetCurrentSet();
    auto* action = new PKAction();
    action->name = "steps";
    set->AddAction(action);
    palette->Select(0, -1);
    ASSERT_EQ(admin.RegisterAll(), 1);
  }
  void TearDown() override {
    palette->SetRecording(0);
    host.palette = nullptr;
  }

  pktest::ScratchFolder actions{"stepactions"};
  Host host;
  AlertLog alerts;
  std::unique_ptr<PKActionPalette> palette;
  PKActionSet* set = nullptr;
  PKCommandAdministration admin;
};

}  // namespace cmdtest
