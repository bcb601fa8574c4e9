// A test that runs commands on one shown page: the raster renderer and the
// test's own dialog host installed, the command administration registered,
// alerts logged, and each command run as the topmost page window's. Dialogs
// is the test's PKCommandDialogHost; ScriptedDialog gives one that answers
// from a script.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "PKCommandAdministration.h"
#include "PKCommandContext.h"
#include "PKRasterDrawEntry.h"
#include "PKUndoManager.h"
#include "win32/codepage.h"
#include "win32/user.h"

namespace cmdtest {

// One dialog's script: what each opening showed, and the answer: IDOK moves
// the scripted result into the dialog's values, anything else is returned
// with the values untouched.
template <class Values>
class ScriptedDialog {
public:
  template <class Take>
  int Answer(Values& values, Take take) {
    opened.push_back(values);
    if (answer != IDOK) return answer;
    take(values, result);
    return IDOK;
  }

  std::vector<Values> opened;
  Values result;
  int answer = IDOK;
};

template <class Dialogs>
class CommandRunTest : public ::testing::Test {
protected:
  CommandRunTest()
      : m_scope(pkServicesChanged([this](PKServices& s) {
          s.layerRenderer = &renderer;
          s.commandDialogs = &dialogs;
        })) {}
  void SetUp() override {
    page.Show();
    ASSERT_EQ(admin.RegisterAll(), 1);
  }
  int Run(int number) {
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return admin.Execute(&context, number);
  }
  int Steps() { return page.doc->GetUndoManager()->GetUndoCount(); }
  std::string LastAlert() const { return alerts.shown.empty() ? "" : pkAnsiToUtf8(alerts.shown.back().text.c_str()); }

  PKRasterDrawEntry renderer;
  Dialogs dialogs;
  TestHost host;
  AlertLog alerts;
  PKServicesScope m_scope;
  CommandPage page;
  PKCommandAdministration admin;
};

}  // namespace cmdtest
