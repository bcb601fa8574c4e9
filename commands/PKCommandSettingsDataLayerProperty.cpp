#include "PKCommandSettingsDataLayerProperty.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

namespace {

void FormatInt(KxString& out, uint32_t id, int value) {
  KxString format;
  LoadCommandString(format, id);
  out.Format(format.GetStr(), value);
}

void FormatColor(KxString& out, uint32_t id, uint32_t color) {
  KxString format;
  LoadCommandString(format, id);
  out.Format(format.GetStr(), static_cast<int>(color & 0xff), static_cast<int>((color >> 8) & 0xff),
             static_cast<int>((color >> 16) & 0xff));
}

void FormatText(KxString& out, uint32_t format, uint32_t valueId) {
  KxString value;
  LoadCommandString(value, valueId);
  FormatCommandString(out, format, value.GetStr());
}

}  // namespace

PKCommandSettingsDataLayerProperty::PKCommandSettingsDataLayerProperty() {
  values.resolution = 0;
  values.bitDepth = 0;
  values.opacity = 0;
  values.subColor = 0;
  values.paletteColor = 0;
  values.toneAreaOpacity = 0;
  values.threshold = 0;
  values.outputAttribute = 0;
}

int PKCommandSettingsDataLayerProperty::GetLineCount() {
  int n = 0;
  for (int32_t flag : flags) n += flag != 0;
  return n;
}

void PKCommandSettingsDataLayerProperty::Describe(KxString& out, int line) {
  int flag = -1;
  for (int i = 0, seen = 0; i < kFlagCount; ++i) {
    if (!flags[i]) continue;
    if (seen++ == line) {
      flag = i;
      break;
    }
  }
  const PKLayerProperties& v = values;
  switch (flag) {
    case kName: FormatCommandString(out, 18330, v.name.GetStr()); return;
    case kResolution: FormatInt(out, 18095, v.resolution); return;
    case kBitDepth: FormatText(out, 18096, v.bitDepth == 2 ? 18103 : v.bitDepth == 8 ? 18104 : 18102); return;
    case kOpacity: FormatInt(out, 18331, v.opacity); return;
    case kColorMode: FormatText(out, 18332, v.colorMode ? 3731 : 3730); return;
    case kMainColor: FormatColor(out, 18333, v.mainColor); return;
    case kSubColor: FormatColor(out, 18334, v.subColor); return;
    case kPaletteColor: FormatColor(out, 18335, v.paletteColor); return;
    case kToneAreaShown: LoadCommandString(out, v.toneType ? 18338 : 18339); return;
    case kToneAreaColor: FormatColor(out, 18336, v.toneAreaColor); return;
    case kToneAreaOpacity: FormatInt(out, 18337, v.toneAreaOpacity); return;
    case kRulerAsLayer: LoadCommandString(out, v.rulerAsLayer ? 18340 : 18341); return;
    case kRulerHidden: LoadCommandString(out, v.rulerHidden ? 18344 : 18345); return;
    case kOutputAttribute: FormatText(out, 18101, v.outputAttribute == 2 ? 18105 : 18106); return;
    case kMethod: FormatText(out, 18107, ReductionMethodNameId(v.subtractiveMethod)); return;
    case kThreshold: FormatInt(out, 18111, v.threshold); return;
    case kLock: LoadCommandString(out, v.lock ? 18342 : 18343); return;
    default: out = "..."; return;
  }
}

void PKCommandSettingsDataLayerProperty::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataLayerProperty*>(&other);
  if (!o) return;
  values = o->values;
  for (int i = 0; i < kFlagCount; ++i) flags[i] = o->flags[i];
}

void PKCommandSettingsDataLayerProperty::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  PKLayerProperties& v = values;
  ar.BeginSection();
  if (ar.IsLoading()) {
    uint32_t resolution = 0, depth = 0, method = 0, output = 0;
    ar >> v.name >> resolution >> depth >> v.opacity >> v.colorMode >> v.mainColor >> v.subColor >>
        v.paletteColor >> v.toneAreaColor >> v.toneAreaOpacity >> v.lock >> v.toneType >> v.rulerAsLayer >>
        v.rulerHidden >> method >> v.threshold >> output;
    v.resolution = static_cast<int32_t>(resolution);
    v.bitDepth = static_cast<int32_t>(depth);
    v.subtractiveMethod = static_cast<int32_t>(method);
    v.outputAttribute = output;
  } else {
    ar << v.name << static_cast<uint32_t>(v.resolution) << static_cast<uint32_t>(v.bitDepth) << v.opacity
       << v.colorMode << v.mainColor << v.subColor << v.paletteColor << v.toneAreaColor << v.toneAreaOpacity
       << v.lock << v.toneType << v.rulerAsLayer << v.rulerHidden << static_cast<uint32_t>(v.subtractiveMethod)
       << v.threshold << v.outputAttribute;
  }
  ar.EndSection();
  ar.BeginSection();
  if (ar.IsLoading()) {
    int32_t count = 0;
    ar >> count;  // always seventeen follow, whatever the count says
    for (int32_t& flag : flags) ar >> flag;
  } else {
    ar << static_cast<int32_t>(kFlagCount);
    for (int32_t flag : flags) ar << flag;
  }
  ar.EndSection();
  PatchLength(ar);
}

void PKCommandSettingsDataLayerProperty::ApplyTo(PKLayerProperties& p) const {
  const PKLayerProperties& v = values;
  if (flags[kName]) p.name = v.name;
  if (flags[kResolution]) p.resolution = v.resolution;
  if (flags[kBitDepth]) p.bitDepth = v.bitDepth;
  if (flags[kOpacity]) p.opacity = v.opacity;
  if (flags[kColorMode]) p.colorMode = v.colorMode;
  if (flags[kMainColor]) p.mainColor = v.mainColor;
  if (flags[kSubColor]) p.subColor = v.subColor;
  if (flags[kPaletteColor]) p.paletteColor = v.paletteColor;
  if (flags[kToneAreaShown]) p.toneType = v.toneType;
  if (flags[kToneAreaColor]) p.toneAreaColor = v.toneAreaColor;
  if (flags[kToneAreaOpacity]) p.toneAreaOpacity = v.toneAreaOpacity;
  if (flags[kRulerAsLayer]) p.rulerAsLayer = v.rulerAsLayer;
  if (flags[kRulerHidden]) p.rulerHidden = v.rulerHidden;
  if (flags[kOutputAttribute]) p.outputAttribute = v.outputAttribute;
  if (flags[kMethod]) p.subtractiveMethod = v.subtractiveMethod;
  if (flags[kThreshold]) p.threshold = v.threshold;
  if (flags[kLock]) p.lock = v.lock;
}

void PKCommandSettingsDataLayerProperty::MarkChanges(const PKLayerProperties& a, const PKLayerProperties& b) {
  flags[kName] = a.name.Compare(b.name) != 0;
  flags[kResolution] = a.resolution != b.resolution;
  flags[kBitDepth] = a.bitDepth != b.bitDepth;
  flags[kOpacity] = a.opacity != b.opacity;
  flags[kColorMode] = a.colorMode != b.colorMode;
  flags[kMainColor] = a.mainColor != b.mainColor;
  flags[kSubColor] = a.subColor != b.subColor;
  flags[kPaletteColor] = a.paletteColor != b.paletteColor;
  flags[kToneAreaShown] = a.toneType != b.toneType;
  flags[kToneAreaColor] = a.toneAreaColor != b.toneAreaColor;
  flags[kToneAreaOpacity] = a.toneAreaOpacity != b.toneAreaOpacity;
  flags[kRulerAsLayer] = a.rulerAsLayer != b.rulerAsLayer;
  flags[kRulerHidden] = a.rulerHidden != b.rulerHidden;
  flags[kOutputAttribute] = a.outputAttribute != b.outputAttribute;
  flags[kMethod] = a.subtractiveMethod != b.subtractiveMethod;
  flags[kThreshold] = a.threshold != b.threshold;
  flags[kLock] = a.lock != b.lock;
}

}  // namespace PKTOOL
