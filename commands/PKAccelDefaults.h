// The factory contents of the shortcut table: the command shortcuts, from the
// key column of the command table (the last eleven are the later single-key
// operations that older shortcut files lack), and the tool keys with the
// names the shortcut file stores their kinds by, from the key column of the
// tool-kind list (PKToolKindList.def).
#pragma once

#include <array>
#include <cstdint>

#include "PKCommandTable.h"
#include "PKToolKindTable.h"

namespace PKTOOL {

struct PKDefaultShortcut {
  int32_t commandId;
  uint16_t keyCode;
  int16_t flags;
};

struct PKDefaultToolKey {
  int32_t toolKind;
  const char* name;
  uint16_t keyCode;
};

constexpr int kDefaultShortcutCount = static_cast<int>(pkcmd::CountShortcuts());
constexpr int kOtherDefaultCount = 11;  // the tail of the shortcut list
constexpr int kDefaultToolKeyCount = static_cast<int>(pktool::CountKeys());

extern const PKDefaultShortcut* const kDefaultShortcuts;  // kDefaultShortcutCount entries
extern const std::array<PKDefaultToolKey, kDefaultToolKeyCount> kDefaultToolKeys;

}  // namespace PKTOOL
