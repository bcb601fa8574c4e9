/*
 * Converts the handle positions of two slider strips into the levels numbers of m_params, and
 * restores the handles from them at the next opening. InitValues creates the strips, counts the
 * histogram when there is no client, and draws the pictures from those counts. While preview is
 * on, a handle change runs ComputeLevels, whose Preview step calls StoreLevels before anything
 * reads m_params. A client gets the block with its curve table filled; otherwise the levels go to
 * the page's current layer.
 */
#include "PKWLevelFilterDlg.h"

#include <algorithm>
#include <cmath>

#include "KxWaitCursor.h"
#include "KxWPopupSlider.h"
#include "PKDialogsModule.h"
#include "PKPixelFilterEngine.h"
#include "PKCurrentLayerFilters.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

#ifndef STM_SETIMAGE
#define STM_SETIMAGE 0x0172
#endif

RECT ChildRect(HWND dialog, int id) {
  RECT r{};
  HWND child = ::GetDlgItem(dialog, id);
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A picture of the given size painted by paint(dc, width, height).
template <class Paint>
HBITMAP MakePicture(HWND window, int width, int height, Paint paint) {
  if (width <= 0 || height <= 0) return nullptr;
  HDC screen = ::GetDC(window);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made from the window's DC, not the memory one: a new memory DC holds a one-pixel monochrome
  // bitmap, and a bitmap compatible with it would be monochrome too.
  HBITMAP picture = ::CreateCompatibleBitmap(screen, width, height);
  ::ReleaseDC(window, screen);
  HGDIOBJ old = ::SelectObject(dc, picture);
  paint(dc, width, height);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return picture;
}

void FillColumn(HDC dc, int x, int top, int bottom, COLORREF colour) {
  if (bottom <= top) return;
  RECT r{x, top, x + 1, bottom};
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

}  // namespace

PKWLevelFilterDlg::PKWLevelFilterDlg() = default;

PKWLevelFilterDlg::~PKWLevelFilterDlg() { FreePictures(); }

const PkDialogTemplate* PKWLevelFilterDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

int PKWLevelFilterDlg::ControlWidth(HWND control) const {
  RECT r{};
  ::GetClientRect(control, &r);
  return r.right - r.left;
}

void PKWLevelFilterDlg::InitValues() {
  m_input = std::make_unique<PKWLevelInSliderCtrl>();
  m_output = std::make_unique<PKWLevelOutSliderCtrl>();
  m_input->Create(m_hWnd, kSliderId, ChildRect(m_hWnd, kInputPlaceId));
  m_output->Create(m_hWnd, kSliderId, ChildRect(m_hWnd, kOutputPlaceId));
  ::ShowWindow(::GetDlgItem(m_hWnd, kInputPlaceId), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, kOutputPlaceId), SW_HIDE);
  // The histogram of the layer being filtered; a client's layer is the
  // pending transform's, which this dialog does not reach: its counters stay.
  if (!m_pClient)
    if (PKPageDocument* page = GetPage()) CountCurrentLayerHistogram(page, m_counts);
  // A nonzero reserved3, the saved white handle, marks a block that StoreLevels has filled. With 0
  // the new strips keep their own starting positions. Saved positions exclude the inset, so it is
  // added back: 200 becomes 205.
  if (m_params.reserved3 != 0) {
    m_input->whiteX = m_params.reserved3 + kMarkerInset;
    m_input->gamma = m_params.reserved4;
    m_input->blackX = m_params.reserved5[0] + kMarkerInset;
    m_output->whiteX = m_params.reserved5[1] + kMarkerInset;
    m_output->blackX = m_params.reserved5[2] + kMarkerInset;
  }
  DrawFrames();
}

void PKWLevelFilterDlg::StoreLevels() {
  if (!m_input || !m_output || !m_input->GetHandle()) return;
  // The input strip's width sets the scale for both strips. At 266 pixels a is 255 and s is 1, so
  // whiteX 205 means handle 200 and level 200.
  const int a = ControlWidth(m_input->GetHandle()) - 11;
  const double s = a > 0 ? 255.0 / a : 0.0;
  const int whiteHandle = m_input->whiteX - kMarkerInset, blackHandle = m_input->blackX - kMarkerInset;
  const int brightHandle = m_output->whiteX - kMarkerInset, darkHandle = m_output->blackX - kMarkerInset;
  const double gamma = m_input->gamma;
  const double w = std::clamp(s * whiteHandle, 0.0, 255.0);
  const double b = std::clamp(s * blackHandle, 0.0, 255.0);
  // Gamma places the middle level between white and black. With w 200 and b 40, gamma 1 gives 120,
  // 0.5 gives 160 and 1.5 gives 80.
  const double m = w - gamma * (w - b) * 0.5;
  // The output strip runs from bright to dark, so positions are subtracted from 255: with s at 1,
  // a handle at 55 gives 200.
  const int ob = std::clamp(static_cast<int>(255 - s * brightHandle), 0, 255);
  const int od = std::clamp(static_cast<int>(255 - s * darkHandle), 0, 255);
  const int om = ob + (od - ob) / 2;
  // Clears the whole block, the curve table included, which is why Preview builds the table for a
  // client after this method has run.
  m_params = _ADJUSTPARAM();
  m_params.levelInput[0] = w;
  m_params.levelInput[1] = m;
  m_params.levelInput[2] = b;
  m_params.levelOutput[0] = ob;
  m_params.levelOutput[1] = om;
  m_params.levelOutput[2] = od;
  m_params.reserved3 = whiteHandle;
  m_params.reserved4 = gamma;
  m_params.reserved5[0] = blackHandle;
  m_params.reserved5[1] = brightHandle;
  m_params.reserved5[2] = darkHandle;
}

void PKWLevelFilterDlg::ComputeLevels() { Preview(); }

// The block is filled from the handles here: turning the preview on shows
// where the handles are now.
void PKWLevelFilterDlg::Preview() {
  StoreLevels();
  if (m_pClient) {
    PKPixelFilterEngine engine(m_params);
    engine.MakeLevelsTable(m_params.curve);
    m_pClient->StepSettingsChanged(&m_params, 1);
    return;
  }
  if (PKPageDocument* page = GetPage()) ApplyLevelsToCurrentLayer(page, m_params);
}

void PKWLevelFilterDlg::ReadControls() {
  // In settings-only mode with preview on the block is already current.
  if (!(m_bSettingsOnly && m_bPreview)) StoreLevels();
}

void PKWLevelFilterDlg::ClientOk() {
  // With preview off the table may not match the present handles, so it is built before the final
  // call, which passes 0 where Preview passes 1.
  if (!m_bPreview) ComputeLevels();
  m_pClient->StepSettingsChanged(&m_params, 0);
}

void PKWLevelFilterDlg::ApplyOk(PKPageDocument* page) { ApplyLevelsWithUndo(page, m_params, m_bPreview); }

void PKWLevelFilterDlg::AutoLevels() {
  if (!m_input) return;
  KxWaitCursor wait;
  const int w = ControlWidth(::GetDlgItem(m_hWnd, kHistogramId));
  // The peak is taken from counters 0 to 254. A peak of 1000 gives a limit of 100, and the first
  // counter above it from each end sets a handle. If all counters are 0, the handles stay and only
  // gamma is reset.
  const uint32_t m = *std::max_element(m_counts, m_counts + 255);
  const uint32_t limit = m / 10;
  for (int j = 0; j < 256; ++j)
    if (m_counts[j] > limit) {
      // The counter's column in the histogram picture plus the inset: counter 64 in a frame 512
      // pixels wide gives 128 + 5 = 133.
      m_input->blackX = j * w / 256 + kMarkerInset;
      break;
    }
  for (int j = 254; j >= 0; --j)
    if (m_counts[j] > limit) {
      m_input->whiteX = j * w / 256 + kMarkerInset;
      break;
    }
  m_input->gamma = 1.0;
  if (m_input && m_input->GetHandle()) ::InvalidateRect(m_input->GetHandle(), nullptr, TRUE);
  if (m_bPreview) ComputeLevels();
}

void PKWLevelFilterDlg::FreePictures() {
  for (HBITMAP* p : {&m_histogramPicture, &m_rampPicture})
    if (*p) {
      ::DeleteObject(*p);
      *p = nullptr;
    }
}

void PKWLevelFilterDlg::DrawFrames() {
  HWND histogram = ::GetDlgItem(m_hWnd, kHistogramId), ramp = ::GetDlgItem(m_hWnd, kRampId);
  RECT hr{}, rr{};
  ::GetClientRect(histogram, &hr);
  ::GetClientRect(ramp, &rr);
  // The tallest bar is the largest of counters 1..254, at least 1.
  uint32_t most = std::max<uint32_t>(1, *std::max_element(m_counts + 1, m_counts + 255));
  HBITMAP bars = MakePicture(m_hWnd, hr.right, hr.bottom, [&](HDC dc, int width, int height) {
    RECT all{0, 0, width, height};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    for (int i = 0; i <= width - 2; ++i) {
      // Computed in 64 bits because height times a counter can pass 32 bits. Counters 0 and 255
      // were left out of most and may exceed it, so the bar is clipped to the frame's height.
      const uint64_t bar = uint64_t(height) * m_counts[i * 256 / width] / most;
      FillColumn(dc, i, height - static_cast<int>(std::min<uint64_t>(bar, height)), height, RGB(0, 0, 0));
    }
  });
  HBITMAP greys = MakePicture(m_hWnd, rr.right, rr.bottom, [&](HDC dc, int width, int height) {
    for (int i = 0; i < width; ++i) {
      const int g = i * 256 / width;
      FillColumn(dc, i, 0, height, RGB(g, g, g));
    }
  });
  FreePictures();
  m_histogramPicture = bars;
  m_rampPicture = greys;
  ::SendMessageA(histogram, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bars));
  ::SendMessageA(ramp, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(greys));
}

int PKWLevelFilterDlg::OnFilterMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message == KxWPopupSlider::kNotify) return RunMapEntry(result, [] {});
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kAutoId && code == BN_CLICKED) return RunMapEntry(result, [&] { Guarded([this] { AutoLevels(); }); });
  if (code == PKWLevelSliderCtrl::kCodeChanged)
    return RunMapEntry(result, [&] {
      if (m_bPreview) Guarded([this] { ComputeLevels(); });
    });
  return 0;
}

}  // namespace PKTOOL
