#include "PKToolParamParts.h"

#include "PKBrushParam.h"
#include "PKCustombrushParam.h"
#include "PKFillParam.h"
#include "PKFrameCutParam.h"
#include "PKGradationParam.h"
#include "PKSelectParam.h"
#include "PKShapeParam.h"
#include "PKTool.h"
#include "PKToolKinds.h"

namespace PKTOOL {

namespace {

int OptionKindOf(const PKToolParam* record) { return record ? GetToolOptionKind(record->GetToolKind()) : 0; }

// The parts by option kind; each family's record class holds its parts.
PKBrushGeneralParam* GeneralPart(int optionKind, PKToolParam* record) {
  switch (optionKind) {
    case kOptionKindShape:
      if (auto* shape = dynamic_cast<PKShapeParam*>(record)) return &shape->general;
      return nullptr;
    case kOptionKindBrush:
    case kOptionKindCustombrush:
      if (auto* brush = dynamic_cast<PKBrushParam*>(record)) return &brush->general;
      return nullptr;
    case kOptionKindFrameCut:
      if (auto* cut = dynamic_cast<PKFrameCutParam*>(record)) return &cut->general;
      return nullptr;
    default: return nullptr;
  }
}

PKBrushShapeParam* ShapePart(int optionKind, PKToolParam* record) {
  switch (optionKind) {
    case kOptionKindShape:
      if (auto* shape = dynamic_cast<PKShapeParam*>(record)) return &shape->shape;
      return nullptr;
    case kOptionKindBrush:
    case kOptionKindCustombrush:
      if (auto* brush = dynamic_cast<PKBrushParam*>(record)) return &brush->shape;
      return nullptr;
    case kOptionKindFrameCut:
      if (auto* cut = dynamic_cast<PKFrameCutParam*>(record)) return &cut->shape;
      return nullptr;
    default: return nullptr;
  }
}

PKBrushAirbrushParam* AirbrushPart(int optionKind, PKToolParam* record) {
  if (optionKind != kOptionKindBrush && optionKind != kOptionKindCustombrush) return nullptr;
  auto* brush = dynamic_cast<PKBrushParam*>(record);
  return brush ? &brush->airbrush : nullptr;
}

PKBrushStrokeParam* StrokePart(int optionKind, PKToolParam* record) {
  if (optionKind != kOptionKindCustombrush) return nullptr;
  auto* custom = dynamic_cast<PKCustombrushParam*>(record);
  return custom ? &custom->stroke : nullptr;
}

PKBrushColorParam* ColorPart(int optionKind, PKToolParam* record) {
  switch (optionKind) {
    case kOptionKindShape:
      if (auto* shape = dynamic_cast<PKShapeParam*>(record)) return &shape->color;
      return nullptr;
    case kOptionKindBrush:
    case kOptionKindCustombrush:
      if (auto* brush = dynamic_cast<PKBrushParam*>(record)) return &brush->color;
      return nullptr;
    case kOptionKindFill:
      if (auto* fill = dynamic_cast<PKFillParam*>(record)) return &fill->color;
      return nullptr;
    default: return nullptr;
  }
}

PKToneParam* TonePart(int optionKind, PKToolParam* record) {
  if (optionKind != kOptionKindGradation) return nullptr;
  auto* gradation = dynamic_cast<PKGradationParam*>(record);
  return gradation ? &gradation->tone : nullptr;
}

PKFloodParam* FloodPart(int optionKind, PKToolParam* record) {
  switch (optionKind) {
    case kOptionKindSelect:
      if (auto* select = dynamic_cast<PKSelectParam*>(record)) return &select->flood;
      return nullptr;
    case kOptionKindFill:
      if (auto* fill = dynamic_cast<PKFillParam*>(record)) return &fill->flood;
      return nullptr;
    default: return nullptr;
  }
}

}  // namespace

PKBrushGeneralParam* GetRecordGeneralParam(PKToolParam* record) { return GeneralPart(OptionKindOf(record), record); }
PKBrushShapeParam* GetRecordShapeParam(PKToolParam* record) { return ShapePart(OptionKindOf(record), record); }
PKBrushAirbrushParam* GetRecordAirbrushParam(PKToolParam* record) {
  return AirbrushPart(OptionKindOf(record), record);
}
PKBrushStrokeParam* GetRecordStrokeParam(PKToolParam* record) { return StrokePart(OptionKindOf(record), record); }
PKBrushColorParam* GetRecordColorParam(PKToolParam* record) { return ColorPart(OptionKindOf(record), record); }
PKToneParam* GetRecordToneParam(PKToolParam* record) { return TonePart(OptionKindOf(record), record); }
PKFloodParam* GetRecordFloodParam(PKToolParam* record) { return FloodPart(OptionKindOf(record), record); }

namespace {
int ToolOptionKind(PKTool* tool) { return tool ? GetToolOptionKind(tool->kind) : 0; }
PKToolParam* ToolRecord(PKTool* tool) { return tool ? tool->GetParam() : nullptr; }
}  // namespace

PKBrushGeneralParam* GetToolGeneralParam(PKTool* tool) { return GeneralPart(ToolOptionKind(tool), ToolRecord(tool)); }
PKBrushShapeParam* GetToolShapeParam(PKTool* tool) { return ShapePart(ToolOptionKind(tool), ToolRecord(tool)); }
PKBrushAirbrushParam* GetToolAirbrushParam(PKTool* tool) {
  return AirbrushPart(ToolOptionKind(tool), ToolRecord(tool));
}
PKBrushStrokeParam* GetToolStrokeParam(PKTool* tool) { return StrokePart(ToolOptionKind(tool), ToolRecord(tool)); }
PKBrushColorParam* GetToolColorParam(PKTool* tool) { return ColorPart(ToolOptionKind(tool), ToolRecord(tool)); }
PKToneParam* GetGradationToneParam(PKTool* tool) { return TonePart(ToolOptionKind(tool), ToolRecord(tool)); }
PKFloodParam* GetToolFloodParam(PKTool* tool) { return FloodPart(ToolOptionKind(tool), ToolRecord(tool)); }

PKToolParam* AssignToolParam(PKToolParam* target, PKToolParam* source) {
  if (target && source) target->CopyFrom(*source);
  return target;
}

}  // namespace PKTOOL
