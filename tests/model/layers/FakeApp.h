// An application object whose default properties a test sets per kind.
#pragma once

#include <map>

#include "PKAppHost.h"
#include "PKServices.h"

namespace layertest {

// Enters itself in the services as the application when constructed, then answers layer defaults
// and module lookups from two public maps that a test fills, keyed by kind.
class FakeApp : public PKTOOL::PKAppHost {
public:
  FakeApp() : m_wiring(pkServicesChanged([this](PKServices& s) { s.app = this; })) {}
  void CopyLayerKindSettings(PKTOOL::PKLayerProperties& out, int uiKind) const override {
    // A kind without an entry gets the base class's defaults.
    auto it = defaults.find(uiKind);
    if (it != defaults.end())
      out = it->second;
    else
      PKTOOL::PKAppHost::CopyLayerKindSettings(out, uiKind);
  }
  PKTOOL::PKLPIModule* FindPlugInModule(int32_t kindWord) const override {
    auto it = modules.find(kindWord);
    return it == modules.end() ? nullptr : it->second;
  }
  uint32_t GetDefaultRulerColor() const override { return 0x00123456; }
  std::map<int, PKTOOL::PKLayerProperties> defaults;
  std::map<int32_t, PKTOOL::PKLPIModule*> modules;

private:
  // Declared last, so it is destroyed before the two maps.
  PKServicesScope m_wiring;
};

}  // namespace layertest
