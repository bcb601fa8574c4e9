/*
 * Supplies the default keys: command shortcuts copied from the command table, and a written-out
 * list of tool keys in which several tools may share one code, as selectRect and selectEllipse
 * share 77. The exported shortcut pointer refers to a static array, so it stays valid for the
 * whole run.
 */
#include "PKAccelDefaults.h"

#include <array>

#include "PKCommandTable.h"

namespace PKTOOL {

namespace {

// Row i becomes entry i, keeping the table's order. The loop is bounded by kDefaultShortcutCount
// and not by the rows, so there must be at least that many of them.
constexpr std::array<PKDefaultShortcut, kDefaultShortcutCount> MakeDefaultShortcuts() {
  std::array<PKDefaultShortcut, kDefaultShortcutCount> out{};
  const auto rows = pkcmd::ShortcutRows();
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = {rows[i]->id, rows[i]->key.code, rows[i]->key.flags};
  return out;
}

// Evaluated at compile time, so the list is complete before any run-time initialisation could read
// it.
constexpr std::array<PKDefaultShortcut, kDefaultShortcutCount> kShortcutList = MakeDefaultShortcuts();

}  // namespace

// The shortcut column of the command table, in its list order.
const PKDefaultShortcut* const kDefaultShortcuts = kShortcutList.data();

// The characters ';' '@' and ':' are single keys of a Japanese keyboard.
const PKDefaultToolKey kDefaultToolKeys[kDefaultToolKeyCount] = {
    {1, "hand", 72},
    {2, "zoom", 47},
    {3, "rotate", 82},
    {4, "selectRect", 77},
    {5, "selectEllipse", 77},
    {6, "selectPolyline", 76},
    {7, "selectLasso", 76},
    {8, "selectMagicwand", 87},
    {24, "layermove", 75},
    {31, "selectObject", 79},
    {37, "selectLayer", 68},
    {9, "shapeLine", 85},
    {11, "shapeCurve", 85},
    {10, "shapePolyline", 85},
    {12, "shapeRect", 85},
    {13, "shapeEllipse", 85},
    {14, "shapePolygon", 85},
    {15, "pen", 80},
    {16, "pencil", 80},
    {17, "magic", 80},
    {18, "eraser", 69},
    {25, "fill", 71},
    {19, "airbrush", 66},
    {20, "custombrush", 66},
    {27, "framecut", 70},
    {28, "rulercut", 70},
    {29, "text", 84},
    {30, "jointline", 74},
    {36, "colorpick", 73},
    {26, "gradation", 71},
    {40, "imagesmooth", 59},
    {44, "dust", 59},
    {45, "speed", 59},
    {21, "lineVolume", 64},
    {22, "linePush", 64},
    {23, "lineSmooth", 58},
    {47, "colorMain", 52},
    {48, "colorSub", 53},
    {49, "colorTrans", 54},
    {50, "colorTone", 55},
};

}  // namespace PKTOOL
