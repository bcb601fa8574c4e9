// The shortcut table's view of the tool side, answered by the tool-kind
// table and the tool manager: kind names, whether a tool of a kind exists;
// and by the application's colour set, through the tools' application host,
// whether a colour choice can be made now (so that the colour keys cycle
// through the colours the tool and the layer allow).
#pragma once

#include "PKToolKindHost.h"

namespace PKTOOL {

class PKToolManager;

class PKToolKindService : public PKToolKindHost {
public:
  explicit PKToolKindService(const PKToolManager* manager) : m_manager(manager) {}
  int GetToolKindName(char* out, int32_t kind) const override;
  int32_t FindToolKindByName(const char* name) const override;
  bool IsToolAvailable(int32_t kind) const override;
  bool IsColorEnabled(int32_t colorKind) const override;

private:
  const PKToolManager* m_manager;  // not owned
};

}  // namespace PKTOOL
