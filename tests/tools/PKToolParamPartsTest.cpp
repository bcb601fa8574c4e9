/*
 * Checks how the general, shape, airbrush, colour, tone, flood and stroke parts are reached from a
 * parameter record, and from a tool through the record set on it. A getter answers with a pointer
 * into the record itself, or with null when that family of records lacks the part. Both the kind
 * number and the class of the record have to fit, so the tests also try a mismatched record, a
 * tool without a record and null.
 */
#include "PKToolParamParts.h"

#include <gtest/gtest.h>

#include <memory>

#include "PKBrushParam.h"
#include "PKCustombrushParam.h"
#include "PKFillParam.h"
#include "PKFrameCutParam.h"
#include "PKGradationParam.h"
#include "PKSelectParam.h"
#include "PKShapeParam.h"
#include "PKTool.h"
#include "PKToolParamFactory.h"

using namespace PKTOOL;

TEST(PKToolParamParts, EachFamilyAnswersItsOwnParts) {
  // kind: which parts the record has (general, shape, airbrush, colour, tone, flood, stroke)
  struct Case {
    // The kinds stand for their families: 15 and 19 give the same answers, 20 adds the stroke
    // part, and 1 and 24 have none of the parts.
    int kind;
    bool general, shape, airbrush, color, tone, flood, stroke;
  } cases[] = {
      {15, true, true, true, true, false, false, false},    {19, true, true, true, true, false, false, false},
      {20, true, true, true, true, false, false, true},     {12, true, true, false, true, false, false, false},
      {27, true, true, false, false, false, false, false},  {26, false, false, false, false, true, false, false},
      {25, false, false, false, true, false, true, false},  {5, false, false, false, false, false, true, false},
      {24, false, false, false, false, false, false, false}, {1, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // The getters return pointers into this record, so they are valid only while it lives; here
    // they are just compared with null.
    std::unique_ptr<PKToolParam> record(CreateToolParam(c.kind));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GetRecordGeneralParam(record.get()) != nullptr, c.general) << c.kind;
    EXPECT_EQ(GetRecordShapeParam(record.get()) != nullptr, c.shape) << c.kind;
    EXPECT_EQ(GetRecordAirbrushParam(record.get()) != nullptr, c.airbrush) << c.kind;
    EXPECT_EQ(GetRecordColorParam(record.get()) != nullptr, c.color) << c.kind;
    EXPECT_EQ(GetRecordToneParam(record.get()) != nullptr, c.tone) << c.kind;
    EXPECT_EQ(GetRecordFloodParam(record.get()) != nullptr, c.flood) << c.kind;
    EXPECT_EQ(GetRecordStrokeParam(record.get()) != nullptr, c.stroke) << c.kind;
  }
}

TEST(PKToolParamParts, PartsAreTheRecordsOwn) {
  PKFillParam fill;
  // Comparing addresses, not values, proves that a change made through the pointer reaches the
  // record and not a copy.
  EXPECT_EQ(GetRecordColorParam(&fill), &fill.color);
  EXPECT_EQ(GetRecordFloodParam(&fill), &fill.flood);
  PKSelectParam select(4);
  EXPECT_EQ(GetRecordFloodParam(&select), &select.flood);
  PKShapeParam shape(13);
  EXPECT_EQ(GetRecordGeneralParam(&shape), &shape.general);
  PKFrameCutParam cut;
  EXPECT_EQ(GetRecordShapeParam(&cut), &cut.shape);
  PKGradationParam gradation;
  EXPECT_EQ(GetRecordToneParam(&gradation), &gradation.tone);
  EXPECT_EQ(GetRecordGeneralParam(nullptr), nullptr);
  // A record whose class does not match its kind's family has no parts.
  PKToolParam plain;
  // The kind says pen, but the object is the plain base class and has no brush parts to point to,
  // so the answer must be null.
  plain.SetToolKind(15);
  EXPECT_EQ(GetRecordGeneralParam(&plain), nullptr);
  EXPECT_EQ(GetRecordColorParam(&plain), nullptr);

  PKBrushParam source(16), target(16);
  source.SetSettingName("Pencil 2");
  source.SetOrigin("user");
  // The call returns its target, and the setting name and origin travel along with the assignment.
  EXPECT_EQ(AssignToolParam(&target, &source), &target);
  EXPECT_STREQ(target.GetSettingName(), "Pencil 2");
  EXPECT_STREQ(target.GetOrigin(), "user");
}

TEST(PKToolParamParts, ToolsReachThePartsOfTheirRecords) {
  PKBrushParam penRecord(15);
  PKTool pen;
  pen.kind = 15;
  pen.SetParam(&penRecord);
  EXPECT_EQ(GetToolGeneralParam(&pen), &penRecord.general);
  EXPECT_EQ(GetToolShapeParam(&pen), &penRecord.shape);
  EXPECT_EQ(GetToolAirbrushParam(&pen), &penRecord.airbrush);
  EXPECT_EQ(GetToolColorParam(&pen), &penRecord.color);
  // A part that the pen's record lacks gives null through the tool as well.
  EXPECT_EQ(GetToolFloodParam(&pen), nullptr);

  EXPECT_EQ(GetToolStrokeParam(&pen), nullptr);

  PKCustombrushParam customRecord;
  PKTool custom;
  custom.kind = 20;
  // The tool is given the address of a local record, which therefore has to be declared before it.
  custom.SetParam(&customRecord);
  EXPECT_EQ(GetToolStrokeParam(&custom), &customRecord.stroke);
  EXPECT_EQ(GetToolAirbrushParam(&custom), &customRecord.airbrush);

  PKShapeParam lineRecord(9);
  PKTool line;
  line.kind = 9;
  line.SetParam(&lineRecord);
  EXPECT_EQ(GetToolAirbrushParam(&line), nullptr);
  EXPECT_EQ(GetToolColorParam(&line), &lineRecord.color);

  PKGradationParam gradationRecord;
  PKTool gradation;
  gradation.kind = 26;
  gradation.SetParam(&gradationRecord);
  // A gradation has a tone part but no colour part, so a caller that works on arbitrary tools must
  // be ready for null here.
  EXPECT_EQ(GetToolColorParam(&gradation), nullptr);
  EXPECT_EQ(GetGradationToneParam(&gradation), &gradationRecord.tone);

  PKFillParam fillRecord;
  PKTool fill;
  fill.kind = 25;
  fill.SetParam(&fillRecord);
  EXPECT_EQ(GetToolColorParam(&fill), &fillRecord.color);
  EXPECT_EQ(GetToolFloodParam(&fill), &fillRecord.flood);

  // The kind alone is not enough: without a record there is nothing to point into.
  PKTool bare;
  bare.kind = 15;
  EXPECT_EQ(GetToolGeneralParam(&bare), nullptr);
  EXPECT_EQ(GetToolGeneralParam(nullptr), nullptr);
}
