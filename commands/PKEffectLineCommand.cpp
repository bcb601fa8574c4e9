/*
 * Builds the action palette texts of effect-line steps from string-table formats, filled with a
 * number, a number and its variation, or a text.
 */
#include "PKEffectLineCommand.h"

#include "PKCommandStrings.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kVariationFormat = 18300;  // "搅乱 : %0.1f"
}  // namespace

KxString pkEffectLineCommandText(uint32_t id) {
  KxString text;
  LoadCommandString(text, id);
  return text;
}

void pkDescribeEffectLineValue(KxString& out, uint32_t format, double value, int32_t varied, double variation) {
  out.Format(pkEffectLineCommandText(format).GetStr(), value);
  if (!varied) return;
  KxString extra, joined;
  extra.Format(pkEffectLineCommandText(kVariationFormat).GetStr(), variation);
  // Joined in a separate string because out's own text is an argument; a variation of 2.5 appends
  // " - 搅乱 : 2.5".
  joined.Format("%s - %s", out.GetStr(), extra.GetStr());
  out = joined;
}

void pkDescribeEffectLineText(KxString& out, uint32_t format, const KxString& value) {
  out.Format(pkEffectLineCommandText(format).GetStr(), value.GetStr());
}

}  // namespace PKTOOL
