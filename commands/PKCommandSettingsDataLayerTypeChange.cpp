/*
 * Keeps the parameters of three layer conversions in one record, with mode choosing which set is
 * described. The constructor starts the sets from the program's remembered choices, the layer-kind
 * settings and the page's standard resolution. In the frame-line and ruler modes GetLineCount and
 * Describe both go through Lines, so the count and the text of a line come from one list; the
 * drawing mode hands both jobs to CountLines and DescribeLine. CopyFrom and Serialize carry all
 * three sets whatever the mode is.
 */
#include "PKCommandSettingsDataLayerTypeChange.h"

#include "KxArchive.h"
#include "PKAppHost.h"
#include "PKCommandStrings.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"

namespace PKTOOL {

namespace {

// Pseudo ids of the ruler conversion's lines built from several strings.
constexpr uint32_t kRulerBaseLine = 1;
constexpr uint32_t kRulerKindLine = 2;
constexpr uint32_t kRulerNameLine = 3;
constexpr uint32_t kRulerResolutionLine = 4;

}  // namespace

PKCommandSettingsDataLayerTypeChange::PKCommandSettingsDataLayerTypeChange() {
  PKAppHost* app = pkGetAppHost();
  const int32_t standard = static_cast<int32_t>(app->GetPageResolutionStandard());
  resolution = baseResolution = standard;
  PKLayerProperties defaults;
  app->CopyLayerKindSettings(defaults, kUiKindRaster);
  name = defaults.name;

  // The frame-line conversion starts from the choices the program remembers.
  PKAppHost::FrameBorderDefaults remembered;
  app->GetFrameBorderDefaults(remembered);
  frameLine.keepSource = remembered.leaveLayer;
  frameLine.makeImage = remembered.outputRaster;
  frameLine.makeRulerLayer = remembered.outputRuler;
  frameLine.makePanels = remembered.outputFrame;
  frameLine.onePanel = remembered.frameSingle;
  frameLine.imageName = remembered.rasterLayerName;
  frameLine.rulerName = remembered.rulerLayerName;
  frameLine.panelName = remembered.frameLayerName;
  frameLine.margin = app->GetRulerFrameMargin();
  // The kind asked for is also the default of frameLine.imageKind and ruler.kind, so the
  // resolution, depth and name taken from it belong to the kind those sets start with.
  PKLayerProperties image;
  app->CopyLayerKindSettings(image, kUiKindRasterV3);
  // A resolution of 0 or less gives way to the page's standard one: 0 on a page of 600 records
  // 600.
  frameLine.imageResolution = image.resolution > 0 ? static_cast<int32_t>(image.resolution) : standard;
  frameLine.imageBitDepth = image.bitDepth;
  PKLayerProperties panel;
  app->CopyLayerKindSettings(panel, kUiKindPanel);
  frameLine.panelColor = panel.bitDepth;
  // Without a positive resolution the panel keeps the declared 300, not the page's standard one.
  if (panel.resolution > 0) frameLine.panelResolution = static_cast<int32_t>(panel.resolution);
  frameLine.baseResolution = standard;

  ruler.resolution = ruler.baseResolution = standard;
  ruler.name = image.name;
  ruler.lineWidth = KxLength(0.1, KxLength::kUnitMillimeter, 9600.0);
}

// Writes at most capacity ids but counts them all, so the answer may exceed capacity and a caller
// that reads up to it needs room for the longest list. That is a new ruler layer with the source
// kept, seven entries against the 16 both callers offer. The pseudo ids share the array with real
// string ids and must stay distinct from them.
int PKCommandSettingsDataLayerTypeChange::Lines(uint32_t* ids, int capacity) const {
  int n = 0;
  auto add = [&](uint32_t id) {
    if (n < capacity) ids[n] = id;
    ++n;
  };
  // Whatever is not the frame-line mode is listed as a ruler conversion here; both callers deal
  // with the drawing mode before they call.
  if (mode == kModeFrameLine) {
    if (frameLine.makeImage) add(18346);
    if (frameLine.makeRulerLayer) add(18347);
    if (frameLine.makePanels) add(18348);
  } else if (!ruler.newLayer) {
    add(10109);
    add(18097);
  } else {
    add(kRulerBaseLine);
    add(18114);
    add(kRulerKindLine);
    add(kRulerNameLine);
    add(kRulerResolutionLine);
    add(18097);
    // The optional line comes last, so the positions of the others do not depend on it.
    if (ruler.keepSource) add(18125);
  }
  return n;
}

int PKCommandSettingsDataLayerTypeChange::GetLineCount() {
  if (mode == kModeDrawing) return CountLines(18119, 1);
  uint32_t ids[16];
  return Lines(ids, 16);
}

void PKCommandSettingsDataLayerTypeChange::Describe(KxString& out, int line) {
  if (mode == kModeDrawing) return DescribeLine(out, line, 18119, 1);
  uint32_t ids[16];
  const int n = Lines(ids, 16);
  out.Empty();
  // Entries from n on were not written by Lines, so this test has to come before ids is read.
  if (line < 0 || line >= n) return;
  KxString format;
  KxString value;
  switch (ids[line]) {
    case kRulerBaseLine:
    case kRulerResolutionLine:
      LoadCommandString(format, ids[line] == kRulerBaseLine ? 18056 : 18095);
      out.Format(format.GetStr(), ids[line] == kRulerBaseLine ? ruler.baseResolution : ruler.resolution);
      return;
    case kRulerNameLine:
      return FormatCommandString(out, 18094, ruler.name.GetStr());
    case kRulerKindLine:
      GetUiKindName(value, static_cast<int>(ruler.kind));
      return FormatCommandString(out, 18100, value.GetStr());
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
  // Assigns just the drawing values held in the second base class; the members declared in this
  // class are copied separately around it.
  static_cast<PKDrawingResultValues&>(*this) = *o;
  toneMode = o->toneMode;
  frameLine = o->frameLine;
  ruler = o->ruler;
}

// Loading and saving spell out the same fields in the same order, so a change to one chain has to
// be repeated in the other. A new field can only go at the end of its section, behind a size test
// like those on the two kinds, if existing records are to stay readable.
void PKCommandSettingsDataLayerTypeChange::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  FrameLine& f = frameLine;
  Ruler& r = ruler;
  if (ar.IsLoading()) {
    ar.BeginSection();
    ar >> mode;
    ar.EndSection();
    ar.BeginSection();
    ar >> resolution >> baseResolution >> bitDepth >> kind >> typeCode >> sketch >> toneMode >> keepSource >> name >>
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
    // A record that ends before this field leaves r.kind as it was, which is kUiKindRasterV3 in a
    // newly constructed object.
    if (ar.GetRemainingSectionSize() >= sizeof(uint32_t)) ar >> r.kind;
    ar.EndSection();
  } else {
    ar.BeginSection();
    ar << mode;
    ar.EndSection();
    ar.BeginSection();
    ar << resolution << baseResolution << bitDepth << kind << typeCode << sketch << toneMode << keepSource << name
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
