#include "PKPaletteHost.h"

#include "PKToolPaletteProvider.h"

namespace PKTOOL {

// The tool palettes' library makes its palettes by these slot numbers.
static_assert(PKToolPaletteProvider::kToolOptionSlot == PKPaletteHost::kToolOption);
static_assert(PKToolPaletteProvider::kToolSlot == PKPaletteHost::kTool);
static_assert(PKToolPaletteProvider::kCustomToolSlot == PKPaletteHost::kCustomTool);
static_assert(PKToolPaletteProvider::kNavigatorSlot == PKPaletteHost::kNavigator);
static_assert(PKToolPaletteProvider::kColorSlot == PKPaletteHost::kColor);
static_assert(PKToolPaletteProvider::kHistorySlot == PKPaletteHost::kHistory);
static_assert(PKToolPaletteProvider::kToneSlot == PKPaletteHost::kTone);
static_assert(PKToolPaletteProvider::kPropertySlot == PKPaletteHost::kProperty);
static_assert(PKToolPaletteProvider::kPropertySlot + 1 == PKPaletteHost::kTransform);

PKPaletteHost::~PKPaletteHost() = default;

}  // namespace PKTOOL
