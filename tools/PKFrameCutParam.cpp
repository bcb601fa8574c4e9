/*
 * Fills, copies, reads and writes the settings of the panel-cut tool. One table pairs each
 * preference key with its field, and reading and writing both walk it, so a setting added there is
 * handled in both directions. Reading goes over the values already held and then corrects the
 * preview depth. Reset starts from the defaults in the struct and replaces two of them with values
 * taken from the running program.
 */
#include "PKFrameCutParam.h"

#include "KxPreferenceFile.h"
#include "PKAppHost.h"
#include "PKDocWindow.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageWindow.h"
#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"
#include "PKToolResources.h"
#include "PKToolSettingsFiles.h"

namespace PKTOOL {

namespace {

constexpr int32_t kDefaultPreviewResolution = 150;

// A link of the chain may be null, so each is tested before the next is used, and a gap anywhere
// ends in kDefaultPreviewResolution.
int32_t FrontPageResolution() {
  PKAppHost* app = pkGetAppHost();
  auto* window = app ? dynamic_cast<PKPageWindow*>(app->FindTopDocWindow(0)) : nullptr;
  PKPageDocument* page = window ? window->GetPageDocument() : nullptr;
  PKPageInfo* info = page ? page->GetPageInfo() : nullptr;
  return info ? int32_t(info->GetBaseResolution()) : kDefaultPreviewResolution;
}

// The panel-cut keys in file order; none fails the read: a missing key keeps the value.
constexpr PKParamField<PKFrameCutParam> kFrameCutFields[] = {
    {"FrameCutLayerName", &PKFrameCutParam::layerName, 0, PKMissing::kKeeps},
    {"FrameCutPreviewRes", &PKFrameCutParam::previewResolution, 0, PKMissing::kKeeps},
    {"FrameCutPreviewBitCount", &PKFrameCutParam::previewBitCount, 0, PKMissing::kKeeps},
    {nullptr, PKGroupOf(kRatioFields<PKFrameCutParam>), 0, PKMissing::kKeeps},
    {"FrameCutCreateType", &PKFrameCutParam::createType, 0, PKMissing::kKeeps},
    {nullptr, &PKPartOf<&PKFrameCutParam::general>, 0, PKMissing::kKeeps},
    {nullptr, &PKPartOf<&PKFrameCutParam::shape>, 0, PKMissing::kKeeps},
    {"EnableRotate", &PKFrameCutParam::enableRotate, 0, PKMissing::kKeeps},
    {"AngleLock", &PKFrameCutParam::angleLock, 0, PKMissing::kKeeps},
    {"PolyPoints", &PKFrameCutParam::polygonCorners, 0, PKMissing::kKeeps},
    {"FrameCutLineAngleLock", &PKFrameCutParam::lineAngleLock, 0, PKMissing::kKeeps},
    {"PolySpline", &PKFrameCutParam::polylineSpline, 0, PKMissing::kKeeps},
    {"FrameCutInsideFill", &PKFrameCutParam::insideFill, 0, PKMissing::kKeeps},
    {"FrameCutMaskingDraw", &PKFrameCutParam::maskingDraw, 0, PKMissing::kKeeps},
};

}  // namespace

PKFrameCutParam::PKFrameCutParam()
    : general(PKBrushGeneralParam::kSize), shape(PKBrushShapeParam::kPolygon) {
  m_toolKind = kToolKindFrameCut;
}

void PKFrameCutParam::Copy(const PKFrameCutParam& source) {
  if (&source == this) return;
  // The qualified call assigns just the plain values. The two brush parts and the PKToolParam base
  // need their own calls below, and so would a new part.
  PKFrameCutValues::operator=(source);
  general.Copy(source.general);
  shape.Copy(source.shape);
  CopyFrom(source);
}

void PKFrameCutParam::Reset() {
  // This must come first: it also overwrites layerName and previewResolution, which the next two
  // lines then set.
  PKFrameCutValues::operator=(PKFrameCutValues{});
  LoadToolString(layerName, 10100);
  previewResolution = FrontPageResolution();
  general.Reset();
  shape.Reset();
}

int PKFrameCutParam::ReadValues(KxPreferenceFile& file) {
  PKReadParamFields(file, *this, kFrameCutFields);
  // Runs after the read, so it covers a stored value such as 8, which becomes 2, as well as a
  // value kept because its key was missing.
  if (previewBitCount != 2 && previewBitCount != 32) previewBitCount = 2;
  return 1;
}

void PKFrameCutParam::WriteValues(KxPreferenceFile& file) { PKWriteParamFields(file, *this, kFrameCutFields); }

}  // namespace PKTOOL
