/*
 * Describes, copies and archives the line edit and line width steps. In both, the layer kind and
 * the chosen options decide which text lines exist, so each GetLineCount and its Describe must
 * change together. Settings for the other layer kind or method are archived as well, though they
 * aren't shown.
 */
#include "PKCommandSettingsDataFilterLine.h"

#include <tuple>

#include "KxString.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

namespace {

KxString Text(uint32_t id) {
  KxString text;
  LoadCommandString(text, id);
  return text;
}

// The arguments go straight into a printf-style format, so their types must fit the text behind
// the id, and strings are passed as pointers.
template <typename... A>
void FormatLine(KxString& out, uint32_t id, A... args) {
  const KxString format = Text(id);
  out.Format(format.GetStr(), args...);
}

// "黑", "白", "透明"; empty for any other code.
KxString ColorName(int32_t code) {
  if (code < 0 || code > 2) return KxString();
  // The three names have consecutive ids, so code 2 loads 18069.
  return Text(18067 + uint32_t(code));
}

void ScopeLine(KxString& out, int32_t wholeLines) { out = Text(wholeLines ? 18193 : 18194); }

}  // namespace

// ---- Line edit --------------------------------------------------------------

int PKCommandSettingsDataFilterModifyLine::GetLineCount() {
  const int s = smoothing ? 1 : 0, j = joining ? 1 : 0;
  // A vector step has one line per option and one for the scope; a raster step has three lines for
  // joining and none for the scope. With both options on that makes 3 lines for vector and 4 for
  // raster.
  return vector ? s + j + 1 : s + 3 * j;
}

void PKCommandSettingsDataFilterModifyLine::Describe(KxString& out, int line) {
  out.Empty();
  if (line < 0) return;
  if (smoothing) {
    if (line == 0) {
      FormatLine(out, 18189, vector ? vectorSmoothStrength : rasterSmoothStrength);
      return;
    }
    --line;
  }
  if (vector) {
    if (joining) {
      if (line == 0) {
        FormatLine(out, 18190, vectorJoinStrength);
        return;
      }
      --line;
    }
    if (line == 0) ScopeLine(out, wholeLines);
    return;
  }
  if (!joining) return;
  if (line == 0) FormatLine(out, 18191, rasterJoinWidth);
  else if (line == 1) FormatLine(out, 18192, ColorName(referenceColor).GetStr());
  else if (line == 2) FormatLine(out, 18202, ColorName(drawColor).GetStr());
}

// The fields in their archive order.
constexpr auto kFilterModifyLineFields = [](auto& r) {
  // The vector and raster settings are both listed whatever the layer kind, which keeps the
  // section layout the same for each record.
  return std::tie(r.vector, r.smoothing, r.joining, r.vectorSmoothStrength, r.vectorJoinStrength, r.wholeLines,
                  r.rasterSmoothStrength, r.rasterJoinWidth, r.referenceColor, r.drawColor);
};

void PKCommandSettingsDataFilterModifyLine::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kFilterModifyLineFields);
}

void PKCommandSettingsDataFilterModifyLine::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kFilterModifyLineFields);
}

// ---- Line width -------------------------------------------------------------

void PKCommandSettingsDataFilterLineVolume::Describe(KxString& out, int line) {
  out.Empty();
  if (line == 0) {
    // The ids aren't consecutive, so the table maps the method codes 0-4 to them; any other method
    // gets an empty name.
    static constexpr uint32_t kNames[5] = {18195, 18196, 18197, 18221, 18222};
    FormatLine(out, 18199, method >= 0 && method <= 4 ? Text(kNames[method]).GetStr() : "");
  } else if (line == 1) {
    switch (method) {
      // Each method has its own field, so choosing another one doesn't overwrite the earlier
      // value; just the chosen one is shown.
      case kThicken: FormatLine(out, 18198, thickenWidth); break;
      case kThin: FormatLine(out, 18223, thinWidth); break;
      case kEnlarge: FormatLine(out, 18200, enlargeRatio); break;
      case kReduce: FormatLine(out, 18224, reduceRatio); break;
      case kFixed: FormatLine(out, 18201, fixedWidth); break;
      default: break;
    }
  } else if (line == 2 && vector) {
    ScopeLine(out, wholeLines);
  }
}

// The fields in their archive order.
constexpr auto kFilterLineVolumeFields = [](auto& r) {
  return std::tie(r.vector, r.method, r.thickenWidth, r.thinWidth, r.enlargeRatio, r.reduceRatio, r.fixedWidth,
                  r.wholeLines);
};

void PKCommandSettingsDataFilterLineVolume::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kFilterLineVolumeFields);
}

void PKCommandSettingsDataFilterLineVolume::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kFilterLineVolumeFields);
}

}  // namespace PKTOOL
