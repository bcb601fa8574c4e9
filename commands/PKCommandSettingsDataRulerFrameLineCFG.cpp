/*
 * Describes, copies and archives the choices for making panel layers from frame rulers. The
 * constructor gathers starting values from several program settings, Describe gives them as five
 * fixed lines, and one field list drives both CopyFrom and Serialize.
 */
#include "PKCommandSettingsDataRulerFrameLineCFG.h"

#include <tuple>

#include "PKAppHost.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"
#include "PKLayerProperties.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kBaseFormat = 18056, kNameFormat = 18115, kPreviewFormat = 18098, kEachLine = 18117,
                   kSingleLine = 18118, kMarginFormat = 18116;

}  // namespace

PKCommandSettingsDataRulerFrameLineCFG::PKCommandSettingsDataRulerFrameLineCFG() {
  const PKAppHost* app = pkGetAppHost();
  marginMm = app->GetRulerFrameMargin();
  PKLayerProperties panel;
  // Only the name is taken from the panel kind's settings. The preview resolution comes from the
  // page's low resolution, and previewColour keeps its declared value of 2.
  app->CopyLayerKindSettings(panel, kUiKindPanel);
  layerName = panel.name;
  previewResolution = static_cast<int32_t>(app->GetPageResolutionLow());
  PKAppHost::FrameBorderDefaults remembered;
  app->GetFrameBorderDefaults(remembered);
  single = remembered.frameSingle;
  baseResolution = static_cast<int32_t>(app->GetPageResolutionStandard());
}

// The five cases must match the constant 5 of GetLineCount. previewColour is archived but has no
// line of its own.
void PKCommandSettingsDataRulerFrameLineCFG::Describe(KxString& out, int line) {
  out.Empty();
  KxString format;
  switch (line) {
    case 0:
      LoadCommandString(format, kBaseFormat);
      out.Format(format.GetStr(), baseResolution);
      return;
    case 1:
      FormatCommandString(out, kNameFormat, layerName.GetStr());
      return;
    case 2:
      LoadCommandString(format, kPreviewFormat);
      out.Format(format.GetStr(), previewResolution);
      return;
    case 3:
      LoadCommandString(out, single ? kSingleLine : kEachLine);
      return;
    case 4:
      LoadCommandString(format, kMarginFormat);
      out.Format(format.GetStr(), marginMm);
      return;
    default:
      return;
  }
}

// The fields in their archive order.
constexpr auto kRulerFrameLineCFGFields = [](auto& r) {
  // This order is the archive layout, and it differs from the order of the lines in Describe: the
  // margin is first here and last there.
  return std::tie(r.marginMm, r.layerName, r.previewResolution, r.previewColour, r.single, r.baseResolution);
};

void PKCommandSettingsDataRulerFrameLineCFG::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kRulerFrameLineCFGFields);
}

void PKCommandSettingsDataRulerFrameLineCFG::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kRulerFrameLineCFGFields);
}

}  // namespace PKTOOL
