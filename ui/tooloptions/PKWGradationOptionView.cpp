#include "PKWGradationOptionView.h"

#include <algorithm>

#include "KxString.h"
#include "KxWControl.h"
#include "PKGradationParam.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKOptionViewControls.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKPalettesTemplates.h"
#include "PKToolButtonPictures.h"
#include "PKTool.h"
#include "PKWColorHost.h"
#include "PKWCurveGraph.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

PKWGradationOptionView::PKWGradationOptionView()
    : PKWToolOptionView(kOptionPanelGradation, kTemplate),
      m_linear(KxWFlatButton::kCheck),
      m_ellipse(KxWFlatButton::kCheck) {}

PKWGradationOptionView::~PKWGradationOptionView() {
  DestroyOwnWindows({m_graph.get()});
}

PKGradationParam* PKWGradationOptionView::Param() const { return ToolParam<PKGradationParam>(); }

void PKWGradationOptionView::BindControls() {
  RegisterControl(&m_linear, kLinear);
  RegisterControl(&m_ellipse, kEllipse);
  RegisterControl(&m_repeat, kRepeatType);
}

int PKWGradationOptionView::OnInitDialog() {
  SetupCheckButton(m_linear, kLinearBitmap, kStringLinearHint);
  SetupCheckButton(m_ellipse, kEllipseBitmap, kStringEllipseHint);
  SetControlFont(m_linear.GetHandle());
  SetControlFont(m_ellipse.GetHandle());
  RECT place{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kGraphPlace), &place);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  auto graph = std::make_unique<PKWCurveGraph>();
  graph->maxPoints = PKGradationParam::kMaxCurvePoints;
  if (graph->Create(m_hWnd, kGraphId, place)) m_graph = std::move(graph);
  // The strip: the graph's width, from its bottom down.
  m_stripRect = {place.left, place.bottom, place.right, place.bottom + kStripHeight};
  m_repeat.FillComboFromStrings(kStringFirstRepeat, kStringLastRepeat, 0, static_cast<HMODULE>(pkPalettesModule()));
  return PKWToolOptionView::OnInitDialog();
}

void PKWGradationOptionView::ShowCreateMode(int mode) {
  if (mode != 0 && mode != 1) return;
  m_linear.SetCheck(mode == 0 ? 1 : 0, 1);
  m_ellipse.SetCheck(mode == 1 ? 1 : 0, 1);
  KxString start, end;
  LoadPalettesString(start, mode == 0 ? kStringStart : kStringCentre);
  LoadPalettesString(end, mode == 0 ? kStringEnd : kStringCircumference);
  ::SetDlgItemTextA(m_hWnd, kStartLabel, start.GetStr());
  ::SetDlgItemTextA(m_hWnd, kEndLabel, end.GetStr());
  EnableItem(m_hWnd, kInCircleOnly, mode == 1);
}

void PKWGradationOptionView::Refresh() {
  PKGradationParam* p = Param();
  if (!p) return;
  ShowCreateMode(p->createMode);
  ::SendDlgItemMessageA(m_hWnd, kRepeatType, CB_SETCURSEL, static_cast<WPARAM>(p->repeatType), 0);
  SetChecked(m_hWnd, kInCircleOnly, p->inCircleOnly);
  if (m_graph) {
    m_graph->xMin = m_graph->yMin = 0;
    m_graph->xMax = m_graph->yMax = 255;
    m_graph->maxPoints = PKGradationParam::kMaxCurvePoints;
    m_graph->SetPoints(p->curve, std::clamp(p->curveCount, 0, static_cast<int>(PKGradationParam::kMaxCurvePoints)));
    ::InvalidateRect(m_graph->GetHandle(), nullptr, TRUE);
  }
  RebuildStrip();
  SetChecked(m_hWnd, kToneCreate, p->createTone);
  bool enable = true;
  if (PKPageEditView* view = GetActivePageEditView())
    if (PKLayer* layer = view->GetCurrentLayer()) enable = layer->GetTypeCode() == kLayerRasterV3;
  EnableItem(m_hWnd, kToneCreate, enable);
}

// Only raster layers of the current format take the gradation as drawing.
void PKWGradationOptionView::OnLayerChanged(PKLayer* layer) {
  if (!layer) return;
  EnableItem(m_hWnd, kToneCreate, layer->GetTypeCode() == kLayerRasterV3);
}

void PKWGradationOptionView::OnColorsChanged() { RebuildStrip(); }

std::vector<uint8_t> PKWGradationOptionView::BuildStrip(const int* values, int width, int height,
                                                         bool drawingColour) {
  std::vector<uint8_t> strip(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), 0);
  if (width <= 0 || height <= 0) return strip;
  const int f = drawingColour ? 0 : 255;
  for (int x = 0; x < width; ++x) {
    const int v = std::clamp(values[x], 0, 255);
    const int g1 = std::max(0, 255 - (((((256 - v) * 255) >> 8) * (255 - f)) >> 8));
    const int g2 = std::max(0, g1 - ((((v * 255) >> 8) * 63) >> 8));
    for (int y = 0; y < height; ++y) {
      const bool first = ((x / kCell) + (y / kCell)) % 2 == 0;
      strip[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(first ? g1 : g2);
    }
  }
  // The black frame.
  for (int x = 0; x < width; ++x) strip[x] = strip[static_cast<size_t>(height - 1) * width + x] = 0;
  for (int y = 0; y < height; ++y) strip[static_cast<size_t>(y) * width] = strip[static_cast<size_t>(y) * width + width - 1] = 0;
  return strip;
}

void PKWGradationOptionView::RebuildStrip() {
  const int width = m_stripRect.right - m_stripRect.left, height = m_stripRect.bottom - m_stripRect.top;
  if (!m_graph || width <= 0 || height <= 0) return;
  std::vector<int> values(static_cast<size_t>(width), 0);
  m_graph->ComputeTable(values.data(), width);
  PKWColorHost* colors = pkGetColorHost();
  const bool drawingColour = !colors || colors->GetCurrentIndex() == 0;
  m_strip = BuildStrip(values.data(), width, height, drawingColour);
  if (m_hWnd) ::InvalidateRect(m_hWnd, &m_stripRect, FALSE);
}

void PKWGradationOptionView::PaintStrip(HDC dc) {
  const int width = m_stripRect.right - m_stripRect.left, height = m_stripRect.bottom - m_stripRect.top;
  if (m_strip.size() != static_cast<size_t>(width) * height || m_strip.empty()) return;
  std::vector<uint32_t> pixels(m_strip.size());
  for (size_t i = 0; i < m_strip.size(); ++i) pixels[i] = 0x010101u * m_strip[i];
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  ::SetDIBitsToDevice(dc, m_stripRect.left, m_stripRect.top, width, height, 0, 0, 0, height, pixels.data(), &info,
                      DIB_RGB_COLORS);
}

int PKWGradationOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (dc) PaintStrip(dc);
    ::EndPaint(m_hWnd, &ps);
    *result = 0;
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  PKGradationParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kLinear || id == kEllipse)) {
    p->createMode = id == kLinear ? 0 : 1;
    ShowCreateMode(p->createMode);
  } else if (code == CBN_SELCHANGE && id == kRepeatType) {
    const int index = static_cast<int>(::SendDlgItemMessageA(m_hWnd, kRepeatType, CB_GETCURSEL, 0, 0));
    if (index >= 0) p->repeatType = index;
  } else if (code == BN_CLICKED && id == kInCircleOnly) {
    p->inCircleOnly = IsChecked(m_hWnd, kInCircleOnly) ? 1 : 0;
  } else if (code == BN_CLICKED && id == kToneCreate) {
    p->createTone = IsChecked(m_hWnd, kToneCreate) ? 1 : 0;
    if (PKWColorHost* colors = pkGetColorHost()) colors->ApplyToCurrentLayer();
  } else if (id == kGraphId && code == PKWCurveGraph::kCodeReleased) {
    if (m_graph) {
      POINT points[PKGradationParam::kMaxCurvePoints] = {};
      const int count = m_graph->GetPoints(points, PKGradationParam::kMaxCurvePoints);
      // A curve has its two ends at least.
      if (count >= 2) {
        std::copy(points, points + PKGradationParam::kMaxCurvePoints, p->curve);
        p->curveCount = count;
      }
    }
    RebuildStrip();
  } else if (id == kGraphId && code == PKWCurveGraph::kCodeChanged) {
    RebuildStrip();
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
