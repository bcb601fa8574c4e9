#include "PKAccelDefaults.h"

#include <array>

#include "PKCommandTable.h"

namespace PKTOOL {

namespace {

constexpr std::array<PKDefaultShortcut, kDefaultShortcutCount> MakeDefaultShortcuts() {
  std::array<PKDefaultShortcut, kDefaultShortcutCount> out{};
  const auto rows = pkcmd::ShortcutRows();
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = {rows[i]->id, rows[i]->key.code, rows[i]->key.flags};
  return out;
}

constexpr std::array<PKDefaultShortcut, kDefaultShortcutCount> kShortcutList = MakeDefaultShortcuts();

}  // namespace

// The shortcut column of the command table, in its list order.
const PKDefaultShortcut* const kDefaultShortcuts = kShortcutList.data();

namespace {

constexpr std::array<PKDefaultToolKey, kDefaultToolKeyCount> MakeDefaultToolKeys() {
  std::array<PKDefaultToolKey, kDefaultToolKeyCount> out{};
  const auto rows = pktool::KeyRows();
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = {rows[i]->kind, rows[i]->fields.name, rows[i]->fields.key.code};
  return out;
}

}  // namespace

// The key column of the tool-kind list, in its key order.
constexpr std::array<PKDefaultToolKey, kDefaultToolKeyCount> kDefaultToolKeys = MakeDefaultToolKeys();

}  // namespace PKTOOL
