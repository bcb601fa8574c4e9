#include "PKCommandSettingsDataLayerMerge.h"

#include "KxArchive.h"
#include "PKAppHost.h"
#include "PKCommandStrings.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"

namespace PKTOOL {

namespace {

// Pseudo ids of the lines whose text is built from several strings.
constexpr uint32_t kKindLine = 1;
constexpr uint32_t kColourLine = 2;
constexpr uint32_t kOutputLine = 3;
constexpr uint32_t kMethodLine = 4;

uint32_t MethodNameId(uint32_t method) {
  switch (method) {
    case 0: return 18329;
    case 2: return 18109;
    case 3: return 18110;
    default: return 18108;
  }
}

}  // namespace

PKCommandSettingsDataLayerMerge::PKCommandSettingsDataLayerMerge() {
  PKAppHost* app = pkGetAppHost();
  resolution = static_cast<int32_t>(app->GetPageResolutionDraft());
  baseResolution = static_cast<int32_t>(app->GetPageResolutionStandard());
  PKLayerProperties defaults;
  app->CopyLayerKindSettings(defaults, 257);
  name = defaults.name;
}

int PKCommandSettingsDataLayerMerge::Lines(uint32_t* ids, int capacity) const {
  int n = 0;
  auto add = [&](uint32_t id) {
    if (n < capacity) ids[n] = id;
    ++n;
  };
  if (mode == kModeRuler) {
    add(18094);
    add(kKindLine);
  } else if (kind == 269) {
    add(18056);
    add(18094);
    add(kKindLine);
    add(18095);
    add(kColourLine);
    add(kOutputLine);
    if (bitDepth == 8) {
      add(kMethodLine);
      if (method == 1) add(18111);
    }
  } else {
    add(18119);
    add(kKindLine);
    add(18216);
    add(18217);
    add(18218);
  }
  if (keepSource) add(18125);
  return n;
}

int PKCommandSettingsDataLayerMerge::GetLineCount() {
  uint32_t ids[16];
  return Lines(ids, 16);
}

void PKCommandSettingsDataLayerMerge::Describe(KxString& out, int line) {
  uint32_t ids[16];
  const int n = Lines(ids, 16);
  out.Empty();
  if (line < 0 || line >= n) return;
  KxString format;
  KxString value;
  switch (ids[line]) {
    case 18056:
      LoadCommandString(format, 18056);
      out.Format(format.GetStr(), baseResolution);
      return;
    case 18094:
    case 18119:
      FormatCommandString(out, ids[line], name.GetStr());
      return;
    case kKindLine:
      GetUiKindName(value, static_cast<int>(kind));
      FormatCommandString(out, 18100, value.GetStr());
      return;
    case 18095:
      LoadCommandString(format, 18095);
      out.Format(format.GetStr(), resolution);
      return;
    case kColourLine:
      LoadCommandString(value, bitDepth == 2 ? 18103 : bitDepth == 8 ? 18104 : 18102);
      FormatCommandString(out, 18096, value.GetStr());
      return;
    case kOutputLine:
      LoadCommandString(value, sketch ? 18105 : 18106);
      FormatCommandString(out, 18101, value.GetStr());
      return;
    case kMethodLine:
      LoadCommandString(value, MethodNameId(method));
      FormatCommandString(out, 18107, value.GetStr());
      return;
    case 18111:
      LoadCommandString(format, 18111);
      out.Format(format.GetStr(), threshold);
      return;
    case 18216:
      LoadCommandString(format, 18216);
      out.Format(format.GetStr(), maxLineWidth);
      return;
    case 18217:
      LoadCommandString(format, 18217);
      out.Format(format.GetStr(), samplingLevel);
      return;
    case 18218:
      LoadCommandString(value, white ? 18050 : 18051);
      FormatCommandString(out, 18218, value.GetStr());
      return;
    default:
      LoadCommandString(out, ids[line]);
      return;
  }
}

void PKCommandSettingsDataLayerMerge::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataLayerMerge*>(&other);
  if (!o) return;
  mode = o->mode;
  bitDepth = o->bitDepth;
  resolution = o->resolution;
  baseResolution = o->baseResolution;
  kind = o->kind;
  targetType = o->targetType;
  name = o->name;
  sketch = o->sketch;
  keepSource = o->keepSource;
  threshold = o->threshold;
  method = o->method;
  maxLineWidth = o->maxLineWidth;
  samplingLevel = o->samplingLevel;
  white = o->white;
}

void PKCommandSettingsDataLayerMerge::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) {
    ar >> mode >> bitDepth >> resolution >> baseResolution >> kind >> targetType >> name >> sketch >> keepSource >>
        threshold >> method >> maxLineWidth >> samplingLevel >> white;
  } else {
    ar << mode << bitDepth << resolution << baseResolution << kind << targetType << name << sketch << keepSource
       << threshold << method << maxLineWidth << samplingLevel << white;
  }
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
