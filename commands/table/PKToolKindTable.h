// The tool-kind table, expanded from the tool-kind list (PKToolKindList.def): the
// option kinds (tool families), the tool kinds named kToolKind<name>, and one row per
// kind with its name, option kind, display name, palette icon, factory key and what it
// takes. Header only, below every library that names a tool kind: the shortcut table
// (commands), the page view (view) and the tools themselves (tools) read the same rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace PKTOOL {

class PKTool;

// Option kinds (tool families).
enum : int32_t {
  kOptionKindNone = 0, kOptionKindView = 1, kOptionKindSelect = 2, kOptionKindShape = 3, kOptionKindBrush = 4,
  kOptionKindCustombrush = 5, kOptionKindVectorSmooth = 6, kOptionKindVectorPush = 7, kOptionKindLineVolume = 8,
  kOptionKindFrameCut = 9, kOptionKindRulerCut = 10, kOptionKindJointLine = 11, kOptionKindSelectObject = 12,
  kOptionKindLayerMove = 13, kOptionKindGradation = 14, kOptionKindCrop = 15, kOptionKindImageSwap = 16,
  kOptionKindToneDivide = 17, kOptionKindGrayDivide = 18, kOptionKindTextGroupDivide = 19,
  kOptionKindDistribution = 20, kOptionKindImageSmooth = 21, kOptionKindCloseAreaFill = 22,
  kOptionKindReferenceDraw = 23, kOptionKindBuriedFill = 24, kOptionKindDust = 25, kOptionKindFill = 26,
  kOptionKindColorPick = 27, kOptionKindText = 28, kOptionKindSpeed = 29,
};

// Tool kinds, from the list.
enum : int32_t {
#define PK_TOOL(Name, Kind, ...) kToolKind##Name = Kind,
#include "PKToolKindList.def"
};

namespace pktool {

struct Key {
  int position = -1;  // in the factory tool keys (-1: no key)
  uint16_t code = 0;  // the virtual key
};

// A row's fields (PKToolKindList.def).
struct Fields {
  const char* name = nullptr;
  int32_t options = kOptionKindNone;
  uint32_t command = 0;
  uint32_t icon = 0;
  Key key;
  bool pen = false;
  bool folder = false;
  bool colour = false;
  PKTool* (*make)() = nullptr;
};

struct Row {
  int32_t kind;
  Fields fields;
};

inline constexpr Row kRows[] = {
#define PK_TOOL(Name, Kind, ...) {Kind, {__VA_ARGS__}},
#include "PKToolKindList.def"
};

// The row of a kind the table names; null for every other kind.
constexpr const Row* Find(int32_t kind) {
  for (const Row& row : kRows)
    if (row.kind == kind && row.fields.name) return &row;
  return nullptr;
}

constexpr std::size_t CountNamed() {
  std::size_t n = 0;
  for (const Row& row : kRows)
    if (row.fields.name) ++n;
  return n;
}

constexpr std::size_t CountKeys() {
  std::size_t n = 0;
  for (const Row& row : kRows)
    if (row.fields.key.position >= 0) ++n;
  return n;
}

// The rows with a factory key, in key order.
constexpr std::array<const Row*, CountKeys()> KeyRows() {
  std::array<const Row*, CountKeys()> out{};
  for (const Row& row : kRows)
    if (row.fields.key.position >= 0 && static_cast<std::size_t>(row.fields.key.position) < out.size())
      out[row.fields.key.position] = &row;
  return out;
}

constexpr bool KeysAreDense() {
  for (const Row* row : KeyRows())
    if (!row || !row->fields.name) return false;
  return true;
}
static_assert(KeysAreDense(), "factory key positions must run from 0 without gaps, each of a named kind");

}  // namespace pktool

}  // namespace PKTOOL
