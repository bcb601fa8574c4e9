/*
 * Collects the settings of a balloon material on a working copy of the record. SetParameters must
 * come before the dialog runs, since OnInitDialog builds the preview and fills the controls from
 * that copy. After that each control notification goes through ProcessWindowMessage to a handler
 * that changes the record or the preview, and line and fill changes reach the picture through
 * UpdatePreviewLines. OnOK reads the rectangle back from the preview, checks it and the name, and
 * only then completes the record for the caller.
 */
#include "PKWRegistTextFrameDlg.h"

#include <cmath>

#include "KxAlert.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKPageDocument.h"
#include "PKPageDocumentPreview.h"
#include "win32/gdi_user.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_msg.h"

namespace PKTOOL {

namespace {

// Line widths in millimetres and zooms in percent the edits take.
constexpr double kThinnest = 0.1, kThickest = 5.0, kFallbackWidth = 1.0;
constexpr int kMinZoom = 1, kMaxZoom = 100, kFallbackZoom = 10;
constexpr uint16_t kScrollBitmap = 163, kMoveBitmap = 264;
constexpr COLORREF kTransparent = RGB(255, 0, 255);
constexpr uint32_t kOpaque = 0xff000000u;
constexpr uint16_t kSmallIcon = 107;

// The record's colours carry opacity in the top byte, which a COLORREF keeps zero, so 0xff0000ff
// becomes 0x000000ff. OnColorChanged goes the other way.
COLORREF ToButton(uint32_t word) { return COLORREF(word & 0x00ffffffu); }

}  // namespace

PKWRegistTextFrameDlg::PKWRegistTextFrameDlg()
    : KxWResizeDlgBaseT(1),
      m_scrollButton(KxWFlatButton::kCheck),
      m_moveButton(KxWFlatButton::kCheck),
      m_zoomButton(KxWFlatButton::kPopup),
      m_lineWidthButton(KxWFlatButton::kPopup) {}

PKWRegistTextFrameDlg::~PKWRegistTextFrameDlg() {
  // The preview window goes before the page picture it reads.
  if (m_preview.GetHandle()) ::DestroyWindow(m_preview.GetHandle());
}

// The record is copied, so the caller's own stays untouched until it reads GetRecord. The document
// is kept as a plain pointer and must outlive the dialog's run.
void PKWRegistTextFrameDlg::SetParameters(PKPageDocument* document, const Record& record) {
  m_pDocument = document;
  m_record = record;
}

const PkDialogTemplate* PKWRegistTextFrameDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWRegistTextFrameDlg::RegisterAnchors() {
  AddAnchor(kPreview, kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom);
  for (int id : {int(kZoomLabel), int(kZoomEdit), int(kZoomSlider), IDOK, IDCANCEL}) AddAnchor(id, kAnchorRight | kAnchorBottom);
  for (int id : {int(kNameLabel), int(kNameEdit)}) AddAnchor(id, kAnchorTop | kAnchorRight);
}

void PKWRegistTextFrameDlg::BindControls() {
  RegisterControls({{&m_scrollButton, kScrollButton}, {&m_moveButton, kMoveButton}, {&m_zoomEdit, kZoomEdit},
                    {&m_zoomButton, kZoomSlider}, {&m_lineWidthEdit, kLineWidthEdit},
                    {&m_lineWidthButton, kLineWidthSlider}, {&m_lineColor, kLineColor}, {&m_fillColor, kFillColor},
                    {&m_nameEdit, kNameEdit}});
}

int PKWRegistTextFrameDlg::OnInitDialog() {
  HWND h = m_hWnd;
  // 1. The preview is made first, so the resizing takes it among its anchors.
  const double base = m_pDocument ? m_pDocument->GetPageInfo()->GetBaseResolution() : 0.0;
  // Without a document or a positive resolution no preview window is made; the other controls are
  // still set up, and OnOK then refuses to finish.
  if (m_pDocument && base > 0.0) {
    m_page = std::make_unique<PKPageDocumentPreview>(m_pDocument);
    PKWTextFramePreviewCtrl::RegisterSetup setup;
    setup.resolution = base;
    setup.page = m_page.get();
    const KxRect& image = m_record.frameRect;
    setup.imageRect = RECT{image.left, image.top, image.right, image.bottom};
    const KxRect& r = m_record.textArea;
    // Page pixels become millimetres here and OnOK turns them back. At a resolution of 600, 300
    // pixels give 300 * 25.4 / 600 = 12.7 mm.
    const double toMm = 25.4 / base;
    setup.registerRect[0] = r.left * toMm;
    setup.registerRect[1] = r.top * toMm;
    // The last two values are a width and a height, not a right and bottom edge; OnOK reads them
    // back in the same way.
    setup.registerRect[2] = (r.right - r.left) * toMm;
    setup.registerRect[3] = (r.bottom - r.top) * toMm;
    setup.displayMode = 2;
    setup.frameKind = m_record.frameKind;
    setup.option = m_record.reserved;
    setup.flag = 1;
    setup.lineWidth = m_record.lineWidth;
    setup.lineColour = m_record.outlineColour;
    // With the fill off the preview gets kNoFill, white with a zero opacity byte, while the record
    // keeps its own fill colour.
    setup.fillColour = m_record.fillEnabled ? m_record.fillColour : kNoFill;
    m_preview.SetRegisterSetup(setup);
    // A frame drawn from lines is shown as the balloon-frame picture, drawn
    // with the line width and colours chosen here.
    m_preview.SetRenderMode(m_record.frameKind == kRulerFrame ? 1 : 0);
    // A placeholder control of the template marks where the preview goes. Its rectangle comes in
    // screen coordinates and is mapped as two points into the dialog's client area.
    RECT frame{};
    if (HWND place = ::GetDlgItem(h, kPreviewFrame)) {
      ::GetWindowRect(place, &frame);
      ::MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&frame), 2);
    }
    if (m_preview.CreateInRect(h, kPreview, frame.left, frame.top, frame.right, frame.bottom)) {
      m_preview.ZoomToFit();
      // The zoom here goes to 100 percent at most, as its edit does: a small
      // figure fitted larger would leave the edit out of range and OK refused.
      if (m_preview.GetZoom() > kMaxZoom) m_preview.SetZoom(kMaxZoom);
      ::ShowWindow(m_preview.GetHandle(), SW_SHOW);
    }
  }
  KxWResizeDlgBaseT::OnInitDialog();
  if (HICON icon = static_cast<HICON>(::LoadImageA(kxwGetInstanceHandle(), MAKEINTRESOURCEA(kSmallIcon), IMAGE_ICON,
                                                    ::GetSystemMetrics(SM_CXSMICON),
                                                    ::GetSystemMetrics(SM_CYSMICON), 0)))
    ::SendMessageA(h, WM_SETICON, 0 /* the small icon */, reinterpret_cast<LPARAM>(icon));

  // 3. The mode buttons.
  const uint16_t bitmaps[2] = {kScrollBitmap, kMoveBitmap};
  KxWFlatButton* modes[2] = {&m_scrollButton, &m_moveButton};
  for (int i = 0; i < 2; ++i)
    if (HBITMAP picture = ::LoadBitmapA(pkDialogsModule(), MAKEINTRESOURCEA(bitmaps[i]))) {
      modes[i]->SetBitmap(picture, 0, 0, 0, 0, kTransparent);
      ::DeleteObject(picture);
    }
  // The buttons take their state from the preview, so the two agree from the start.
  SetMoveMode(m_preview.GetMoveMode());

  // 4. Zoom and line width with their sliders.
  m_zoomEdit.SetRealFormat(0, kMaxZoom, kMinZoom, kFallbackZoom, 0, "%d");
  m_zoomEdit.SetUnitText("%");
  m_zoomSlider.BindEdit(&m_zoomEdit, 0);
  m_zoomButton.SetPopup(&m_zoomSlider);
  // The edit shows the zoom the preview ended up with after fitting, not the fallback zoom.
  // Setting the text can raise EN_CHANGE, which at worst sets that same zoom again.
  m_zoomEdit.SetInt(m_preview.GetZoom());
  m_lineWidthEdit.SetRealFormat(1.0, kThickest, kThinnest, kFallbackWidth, 0, "%.1f");
  m_lineWidthEdit.SetUnitText("mm");
  m_lineWidthSlider.BindEdit(&m_lineWidthEdit, 1);
  m_lineWidthButton.SetPopup(&m_lineWidthSlider);
  // This can raise EN_CHANGE as well. OnLineWidthChanged ignores it because m_bStarted is still 0,
  // so filling the edit cannot write a formatted value back over the record's width.
  m_lineWidthEdit.SetReal(m_record.lineWidth, nullptr);

  // 5. Colours and fill.
  for (PKWColorButtonSelect* b : {&m_lineColor, &m_fillColor}) b->ModifyStyle(0, KxWFlatButton::kColor, 0);
  m_lineColor.SetColor(ToButton(m_record.outlineColour), 1);
  m_fillColor.SetColor(ToButton(m_record.fillColour), 1);
  ::CheckDlgButton(h, kFill, m_record.fillEnabled ? BST_CHECKED : BST_UNCHECKED);
  const bool line = IsLineFrame();
  // The fill needs both a frame drawn from lines and an outline that can be filled. The colour
  // button further needs the fill to be on, and OnFillClicked keeps that in step later.
  const bool fillable = line && !m_record.tailsUnavailable;
  ::EnableWindow(::GetDlgItem(h, kFill), fillable);
  ::EnableWindow(::GetDlgItem(h, kFillColor), fillable && m_record.fillEnabled);
  for (int id : {int(kLineWidthEdit), int(kLineWidthSlider), int(kLineColor)}) ::EnableWindow(::GetDlgItem(h, id), line);

  // 6. The name.
  if (m_record.name[0]) ::SetWindowTextA(m_nameEdit.GetHandle(), m_record.name);
  // Set last, once every control holds its first value; from here on line width changes count as
  // the user's.
  m_bStarted = 1;
  return 1;
}

// While the window exists the check box decides, otherwise the record does, so callers get an
// answer before the dialog is created too.
bool PKWRegistTextFrameDlg::FillOn() const {
  if (m_hWnd) return ::IsDlgButtonChecked(m_hWnd, kFill) == BST_CHECKED;
  return m_record.fillEnabled != 0;
}

void PKWRegistTextFrameDlg::UpdatePreviewLines() {
  // The settings are handed over even when the preview has no window; only the redrawing below
  // needs one.
  m_preview.SetLineSettings(m_record.lineWidth, m_record.outlineColour, FillOn() ? m_record.fillColour : kNoFill);
  if (!m_preview.GetHandle()) return;
  // In render mode 1 the picture itself is drawn with these line settings and has to be rendered
  // again. In the other mode a refresh is enough.
  if (m_preview.GetRenderMode() == 1) m_preview.Rerender();
  else m_preview.Refresh();
}

// The two check buttons act as a pair with exactly one pressed. Both are set on each call, so
// clicking the button already pressed leaves it pressed instead of releasing it.
void PKWRegistTextFrameDlg::SetMoveMode(int on) {
  m_preview.SetMoveMode(on);
  m_scrollButton.SetCheck(on ? 0 : 1, 1);
  m_moveButton.SetCheck(on ? 1 : 0, 1);
}

void PKWRegistTextFrameDlg::OnZoomChanged() {
  int zoom = 0;
  // Text that does not read as a number leaves the zoom as it was.
  if (m_zoomEdit.GetInt(&zoom, 0) && m_preview.GetHandle()) m_preview.SetZoom(zoom);
}

void PKWRegistTextFrameDlg::OnLineWidthChanged() {
  if (!m_bStarted || !IsLineFrame()) return;
  double width = 0;
  // An unchanged width stops here, which spares a needless rendering of the balloon picture.
  if (!m_lineWidthEdit.GetReal(&width, 0) || width == m_record.lineWidth) return;
  m_record.lineWidth = width;
  UpdatePreviewLines();
}

void PKWRegistTextFrameDlg::OnColorChanged(int id) {
  if (!IsLineFrame()) return;
  const COLORREF chosen = (id == kLineColor ? m_lineColor : m_fillColor).GetColor();
  // The chosen colour is stored as fully opaque: 0x000000ff becomes 0xff0000ff. The comparison
  // below therefore also sees a change when only the opacity byte differs.
  const uint32_t word = kOpaque | uint32_t(chosen & 0x00ffffffu);
  uint32_t& stored = id == kLineColor ? m_record.outlineColour : m_record.fillColour;
  if (stored == word) return;
  stored = word;
  UpdatePreviewLines();
}

void PKWRegistTextFrameDlg::OnFillClicked() {
  if (!IsLineFrame()) return;
  const bool on = FillOn();
  // The fill colour is left alone when the fill goes off, so ticking the box again before OK
  // brings the same colour back.
  m_record.fillEnabled = on ? 1 : 0;
  ::EnableWindow(::GetDlgItem(m_hWnd, kFillColor), on);
  UpdatePreviewLines();
}

void PKWRegistTextFrameDlg::Alert(uint32_t alertId) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0);
  alert.doAlert(m_hWnd);
}

// Returning 0 keeps the dialog open. Both checks come before the first write to the record, so a
// refused OK leaves its name and rectangle as they were.
int PKWRegistTextFrameDlg::OnOK() {
  const double base = m_pDocument ? m_pDocument->GetPageInfo()->GetBaseResolution() : 0.0;
  double mm[4];
  m_preview.GetRegisterRect(mm);
  // Rounds to the nearest pixel, so a rectangle that was not moved returns to its old values: 12.7
  // mm at 600 gives 300 even if the division comes out slightly below. Cutting off the fraction
  // could lose a pixel.
  auto px = [base](double length) { return static_cast<int>(std::lround(length / 25.4 * base)); };
  // Width and height are rounded on their own and then added, so the pixel size does not depend on
  // where the rectangle lies.
  const KxRect chosen(px(mm[0]), px(mm[1]), px(mm[0]) + px(mm[2]), px(mm[1]) + px(mm[3]));
  const KxRect& image = m_record.frameRect;
  // The chosen rectangle counts from the image's top-left corner, so it is held against the
  // image's width and height, not its page position. Touching an edge is allowed: an image from
  // 100 to 500 accepts a right edge up to 400.
  const bool inside = chosen.left >= 0 && chosen.top >= 0 && chosen.right <= image.right - image.left &&
                      chosen.bottom <= image.bottom - image.top;
  // The resolution needs its own test: at 0 each length converts to 0, and the empty rectangle
  // would pass as inside.
  if (!(base > 0.0) || !inside) {
    Alert(kAlertOutsideImage);
    return 0;
  }
  // The buffer has the size of the record's name field, so a longer text is already cut to what
  // the field holds, with its terminator.
  char name[sizeof m_record.name] = "";
  ::GetWindowTextA(m_nameEdit.GetHandle(), name, sizeof name);
  if (!name[0]) {
    Alert(kAlertNoName);
    return 0;
  }
  m_name = name;
  std::snprintf(m_record.name, sizeof m_record.name, "%s", name);
  m_record.textArea = chosen;
  m_record.fillEnabled = FillOn() ? 1 : 0;
  m_record.outlineColour |= kOpaque;
  // Here the fill colour is really given up when the fill is off: the caller receives kNoFill
  // instead of the last colour chosen.
  m_record.fillColour = m_record.fillEnabled ? (m_record.fillColour | kOpaque) : kNoFill;
  return 1;
}

int PKWRegistTextFrameDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result, DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // The edits report through EN_CHANGE, so typing and any slider movement that rewrites the
    // edit's text take the same path.
    if ((id == kScrollButton || id == kMoveButton) && code == BN_CLICKED)
      return RunMapEntry(result, [&] { SetMoveMode(id == kMoveButton ? 1 : 0); });
    if (id == kZoomEdit && code == EN_CHANGE) return RunMapEntry(result, [&] { OnZoomChanged(); });
    if (id == kLineWidthEdit && code == EN_CHANGE) return RunMapEntry(result, [&] { OnLineWidthChanged(); });
    if ((id == kLineColor || id == kFillColor) && code == kColorChanged)
      return RunMapEntry(result, [&] { OnColorChanged(id); });
    if (id == kFill && code == BN_CLICKED) return RunMapEntry(result, [&] { OnFillClicked(); });
  }
  // The flat buttons draw themselves and open their sliders on their notifications.
  if (mapId == 0 && pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result)) return 1;
  return KxWResizeDlgBaseT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
