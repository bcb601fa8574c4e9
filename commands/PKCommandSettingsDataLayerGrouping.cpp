#include "PKCommandSettingsDataLayerGrouping.h"

#include <tuple>

#include "KxArchive.h"
#include "PKAppHost.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"
#include "PKLayerProperties.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandSettingsDataLayerGrouping::PKCommandSettingsDataLayerGrouping() {
  PKAppHost* app = pkGetAppHost();
  const double low = app->GetPageResolutionLow();
  resolution = low > 0 ? static_cast<int32_t>(low) : 300;
  margin = app->GetRulerFrameMargin();
  PKLayerProperties defaults;
  app->CopyLayerKindSettings(defaults, kUiKindGroup);
  name = defaults.name;
}

int PKCommandSettingsDataLayerGrouping::GetLineCount() { return kind == kKindPanel ? 5 : 4; }

void PKCommandSettingsDataLayerGrouping::Describe(KxString& out, int line) {
  out.Empty();
  KxString format;
  KxString value;
  switch (line) {
    case 0:
      FormatCommandString(out, 18121, name.GetStr());
      return;
    case 1:
      LoadCommandString(format, 18095);
      out.Format(format.GetStr(), resolution);
      return;
    case 2:
      LoadCommandString(value, previewColor == 1 ? 18102 : previewColor == 2 ? 18103 : 18104);
      FormatCommandString(out, 18099, value.GetStr());
      return;
    case 3:
      LoadCommandString(out, kind == kKindCompressed ? 18122 : 18123);
      return;
    case 4:
      if (kind != kKindPanel) return;
      if (imageRange) {
        LoadCommandString(format, 18116);
        out.Format(format.GetStr(), margin);
      } else {
        LoadCommandString(out, 18124);
      }
      return;
    default:
      return;
  }
}

// The fields in their archive order.
constexpr auto kLayerGroupingFields = [](auto& r) {
  return std::tie(r.resolution, r.previewColor, r.imageRange, r.kind, r.margin, r.name);
};

void PKCommandSettingsDataLayerGrouping::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kLayerGroupingFields);
}

void PKCommandSettingsDataLayerGrouping::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kLayerGroupingFields);
}

}  // namespace PKTOOL
