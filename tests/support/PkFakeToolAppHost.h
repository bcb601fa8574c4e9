// The application host of the tools and the tool palettes for their tests:
// installed as the registry's toolApp entry while it lives, it answers from its
// public fields (a test sets what it needs before the code under test asks),
// keeps the shortcut table it is handed, and counts what the code asked of it.
#pragma once

#include <cstdint>
#include <map>

#include "KxFilePath.h"
#include "PKAccelerator.h"
#include "PKServices.h"
#include "PKToolAppHost.h"

namespace pktest {

class FakeToolAppHost : public PKTOOL::PKToolAppHost {
public:
  FakeToolAppHost() : m_scope(pkServicesChanged([this](PKServices& s) { s.toolApp = this; })) {}

  double rulerGaps[2] = {3.0, 5.0};  // horizontal, vertical
  uint32_t transparencyColor = 0x00ffffff;
  int toolResetStart = 0;
  int colorSetResetStart = 0, graySetResetStart = 0;
  std::map<int, KxFilePath> dataFolders;  // by kind
  KxFilePath userDataFolder;
  HMODULE menuModule = nullptr;
  PKTOOL::PKAccelerator* shortcuts = nullptr;  // the application's table; not owned
  int shortcutApplies = 0;
  int colorChoiceSelected = 0;  // the last colour choice selected

  double GetRulerCutGap(int vertical) const override { return rulerGaps[vertical ? 1 : 0]; }
  uint32_t GetPageTransparencyColor() const override { return transparencyColor; }
  int IsToolResetStart() const override { return toolResetStart; }
  int IsColorSetResetStart() const override { return colorSetResetStart; }
  int IsGraySetResetStart() const override { return graySetResetStart; }
  void GetDataFolderPath(KxFilePath& out, int kind) const override {
    const auto found = dataFolders.find(kind);
    if (found != dataFolders.end()) out = found->second;
  }
  void GetUserDataFolder(KxFilePath& out) const override { out = userDataFolder; }
  void SelectColorChoice(int colorKind) override { colorChoiceSelected = colorKind; }
  PKTOOL::PKAccelerator* GetShortcutTable() override { return shortcuts; }
  void ApplyShortcutTable(const PKTOOL::PKAccelerator& table) override {
    ++shortcutApplies;
    if (shortcuts) shortcuts->CopyFrom(table);
  }
  HMODULE GetMenuModule() const override { return menuModule; }

private:
  PKServicesScope m_scope;
};

}  // namespace pktest
