// The parameter record of the brush tools (pen, pencil, magic, eraser,
// airbrush; the custom brush extends it): four parts, three switches and the
// pressure and tilt curves that shape the pen input. The record's flags (set
// by the constructor from the tool kind) choose which sections are stored.
#pragma once

#include "PKBrushAirbrushParam.h"
#include "PKBrushColorParam.h"
#include "PKBrushGeneralParam.h"
#include "PKBrushShapeParam.h"
#include "PKToolParam.h"
#include "win32/base.h"

namespace PKTOOL {

class PKBrushParam : public PKToolParam {
public:
  enum : uint32_t {
    kStoreAirbrush = 0x100000,
    kStoreOpacity = 0x200000,
    kStoreVectorErase = 0x400000,
    kStoreRemoveVector = 0x800000,
    kStoreViewScale = 0x1000000,
  };
  static constexpr int kMaxCurvePoints = 8;

  // The flags of the parts and the record for kinds 15 to 19 (other kinds:
  // the variant flag only, parts without optional sections).
  explicit PKBrushParam(int kind);

  virtual void Copy(const PKBrushParam& source);
  void Reset() override;
  // Each part whose required key is missing is reset; the read goes on.
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;
  // The curves: a missing, miscounted or too short curve falls back to its
  // default. Always 1.
  int ReadExtra(KxPreferenceFile& file) override;
  void WriteExtra(KxPreferenceFile& file) override;

  // Pressure (0,0)-(255,255); tilt (0,0)-(130,255)-(200,255)-(255,130).
  // Points beyond the count become (0,0).
  void ResetPressureCurve();
  void ResetTiltCurve();
  // The process-wide tables from this record's curves.
  void BuildPressureTable() const;
  void BuildTiltTable() const;

  PKBrushGeneralParam general;
  PKBrushShapeParam shape;
  PKBrushAirbrushParam airbrush;
  PKBrushColorParam color;
  int32_t vectorEraseLine = 0;  // "VectorEraseLine"
  int32_t removeVector = 0;     // "RemoveVector"
  int32_t syncViewScale = 0;    // "SyncViewScale": the size follows the view's zoom
  POINT pressureCurve[kMaxCurvePoints] = {};
  int32_t pressureCount = 2;
  POINT tiltCurve[kMaxCurvePoints] = {};
  int32_t tiltCount = 4;
};

}  // namespace PKTOOL
