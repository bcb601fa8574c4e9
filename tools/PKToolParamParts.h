// One accessor per record part: the records of different tool families hold
// the same part (general, head shape, airbrush, stroke, opacity, tone, area detection)
// at different places, and the option views, palette icons and tools reach it
// through these by the record's option kind. Each answers null when the
// record's family has no such part (or the record is not of its family's
// class).
#pragma once

namespace PKTOOL {

class PKBrushAirbrushParam;
class PKBrushColorParam;
class PKBrushGeneralParam;
class PKBrushShapeParam;
class PKBrushStrokeParam;
class PKFloodParam;
class PKTool;
class PKToneParam;
class PKToolParam;

// Shape, brush, custom brush and panel-cut records.
PKBrushGeneralParam* GetRecordGeneralParam(PKToolParam* record);
PKBrushShapeParam* GetRecordShapeParam(PKToolParam* record);
// Brush and custom brush records.
PKBrushAirbrushParam* GetRecordAirbrushParam(PKToolParam* record);
// The custom brush record's stroke part.
PKBrushStrokeParam* GetRecordStrokeParam(PKToolParam* record);
// Shape, brush, custom brush and fill records.
PKBrushColorParam* GetRecordColorParam(PKToolParam* record);
// The gradation record.
PKToneParam* GetRecordToneParam(PKToolParam* record);
// Selection and fill records.
PKFloodParam* GetRecordFloodParam(PKToolParam* record);

// The same parts of a tool's record (PKTool::GetParam), chosen by the tool's
// kind; null without a tool or record.
PKBrushGeneralParam* GetToolGeneralParam(PKTool* tool);
PKBrushShapeParam* GetToolShapeParam(PKTool* tool);
PKBrushAirbrushParam* GetToolAirbrushParam(PKTool* tool);
PKBrushStrokeParam* GetToolStrokeParam(PKTool* tool);
PKBrushColorParam* GetToolColorParam(PKTool* tool);
PKToneParam* GetGradationToneParam(PKTool* tool);
PKFloodParam* GetToolFloodParam(PKTool* tool);

// Copies the source into the target through the target's CopyFrom; answers
// the target.
PKToolParam* AssignToolParam(PKToolParam* target, PKToolParam* source);

}  // namespace PKTOOL
