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

// The record's part `member` when the record is of the member's class.
template <class Part, class Record>
Part* PartOf(PKToolParam* record, Part Record::*member) {
  auto* owner = dynamic_cast<Record*>(record);
  return owner ? &(owner->*member) : nullptr;
}

// The parts by option kind; each family's record class holds its parts.
PKBrushGeneralParam* GeneralPart(int optionKind, PKToolParam* record) {
  switch (optionKind) {
    case kOptionKindShape: return PartOf(record, &PKShapeParam::general);
    case kOptionKindBrush:
    case kOptionKindCustombrush: return PartOf(record, &PKBrushParam::general);
    case kOptionKindFrameCut: return PartOf(record, &PKFrameCutParam::general);
    default: return nullptr;
  }
}

PKBrushShapeParam* ShapePart(int optionKind, PKToolParam* record) {
  switch (optionKind) {
    case kOptionKindShape: return PartOf(record, &PKShapeParam::shape);
    case kOptionKindBrush:
    case kOptionKindCustombrush: return PartOf(record, &PKBrushParam::shape);
    case kOptionKindFrameCut: return PartOf(record, &PKFrameCutParam::shape);
    default: return nullptr;
  }
}

PKBrushAirbrushParam* AirbrushPart(int optionKind, PKToolParam* record) {
  if (optionKind != kOptionKindBrush && optionKind != kOptionKindCustombrush) return nullptr;
  return PartOf(record, &PKBrushParam::airbrush);
}

PKBrushStrokeParam* StrokePart(int optionKind, PKToolParam* record) {
  if (optionKind != kOptionKindCustombrush) return nullptr;
  return PartOf(record, &PKCustombrushParam::stroke);
}

PKBrushColorParam* ColorPart(int optionKind, PKToolParam* record) {
  switch (optionKind) {
    case kOptionKindShape: return PartOf(record, &PKShapeParam::color);
    case kOptionKindBrush:
    case kOptionKindCustombrush: return PartOf(record, &PKBrushParam::color);
    case kOptionKindFill: return PartOf(record, &PKFillParam::color);
    default: return nullptr;
  }
}

PKToneParam* TonePart(int optionKind, PKToolParam* record) {
  if (optionKind != kOptionKindGradation) return nullptr;
  return PartOf(record, &PKGradationParam::tone);
}

PKFloodParam* FloodPart(int optionKind, PKToolParam* record) {
  switch (optionKind) {
    case kOptionKindSelect: return PartOf(record, &PKSelectParam::flood);
    case kOptionKindFill: return PartOf(record, &PKFillParam::flood);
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
