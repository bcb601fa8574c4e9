#include "PKCommandSettingsDataLayerTypeChange.h"

#include "KxArchive.h"
#include "PKAppHost.h"
#include "PKCommandStrings.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"

namespace PKTOOL {

namespace {

// Pseudo ids of the lines built from several strings.
constexpr uint32_t kKindLine = 1;
constexpr uint32_t kColourLine = 2;
constexpr uint32_t kOutputLine = 3;
constexpr uint32_t kMethodLine = 4;
constexpr uint32_t kWhiteLine = 5;
constexpr uint32_t kRulerKindLine = 6;
constexpr uint32_t kRulerNameLine = 7;
constexpr uint32_t kRulerResolutionLine = 8;
constexpr uint32_t kRulerBaseLine = 9;

uint32_t MethodNameId(uint32_t method) {
  switch (method) {
    case 0: return 18329;
    case 1: return 18108;
    case 2: return 18109;
    case 3: return 18110;
    default: return 18108;
  }
}

}  // namespace

PKCommandSettingsDataLayerTypeChange::PKCommandSettingsDataLayerTypeChange() {
  PKAppHost* app = pkGetAppHost();
  const int32_t standard = static_cast<int32_t>(app->GetPageResolutionStandard());
  resolution = baseResolution = standard;
  PKLayerProperties defaults;
  app->CopyLayerKindSettings(defaults, 257);
  name = defaults.name;

  frameLine.margin = app->GetRulerFrameMargin();
  PKLayerProperties image;
  app->CopyLayerKindSettings(image, 269);
  frameLine.imageResolution = image.resolution > 0 ? static_cast<int32_t>(image.resolution) : standard;
  frameLine.imageBitDepth = image.bitDepth;
  PKLayerProperties panel;
  app->CopyLayerKindSettings(panel, 262);
  frameLine.panelColor = panel.bitDepth;
  if (panel.resolution > 0) frameLine.panelResolution = static_cast<int32_t>(panel.resolution);
  frameLine.baseResolution = standard;

  ruler.resolution = ruler.baseResolution = standard;
  ruler.name = image.name;
  ruler.lineWidth = KxLength(0.1, KxLength::kUnitMillimeter, 9600.0);
}

int PKCommandSettingsDataLayerTypeChange::Lines(uint32_t* ids, int capacity) const {
  int n = 0;
  auto add = [&](uint32_t id) {
    if (n < capacity) ids[n] = id;
    ++n;
  };
  if (mode == kModeFrameLine) {
    if (frameLine.makeImage) add(18346);
    if (frameLine.makeRulerLayer) add(18347);
    if (frameLine.makePanels) add(18348);
    return n;
  }
  if (mode == kModeRuler) {
    if (!ruler.newLayer) {
      add(10109);
      add(18097);
      return n;
    }
    add(kRulerBaseLine);
    add(18114);
    add(kRulerKindLine);
    add(kRulerNameLine);
    add(kRulerResolutionLine);
    add(18097);
    if (ruler.keepSource) add(18125);
    return n;
  }
  if (kind == 269) {
    add(18056);
    add(18119);
    add(kKindLine);
    add(18095);
    add(kColourLine);
    add(kOutputLine);
    if (bitDepth == 8) {
      add(kMethodLine);
      if (method == 1) add(18111);
    }
  } else if (kind == 263) {
    add(18119);
    add(kKindLine);
    add(18216);
    add(18217);
    add(kWhiteLine);
  } else {
    add(18119);
    add(kKindLine);
  }
  if (keepSource) add(18125);
  return n;
}

int PKCommandSettingsDataLayerTypeChange::GetLineCount() {
  uint32_t ids[16];
  return Lines(ids, 16);
}

void PKCommandSettingsDataLayerTypeChange::Describe(KxString& out, int line) {
  uint32_t ids[16];
  const int n = Lines(ids, 16);
  out.Empty();
  if (line < 0 || line >= n) return;
  KxString format;
  KxString value;
  auto number = [&](uint32_t id, int v) {
    LoadCommandString(format, id);
    out.Format(format.GetStr(), v);
  };
  switch (ids[line]) {
    case 18056: return number(18056, baseResolution);
    case kRulerBaseLine: return number(18056, ruler.baseResolution);
    case 18095: return number(18095, resolution);
    case kRulerResolutionLine: return number(18095, ruler.resolution);
    case 18111: return number(18111, threshold);
    case 18217: return number(18217, samplingLevel);
    case 18119: return FormatCommandString(out, 18119, name.GetStr());
    case kRulerNameLine: return FormatCommandString(out, 18094, ruler.name.GetStr());
    case kKindLine:
    case kRulerKindLine:
      GetUiKindName(value, static_cast<int>(ids[line] == kKindLine ? kind : ruler.kind));
      return FormatCommandString(out, 18100, value.GetStr());
    case kColourLine:
      LoadCommandString(value, bitDepth == 2 ? 18103 : bitDepth == 8 ? 18104 : 18102);
      return FormatCommandString(out, 18096, value.GetStr());
    case kOutputLine:
      LoadCommandString(value, sketch ? 18105 : 18106);
      return FormatCommandString(out, 18101, value.GetStr());
    case kMethodLine:
      LoadCommandString(value, MethodNameId(method));
      return FormatCommandString(out, 18107, value.GetStr());
    case kWhiteLine:
      LoadCommandString(value, white ? 18050 : 18051);
      return FormatCommandString(out, 18218, value.GetStr());
    case 18216:
      LoadCommandString(format, 18216);
      out.Format(format.GetStr(), maxLineWidth);
      return;
    case 18097:
      LoadCommandString(format, 18097);
      out.Format(format.GetStr(), ruler.lineWidth.GetAs(KxLength::kUnitMillimeter));
      return;
    default:
      LoadCommandString(out, ids[line]);
      return;
  }
}

void PKCommandSettingsDataLayerTypeChange::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataLayerTypeChange*>(&other);
  if (!o) return;
  mode = o->mode;
  resolution = o->resolution;
  baseResolution = o->baseResolution;
  bitDepth = o->bitDepth;
  kind = o->kind;
  targetType = o->targetType;
  sketch = o->sketch;
  toneMode = o->toneMode;
  keepSource = o->keepSource;
  name = o->name;
  threshold = o->threshold;
  method = o->method;
  maxLineWidth = o->maxLineWidth;
  samplingLevel = o->samplingLevel;
  white = o->white;
  frameLine = o->frameLine;
  ruler = o->ruler;
}

void PKCommandSettingsDataLayerTypeChange::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  FrameLine& f = frameLine;
  Ruler& r = ruler;
  if (ar.IsLoading()) {
    ar.BeginSection();
    ar >> mode;
    ar.EndSection();
    ar.BeginSection();
    ar >> resolution >> baseResolution >> bitDepth >> kind >> targetType >> sketch >> toneMode >> keepSource >> name >>
        threshold >> method >> maxLineWidth >> samplingLevel >> white;
    ar.EndSection();
    ar.BeginSection();
    ar >> f.keepSource >> f.makeImage >> f.makeRulerLayer >> f.makePanels >> f.margin >> f.onePanel >>
        f.imageResolution >> f.imageBitDepth >> f.panelColor >> f.panelResolution >> f.imageName >> f.rulerName >>
        f.panelName >> f.baseResolution;
    // Older records end the section before the image kind.
    if (ar.GetRemainingSectionSize() >= sizeof(uint32_t)) ar >> f.imageKind;
    ar.EndSection();
    ar.BeginSection();
    ar >> r.keepSource >> r.newLayer >> r.resolution >> r.name >> r.lineWidth >> r.baseResolution;
    if (ar.GetRemainingSectionSize() >= sizeof(uint32_t)) ar >> r.kind;
    ar.EndSection();
  } else {
    ar.BeginSection();
    ar << mode;
    ar.EndSection();
    ar.BeginSection();
    ar << resolution << baseResolution << bitDepth << kind << targetType << sketch << toneMode << keepSource << name
       << threshold << method << maxLineWidth << samplingLevel << white;
    ar.EndSection();
    ar.BeginSection();
    ar << f.keepSource << f.makeImage << f.makeRulerLayer << f.makePanels << f.margin << f.onePanel
       << f.imageResolution << f.imageBitDepth << f.panelColor << f.panelResolution << f.imageName << f.rulerName
       << f.panelName << f.baseResolution << f.imageKind;
    ar.EndSection();
    ar.BeginSection();
    ar << r.keepSource << r.newLayer << r.resolution << r.name << r.lineWidth << r.baseResolution << r.kind;
    ar.EndSection();
  }
  PatchLength(ar);
}

}  // namespace PKTOOL
