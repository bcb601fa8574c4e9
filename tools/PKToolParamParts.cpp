#include "PKToolParamParts.h"

#include "PKBrushParam.h"
#include "PKFillParam.h"
#include "PKFrameCutParam.h"
#include "PKGradationParam.h"
#include "PKSelectParam.h"
#include "PKShapeParam.h"
#include "PKToolKinds.h"

namespace PKTOOL {

namespace {

int OptionKindOf(const PKToolParam* record) { return record ? GetToolOptionKind(record->GetToolKind()) : 0; }

}  // namespace

PKBrushGeneralParam* GetRecordGeneralParam(PKToolParam* record) {
  switch (OptionKindOf(record)) {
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

PKBrushShapeParam* GetRecordShapeParam(PKToolParam* record) {
  switch (OptionKindOf(record)) {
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

PKBrushAirbrushParam* GetRecordAirbrushParam(PKToolParam* record) {
  const int optionKind = OptionKindOf(record);
  if (optionKind != kOptionKindBrush && optionKind != kOptionKindCustombrush) return nullptr;
  auto* brush = dynamic_cast<PKBrushParam*>(record);
  return brush ? &brush->airbrush : nullptr;
}

PKBrushColorParam* GetRecordColorParam(PKToolParam* record) {
  switch (OptionKindOf(record)) {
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

PKToneParam* GetRecordToneParam(PKToolParam* record) {
  if (OptionKindOf(record) != kOptionKindGradation) return nullptr;
  auto* gradation = dynamic_cast<PKGradationParam*>(record);
  return gradation ? &gradation->tone : nullptr;
}

PKFloodParam* GetRecordFloodParam(PKToolParam* record) {
  switch (OptionKindOf(record)) {
    case kOptionKindSelect:
      if (auto* select = dynamic_cast<PKSelectParam*>(record)) return &select->flood;
      return nullptr;
    case kOptionKindFill:
      if (auto* fill = dynamic_cast<PKFillParam*>(record)) return &fill->flood;
      return nullptr;
    default: return nullptr;
  }
}

PKToolParam* AssignToolParam(PKToolParam* target, PKToolParam* source) {
  if (target && source) target->CopyFrom(*source);
  return target;
}

}  // namespace PKTOOL
