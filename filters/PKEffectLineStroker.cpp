/*
 * Turns placed quadratic curves into tapered pen strokes on a layer. The constructor fixes the
 * colour, the selection and the taper widths, Begin opens the drawing, Stroke works out where
 * along its curve those widths apply, and End closes the drawing. Begin has to succeed before the
 * first Stroke. The destructor ends the drawing before it puts back the image resolution that the
 * constructor replaced.
 */
#include "PKEffectLineStroker.h"

#include <cmath>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "PKBitmapLayer.h"
#include "PKFilterOverSampling.h"
#include "PKPixelConvert.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "PKVectorShapes.h"

namespace PKTOOL {

namespace {
constexpr double kPi = 3.14159265358979323846;
// The angles whose sines make the nine widths of a taper.
constexpr double kRampDegrees[9] = {0, 11, 22, 33, 45, 56, 67, 78, 90};
}  // namespace

// 25.4 mm give 4800 units; 1 mm gives 188.97, cut to 188.
double pkEffectLineMmToVector(double mm) {
  return double(pkTruncToInt(KxLength(mm, KxLength::kUnitMillimeter).GetAs(KxLength::kUnitInch) * kEffectLineVectorUnits));
}

PKEffectLineStroker::PKEffectLineStroker(PKBitmapLayer* target, const KxRect& area, int paste, int overFactor,
                                         bool taperIn, bool taperOut, double lineWidth)
    : m_target(target), m_image(target->GetImage()), m_savedResolution(m_image->GetResolution()), m_area(area),
      m_clip(area), m_paste(paste), m_overFactor(overFactor), m_in(taperIn), m_out(taperOut) {
  SetTipSize(lineWidth * 0.5);
  // Oversampled lines keep the default colour 0xFF000000 whatever the mode.
  if (overFactor <= 1) {
    if (paste == kPasteWhite) m_color = 0xFFFFFFFFu;
    else if (paste >= kPasteTransparent && paste <= kPasteTransparentOnWhite) m_color = 0;
  }
  // Positions stay 0 here and are filled in by Stroke in this same order; the count ends as 2, 10
  // or 18, and 18 fills m_profile completely.
  auto add = [&](double width) { m_profile[m_count++] = _VVPRESSURE{float(width), 1.0f, 0.0f, 0.0f}; };
  if (m_in)
    for (double d : kRampDegrees) add(std::sin(d * kPi / 180.0));
  else
    add(1.0);
  if (m_out)
    for (int k = 8; k >= 0; --k) add(std::sin(kRampDegrees[k] * kPi / 180.0));
  else
    add(1.0);

  if (PKPageEditViewBase* view = pkGetPageServices()->GetActivePageEditView())
    if (PKPageDocument* page = view->GetDocument())
      if (PKSelectArea* sel = page->GetSelectArea(); sel && !sel->IsEmpty()) m_selection = sel;

  m_image->SetResolution(target->GetResolution());
  m_base.Initialize();
  m_draw.Initialize();
}

PKEffectLineStroker::~PKEffectLineStroker() {
  End();
  m_image->SetResolution(m_savedResolution);
}

bool PKEffectLineStroker::Begin() {
  m_drawing = m_draw.DrawLayer(m_target, &m_base, m_selection, &m_clip);
  // The fill goes down before the strokes, whose colour is 0 in these two modes; done later it
  // would cover them.
  if (m_drawing && m_overFactor <= 1 && (m_paste == kPasteTransparentOnBlack || m_paste == kPasteTransparentOnWhite)) {
    KxRect fill;
    if (fill.IntersectRect(m_area, m_image->GetRect()))
      m_image->RectFill(fill, 0, m_paste == kPasteTransparentOnBlack ? 0xFF000000u : 0xFFFFFFFFu);
  }
  return m_drawing;
}

void PKEffectLineStroker::SetTipSize(double size) {
  m_pen = _VBIGPENHEAD{};
  m_pen.tipRatio = 1.0f;
  m_pen.tipSize = float(size);
}

void PKEffectLineStroker::Stroke(const KxPoint& p0, const KxPoint& p1, const KxPoint& p2, double inRate,
                                 double outRate) {
  const double U = QuadBezierLengthInt(p0, p1, p2, 64);
  // With a length of 800, inRate 25 puts the rising widths at 0, 25, 50 up to 200, and outRate 50
  // the falling ones at 400, 450 up to 800.
  const double a = inRate / 100.0 * U, b = outRate / 100.0 * U;
  int e = 0;
  if (m_in)
    for (int n = 0; n <= 8; ++n) m_profile[e++].position = float(a * n / 8.0);
  else
    m_profile[e++].position = 0.0f;
  if (m_out)
    for (int n = 0; n <= 8; ++n) m_profile[e++].position = float(U - b + b * n / 8.0);
  else
    m_profile[e++].position = float(U);
  const _VDRAWSEGMENT seg{p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, float(U), 0, m_count};
  RECT changed;
  m_draw.DrawStroke(seg, m_profile, m_pen, m_color, kVDrawWidthPressure, &changed);
}

void PKEffectLineStroker::End() {
  if (!m_drawing) return;
  // Cleared first, so the destructor's call after an explicit End does nothing.
  m_drawing = false;
  m_draw.Terminate();
}

}  // namespace PKTOOL
