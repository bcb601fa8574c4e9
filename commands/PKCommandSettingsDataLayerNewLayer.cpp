#include "PKCommandSettingsDataLayerNewLayer.h"

#include "KxArchive.h"
#include "PKAppHost.h"
#include "PKCommandStrings.h"
#include "PKLayerKindTable.h"

namespace PKTOOL {

namespace {

void FormatNumber(KxString& out, uint32_t id, int value) {
  KxString format;
  LoadCommandString(format, id);
  out.Format(format.GetStr(), value);
}

}  // namespace

PKCommandSettingsDataLayerNewLayer::PKCommandSettingsDataLayerNewLayer() {
  resolution = static_cast<int32_t>(pkGetAppHost()->GetPageResolutionStandard());
  pageResolution = resolution;
  LoadCommandString(name, 17050);
}

int PKCommandSettingsDataLayerNewLayer::GetLineCount() {
  switch (layerKind) {
    case kUiKindVector: case kUiKindFolder: case kUiKindReverse: case kUiKindSelectArea: case kUiKindRuler:
    case kUiKindFrameLine: case kUiKind3DRuler: case kUiKindGuide: case kUiKindMask:
      return 3;
    case kUiKindTextFolder:
      return 4;
    case kUiKindRasterV3:
      if (bitDepth != 8) return 6;
      return method == 1 ? 8 : 7;
    default:
      return 1;
  }
}

void PKCommandSettingsDataLayerNewLayer::Describe(KxString& out, int line) {
  KxString value;
  switch (line) {
    case 0:
      FormatNumber(out, 18056, pageResolution);
      return;
    case 1:
      FormatCommandString(out, 18094, name.GetStr());
      return;
    case 2:
      if (layerKind == kUiKindFrameLine && (dialogForm == 1 || dialogForm == 6))
        LoadCommandString(value, 3159);
      else
        GetUiKindName(value, static_cast<int>(layerKind));
      FormatCommandString(out, 18100, value.GetStr());
      return;
    case 3:
      FormatNumber(out, 18095, resolution);
      return;
    case 4:
      if (layerKind == kUiKindGreyTone) {
        Describe(out, 6);
        return;
      }
      LoadCommandString(value, bitDepth == 2 ? 18103 : bitDepth == 8 ? 18104 : 18102);
      FormatCommandString(out, 18096, value.GetStr());
      return;
    case 5:
      LoadCommandString(value, sketch ? 18105 : 18106);
      FormatCommandString(out, 18101, value.GetStr());
      return;
    case 6:
      LoadCommandString(value, ReductionMethodNameId(method));
      FormatCommandString(out, 18107, value.GetStr());
      return;
    case 7:
      FormatNumber(out, 18111, threshold);
      return;
    default:
      out.Empty();
  }
}

void PKCommandSettingsDataLayerNewLayer::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataLayerNewLayer*>(&other);
  if (!o) return;
  dialogForm = o->dialogForm;
  bitDepth = o->bitDepth;
  resolution = o->resolution;
  pageResolution = o->pageResolution;
  layerKind = o->layerKind;
  typeCode = o->typeCode;
  name = o->name;
  sketch = o->sketch;
  threshold = o->threshold;
  method = o->method;
}

void PKCommandSettingsDataLayerNewLayer::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) {
    ar >> dialogForm >> bitDepth >> resolution >> pageResolution >> layerKind >> typeCode >> name >> sketch >>
        threshold >> method;
  } else {
    ar << dialogForm << bitDepth << resolution << pageResolution << layerKind << typeCode << name << sketch
       << threshold << method;
  }
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
