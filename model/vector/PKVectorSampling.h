// Turns the pen samples of one stroke into quadratic curve pieces with
// pressure lists. Per sample: the taper stage fades the pressure in over the
// first taperIn units and out over the last taperOut units (holding back
// what a fade-out could still touch); turn detection on a window of up to
// 200 samples fixes points where the line leaves a band around its chord;
// pressure change points keep the samples where pressure moved by the
// tolerance; curve fitting chains the fixed points into pieces through the
// midpoints of smooth runs. A preview piece reaches the newest fixed point.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "PKVectorBase.h"
#include "PKVectorTypes.h"

namespace PKTOOL {

class PKVectorSampling : public PKVectorBase {
public:
  static constexpr int kWindow = 200;
  static constexpr int32_t kLastSampleNo = 0x7FFFFFFF;

  PKVectorSampling();
  ~PKVectorSampling() override;

  void Initialize();
  void Terminate();
  bool BeginStroke(float turnTolerance, float taperIn, float taperOut, float pressureTolerance, float fitTolerance);
  // Returns the number of final pieces this sample produced (see Curves()).
  int AddSample(int x, int y, float pressure, float angle, float ratio, int32_t sampleNo, int32_t kind);
  int Finish();
  bool IsActive() const { return m_active; }

  // Results of the last AddSample: pieces with their entries in Pressures().
  const std::vector<_VCURVE>& Curves() const { return m_curves; }
  const std::vector<_VVPRESSURE>& Pressures() const { return m_pressures; }
  const _VCURVE& PreviewCurve() const { return m_preview; }
  const std::vector<_VVPRESSURE>& PreviewPressures() const { return m_previewPressures; }

  // Hand-shake correction: the average of the newest min(n, held) positions.
  void SmoothPosition(int x, int y, float pressure, int& outX, int& outY, float& outPressure, int n);

  // Pressure change points (used when older strokes are rebuilt).
  void AddChangePoint(float pressure, float value1, float value2, float position);
  void InsertChangePoints(const _VSTROKE* samples, int n);
  const std::deque<_VVPRESSURE>& ChangePoints() const { return m_changes; }
  // Fits curve pieces through fixed points (the older-form converter hands
  // its stroke points here directly); returns the pieces in Curves().
  int FitCurves(const std::vector<_VSTROKE>& points);
  // Taper stage alone: holds the sample back or releases it, with any held
  // before, faded; returns how many TaperOutput() holds.
  int TaperSample(const _VSTROKE& s);
  const std::vector<_VSTROKE>& TaperOutput() const { return m_released; }

private:
  float PressureAt(float p);
  void ApplyTaper(float from, float to, float pa, float pb, bool fadeOut);
  void ReleaseWhile(float below);
  // Turn detection and change points.
  int DetectTurn() const;
  void ExtractChangePoints(size_t from, size_t to);
  void AppendFit(const _VSTROKE& s);
  // Curve fitting.
  void StoreCurve(const _VSTROKE& p, const _VSTROKE& c, const _VSTROKE& e);
  void StoreLine(const _VSTROKE& p, const _VSTROKE& e);
  _VCURVE MakePiece(const _VSTROKE& p, int cx, int cy, const _VSTROKE& e, float length) const;
  void CollectPressures(float length, float b, float e, std::vector<_VVPRESSURE>& out, bool consume);

  bool m_initialized = false;
  bool m_active = false;
  float m_turnTolerance = 0, m_pressureTolerance = 0, m_taperIn = 0, m_taperOut = 0, m_fitTolerance = 0;
  float m_strokeLength = 0;
  int m_lastX = 0, m_lastY = 0;
  std::vector<_VSTROKE> m_window;
  std::vector<_VSTROKE> m_fitRing;
  std::deque<_VSTROKE> m_smooth;
  std::vector<_VSTROKE> m_fitList;
  std::vector<_VCURVE> m_curves;
  std::vector<_VVPRESSURE> m_pressures;
  _VSTROKE m_anchor{};
  std::vector<_VSTROKE> m_pending;
  std::vector<_VSTROKE> m_released;  // the taper output of this call
  std::deque<_VVPRESSURE> m_changes;
  std::vector<_VVPRESSURE> m_previewPressures;
  _VCURVE m_preview{};
};

}  // namespace PKTOOL
