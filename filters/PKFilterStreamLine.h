// Stream lines: a row of parallel tapered strokes drawn into a raster layer as
// an effect line. This is the filter object with its settings record; the
// stroke drawing and the on-canvas editing join it with the effect-line
// drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "PKFilter.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKLayer;

// The settings of one stream-line effect, copied as a whole between the
// filter, the last-used settings, the saved sets and the command's record.
// Lengths in millimetres, angles in degrees, the centre in pixels of the
// page's base resolution.
struct _STREAMLINE_DATA {
  enum : int32_t { kLagCount = 512, kNameSize = 260 };
  // Paste modes (Color).
  enum : int32_t { kBlack = 0, kWhite = 1, kTransparent = 2, kBlackBackground = 3, kWhiteBackground = 4 };

  int32_t LineCount;
  double LineLength, DisturbLength, LineWidth, DisturbLineWidth, Curve, DisturbCurve, CenterLength,
      DisturbCenterLength, LineLag;
  double LagTable[kLagCount];
  int32_t ArrangeType;
  double Angle, DisturbAngle;
  int32_t InLineRate, OutLineRate;
  int32_t LengthCheck, WidthCheck, AngleCheck, CurveCheck, CenterLengthCheck, LagCheck, InLineCheck, OutLineCheck;
  int32_t Color;
  int32_t CenterX, CenterY;
  uint32_t RandomBase;
  int32_t OverSampling;
  char Name[kNameSize];
};
static_assert(sizeof(_STREAMLINE_DATA) == 4520, "the stream-line settings block is 4520 bytes");

void SetStreamLineDefaults(_STREAMLINE_DATA& record);
// The record's preference-file keys ("SLFilter..."), the lag table as a blob
// of big-endian doubles. Reading starts from the defaults, keeps them for
// missing keys and answers 0 with the defaults when a read throws.
void WriteStreamLineKeys(KxPreferenceFile& file, const _STREAMLINE_DATA& record);
int ReadStreamLineKeys(KxPreferenceFile& file, _STREAMLINE_DATA& record);

// The process's last-used settings (new filters start from them) and its
// list of saved sets (index 0 first). User-interface thread only.
_STREAMLINE_DATA& GetLastUsedStreamLine();
std::vector<_STREAMLINE_DATA>& GetStreamLineSets();
void WriteLastUsedStreamLine(KxPreferenceFile& file);
int ReadLastUsedStreamLine(KxPreferenceFile& file);
void ResetLastUsedStreamLine();
// Writes set index; 0 when there is no such set.
int WriteStreamLineSet(KxPreferenceFile& file, int index);
// Appends the set the file holds; 0 (nothing appended) when it cannot be read.
int ReadStreamLineSet(KxPreferenceFile& file);
// The record as layer files and command settings carry it: one archive
// section with the lag table in a nested one. Reading checks the table's count
// against the section and leaves the record unchanged when it throws.
void SerializeStreamLine(KxArchive& ar, _STREAMLINE_DATA& record);

class PKFilterStreamLine : public PKFilter {
public:
  enum EditMode : int32_t { kEditHand = 0, kEditMove = 1, kEditMoveDrawing = 2 };

  // Starts from the last-used settings.
  PKFilterStreamLine();
  uint32_t GetKind() const override { return kStreamLine; }
  int GetBitmapId() const override { return 666; }
  // The centre scaled by num / den and moved by offset (truncated).
  void ScaleCenter(double num, double den, const KxPoint& offset) override;
  // The last-used settings again; the layer is no longer cleared.
  void ResetSettings() override;
  // 1: the settings become the last-used ones; otherwise the copy
  // ApplyOffset kept is put back.
  void StoreSettings(int toLastUsed) override;
  // The layer-file and command record of the settings.
  void Serialize(KxArchive& ar) override;
  void CopyFrom(const PKFilter& source) override;
  // "流线".
  void GetName(KxString& out) const override;
  // Adds the stored offset (at the reference resolution) to the centre,
  // scaled to the coordinate resolution, and keeps the settings as the
  // saved copy. Answers 1.
  int ApplyOffset(double reference) override;

  // The paste mode as it applies to the layer: a 2-bit layer takes every
  // mode; other layers have no white, so white becomes black, white
  // background becomes black background and an unknown mode black.
  int32_t GetPasteModeForLayer() const;

  // The raster layer the effect is drawn into (not owned).
  PKLayer* GetLayer() const { return m_pLayer; }
  void SetLayer(PKLayer* layer) { m_pLayer = layer; }
  int32_t GetEditMode() const { return m_nEditMode; }
  void SetEditMode(int32_t mode) { m_nEditMode = mode; }

  _STREAMLINE_DATA settings;
  // The settings as ApplyOffset left them.
  _STREAMLINE_DATA savedSettings;

private:
  PKLayer* m_pLayer = nullptr;
  uint32_t m_nRandomState = 0;
  int32_t m_nEditMode = kEditHand;
};

}  // namespace PKTOOL
