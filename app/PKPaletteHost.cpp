/*
 * Checks at compile time that two enumerations number the palette slots alike, so a slot number
 * can pass between them unconverted; renumbering one alone stops the build.
 */
#include "PKPaletteHost.h"

#include "PKToolPaletteProvider.h"

namespace PKTOOL {

// The tool palettes' library makes its palettes by these slot numbers.
static_assert(int(PKToolPaletteProvider::kToolOptionSlot) == int(PKPaletteHost::kToolOption));
static_assert(int(PKToolPaletteProvider::kToolSlot) == int(PKPaletteHost::kTool));
static_assert(int(PKToolPaletteProvider::kCustomToolSlot) == int(PKPaletteHost::kCustomTool));
static_assert(int(PKToolPaletteProvider::kNavigatorSlot) == int(PKPaletteHost::kNavigator));
static_assert(int(PKToolPaletteProvider::kColorSlot) == int(PKPaletteHost::kColor));
static_assert(int(PKToolPaletteProvider::kHistorySlot) == int(PKPaletteHost::kHistory));
static_assert(int(PKToolPaletteProvider::kToneSlot) == int(PKPaletteHost::kTone));
static_assert(int(PKToolPaletteProvider::kPropertySlot) == int(PKPaletteHost::kProperty));
// Transform is tied to the number after property: counting from 0, property is 10 and transform
// 11, the last before kSlotCount.
static_assert(int(PKToolPaletteProvider::kPropertySlot) + 1 == int(PKPaletteHost::kTransform));

PKPaletteHost::~PKPaletteHost() = default;

}  // namespace PKTOOL
