#include "PKFilterVanishingPointCommand.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kWidthLine = 18306;  // "线粗细 : %0.1fmm"
constexpr uint32_t kPointLine = 18307;  // "%d - 角度 : %0.1f°"
}  // namespace

void PKFilterVanishingPointCommandSettingsData::Describe(KxString& out, int line) {
  out.Empty();
  KxString format;
  if (line == 0) {
    LoadCommandString(format, kWidthLine);
    out.Format(format.GetStr(), data.LineWidth);
  } else if (line >= 1 && line <= data.PointCount && line <= _VANISHINGPOINT_DATA::kMaxPoints) {
    LoadCommandString(format, kPointLine);
    out.Format(format.GetStr(), line, data.PointAngles[line - 1]);
  }
}

}  // namespace PKTOOL
