// The shortcut table's view of the tool side, answered by the tool-kind
// table and the tool manager: kind names, whether a tool of a kind exists.
// Colour choices keep the base answer until the colour set answers them.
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

private:
  const PKToolManager* m_manager;  // not owned
};

}  // namespace PKTOOL
