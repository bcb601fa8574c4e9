/*
 * Edits the frame line width and the polygon's corner count in the panel tool's record, and shows
 * the head at that width. OnInitDialog creates the preview, Refresh loads the record and enables
 * controls by createType, and OnViewMessage stores edits. UpdatePreview redraws from the record,
 * so the width must be stored before it is called.
 */
#include "PKWFrameCutGeneralOptionView.h"

#include "PKCustombrushOptionRows.h"
#include "PKFrameCutParam.h"
#include "PKFrameCutTool.h"
#include "PKTool.h"
#include "PKToolPreview.h"
#include "PKViewHost.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kPreviewSide = 50, kPreviewGap = 3;

}  // namespace

PKWFrameCutGeneralOptionView::PKWFrameCutGeneralOptionView()
    : PKWToolOptionView(kOptionPanelFrameCutGeneral, kTemplate) {}

PKWFrameCutGeneralOptionView::~PKWFrameCutGeneralOptionView() {
  // The window goes first, while the object behind it still exists.
  DestroyOwnWindows({m_preview.get()});
  m_preview.reset();
}

PKFrameCutParam* PKWFrameCutGeneralOptionView::Param() const { return ToolParam<PKFrameCutParam>(); }

void PKWFrameCutGeneralOptionView::BindControls() {
  RegisterControls({{&m_size.edit, kSize}, {&m_size.popup, kSizePopup}, {&m_corners.edit, kCorners},
                    {&m_corners.popup, kCornersPopup}});
}

int PKWFrameCutGeneralOptionView::OnInitDialog() {
  SetupCustombrushRow(m_size, PKCustombrushRow{0.1, 10.0, 0.5, 1, "mm"});
  // A whole number: its slider moves by ones.
  m_corners.edit.SetRealFormat(0, 32, 3, 5, 0, "%d");
  m_corners.BindPopup(0);
  // The head's preview right of the size row's slider button, level with it.
  RECT r{};
  ::GetWindowRect(m_size.popup.GetHandle(), &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  // Child windows are placed in client coordinates, hence the mapping of both corners above. A
  // button ending at x 120 puts the preview at 123, reaching to 173.
  m_preview = std::make_unique<PKWPenHeadCtrl>();
  // For a child window the menu argument carries its id. If creation fails the pointer is cleared,
  // and UpdatePreview then does nothing.
  if (!m_preview->Create(m_hWnd, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, (HMENU)(INT_PTR)kPreview, "",
                         r.right + kPreviewGap, r.top, kPreviewSide, kPreviewSide))
    m_preview.reset();
  return PKWToolOptionView::OnInitDialog();
}

void PKWFrameCutGeneralOptionView::Refresh() {
  PKFrameCutParam* p = Param();
  if (!p) return;
  m_size.edit.SetReal(p->general.brushSize.GetData(), nullptr);
  m_corners.edit.SetInt(static_cast<int>(p->polygonCorners));
  // The numbers are already loaded, so they stay visible in the disabled view; the preview is not
  // updated.
  if (p->createType == PKFrameCutTool::kCreateLasso) {
    EnableChildControls(0);
    return;
  }
  EnableChildControls(1);
  UpdatePreview();
  // The corner row is narrowed after EnableChildControls(1), which would otherwise enable it for
  // every shape.
  const BOOL polygon = p->createType == PKFrameCutTool::kCreatePolygon ? TRUE : FALSE;
  ::EnableWindow(m_corners.edit.GetHandle(), polygon);
  ::EnableWindow(m_corners.popup.GetHandle(), polygon);
}

void PKWFrameCutGeneralOptionView::UpdatePreview() {
  PKFrameCutParam* p = Param();
  if (!p || !m_preview) return;
  UpdatePenHeadCtrl(m_preview.get(), tool, &p->general.brushSize, 0, 1);
}

int PKWFrameCutGeneralOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE) return 0;
  PKFrameCutParam* p = Param();
  const int id = LOWORD(wParam);
  if (!p || (id != kSize && id != kCorners)) return 0;
  // Only the width redraws the preview, as the corner count is not passed to it.
  if (id == kSize) {
    SetLengthNumber(p->general.brushSize, ReadEditQuietly(m_size.edit));
    UpdatePreview();
  } else {
    p->polygonCorners = static_cast<uint32_t>(ReadEditQuietlyInt(m_corners.edit));
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
