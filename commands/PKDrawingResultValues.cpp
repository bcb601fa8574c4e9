/*
 * Turns the result values into numbered text lines and copies them to and from the new-layer
 * dialog. Lines decides which lines exist and in what order, as a list of ids; CountLines returns
 * the length of that list, and DescribeLine builds it again to find the id behind a line number.
 * The two therefore agree as long as the values and vectorOnly are the same in both calls.
 */
#include "PKDrawingResultValues.h"

#include "PKCommandStrings.h"
#include "PKLayerKindTable.h"

namespace PKTOOL {

namespace {

// Pseudo ids of the lines built from several strings.
constexpr uint32_t kNameLine = 1;
// The pseudo ids share one list and one switch with real string ids, so none may equal an id that
// Lines adds.
constexpr uint32_t kKindLine = 2;
constexpr uint32_t kColourLine = 3;
constexpr uint32_t kOutputLine = 4;
constexpr uint32_t kMethodLine = 5;
constexpr uint32_t kWhiteLine = 6;

}  // namespace

int PKDrawingResultValues::Lines(uint32_t* ids, int capacity, int vectorOnly) const {
  int n = 0;
  auto add = [&](uint32_t id) {
    // Counts on past the capacity without writing. The longest list has nine ids (8-bit raster
    // result, method 1, source kept), which fits the callers' arrays of 16.
    if (n < capacity) ids[n] = id;
    ++n;
  };
  if (kind == kUiKindRasterV3) {
    add(18056);
    add(kNameLine);
    add(kKindLine);
    add(18095);
    add(kColourLine);
    add(kOutputLine);
    if (bitDepth == 8) {
      add(kMethodLine);
      if (method == 1) add(18111);
    }
  } else {
    add(kNameLine);
    add(kKindLine);
    if (!vectorOnly || kind == kUiKindVector) {
      add(18216);
      add(18217);
      add(kWhiteLine);
    }
  }
  if (keepSource) add(18125);
  return n;
}

int PKDrawingResultValues::CountLines(uint32_t nameId, int vectorOnly) const {
  uint32_t ids[16];
  return Lines(ids, 16, vectorOnly);
}

void PKDrawingResultValues::DescribeLine(KxString& out, int line, uint32_t nameId, int vectorOnly) const {
  uint32_t ids[16];
  const int n = Lines(ids, 16, vectorOnly);
  out.Empty();
  // A line number out of range leaves the text empty.
  if (line < 0 || line >= n) return;
  KxString format;
  KxString value;
  auto number = [&](uint32_t id, int v) {
    LoadCommandString(format, id);
    out.Format(format.GetStr(), v);
  };
  switch (ids[line]) {
    case 18056: return number(18056, baseResolution);
    case 18095: return number(18095, resolution);
    case 18111: return number(18111, threshold);
    case 18217: return number(18217, samplingLevel);
    case kNameLine: return FormatCommandString(out, kind == kUiKindRasterV3 ? nameId : 18119, name.GetStr());
    case kKindLine:
      GetUiKindName(value, static_cast<int>(kind));
      return FormatCommandString(out, 18100, value.GetStr());
    case kColourLine:
      LoadCommandString(value, bitDepth == 2 ? 18103 : bitDepth == 8 ? 18104 : 18102);
      return FormatCommandString(out, 18096, value.GetStr());
    case kOutputLine:
      LoadCommandString(value, sketch ? 18105 : 18106);
      return FormatCommandString(out, 18101, value.GetStr());
    case kMethodLine:
      LoadCommandString(value, ReductionMethodNameId(method));
      return FormatCommandString(out, 18107, value.GetStr());
    case kWhiteLine:
      LoadCommandString(value, white ? 18050 : 18051);
      return FormatCommandString(out, 18218, value.GetStr());
    case 18216:
      LoadCommandString(format, 18216);
      out.Format(format.GetStr(), maxLineWidth);
      return;
    default:
      LoadCommandString(out, ids[line]);
      return;
  }
}

void PKDrawingResultValues::ToDialog(PKNewLayerDialogValues& v) const {
  const int32_t preset = v.preset;
  // Copies the dialog's part only; baseResolution has no field there.
  v = *this;
  v.preset = preset;
}

void PKDrawingResultValues::FromDialog(const PKNewLayerDialogValues& v) {
  const int32_t own = preset;
  // The cast limits the assignment to the dialog's fields, so baseResolution keeps its value.
  static_cast<PKNewLayerDialogValues&>(*this) = v;
  preset = own;
}

}  // namespace PKTOOL
