/*
 * Edits the size of a custom brush and shows its head in a preview. Refresh loads the size, gives
 * the preview the brush's pattern and redraws it through UpdatePreview; a change in the size edit
 * stores the length and calls UpdatePreview alone, since the pattern stays the same.
 */
#include "PKWCustombrushGeneralOptionView.h"

#include "PKBrushGeneralParam.h"
#include "PKCustombrushOptionRows.h"
#include "PKCustombrushParam.h"
#include "PKTool.h"
#include "PKToolPreview.h"
#include "PKWBrushControlDlg.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStringSize = 5270;
constexpr PKCustombrushRow kSizeRow{0.1, 100.0, 3.0, 1, "mm"};

}  // namespace

PKWCustombrushGeneralOptionView::PKWCustombrushGeneralOptionView()
    : PKWToolOptionView(kOptionPanelCustombrushGeneral, kTemplate) {}

PKWCustombrushGeneralOptionView::~PKWCustombrushGeneralOptionView() {
  // The preview's window is handed over for destruction while its object still exists; the object
  // is freed after that.
  DestroyOwnWindows({m_preview.get()});
  m_preview.reset();
}

void PKWCustombrushGeneralOptionView::BindControls() {
  RegisterControl(&m_size.edit, kSize);
  RegisterControl(&m_size.popup, kSizePopup);
  RegisterControl(&m_sizeLabel, kSizeLabel);
}

int PKWCustombrushGeneralOptionView::OnInitDialog() {
  SetupCustombrushRow(m_size, kSizeRow);
  SetupBrushControlButton(m_sizeLabel, kStringSize);
  m_preview = std::make_unique<PKWPenHeadCtrl>();
  // The size popup's handle is passed for placing the preview, so the controls must be bound by
  // now. On failure the object is dropped, and a null m_preview then stands for no preview.
  if (!CreateCustombrushPreview(*m_preview, m_hWnd, m_size.popup.GetHandle())) m_preview.reset();
  return PKWToolOptionView::OnInitDialog();
}

void PKWCustombrushGeneralOptionView::Refresh() {
  PKCustombrushParam* brush = GetCustombrushParam(tool);
  if (!brush) return;
  m_size.edit.SetReal(brush->general.brushSize.GetData(), nullptr);
  SetPreviewPattern(m_preview.get(), tool);
  UpdatePreview();
}

void PKWCustombrushGeneralOptionView::UpdatePreview() {
  PKCustombrushParam* brush = GetCustombrushParam(tool);
  // Does nothing without a brush or a preview, so callers need not check for either.
  if (!brush || !m_preview) return;
  UpdatePenHeadCtrl(m_preview.get(), tool, &brush->general.brushSize, brush->syncViewScale, 1);
}

int PKWCustombrushGeneralOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKCustombrushParam* brush = GetCustombrushParam(tool);
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kSize && code == EN_CHANGE) {
    if (!brush) return 0;
    SetLengthNumber(brush->general.brushSize, ReadEditQuietly(m_size.edit));
    UpdatePreview();
  } else if (id == kSizeLabel && code == BN_CLICKED) {
    OpenBrushControlDialog(kSizePage, tool);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
