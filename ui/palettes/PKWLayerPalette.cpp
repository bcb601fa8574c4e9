/*
 * Forms the window of the layer palette: two panes of layers, a row of tool controls that wraps to
 * the width, an opacity edit with a popup slider, and a status bar. ProcessWindowMessage takes the
 * input and passes it to the pane, button and opacity handlers, many of them in the base classes.
 * A slider drag changes the layer live and leaves one undo step at its end. The rest of the
 * application reaches the palette through a single provider, which remembers the palette made last
 * and is told when that one is destroyed.
 */
#include "PKWLayerPalette.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>

#include "KxPreferenceFile.h"
#include "PKLayerKindTable.h"
#include "kxMonitor.h"
#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKCaughtException.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoRecorders.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKPalettesTemplates.h"
#include "PKServices.h"
#include "PKToolButtonPictures.h"
#include "PKViewHost.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

// Describes one place in the tool row; OnSize walks the places in order and looks each control up
// by its id.
struct ToolControl {
  int id;
  int width;
};
// The tool row in its order; separators are 2 pixels wide.
constexpr ToolControl kRow[] = {{PKLayerPalette::kColorButton, 18},    {PKLayerPalette::kOpacityEdit, 36},
                                {PKLayerPalette::kSliderButton, 18},   {110, 2},
                                {PKLayerPalette::kNewLayerButton, 18}, {PKLayerPalette::kNewFolderButton, 18},
                                {PKLayerPalette::kDeleteButton, 18},   {111, 2},
                                {PKLayerPalette::kLockButton, 18},     {112, 2},
                                {PKLayerPalette::kMenuButton, 18}};
// The same ids stand in kRow, which is how OnSize finds the separators to place them.
constexpr int kSeparators[3] = {110, 111, 112};

// Entry i describes m_buttons[i], so the order ties the table to the array. A button takes its
// picture from bitmap or, if that is 0, from imageSet.
struct ToolButton {
  int id;
  uint32_t style;
  int bitmap;     // the palette's own picture; 0: none
  int imageSet;   // the application's button set; -1: none
  uint32_t hint;  // status text, a line feed and the tip; 0: none
};
constexpr uint32_t kFlat = KxWFlatButton::kImageLeft;
constexpr ToolButton kButtons[] = {
    {PKLayerPalette::kColorButton, kFlat | KxWFlatButton::kCheck, 551, -1, 3950},
    {PKLayerPalette::kSliderButton, kFlat | KxWFlatButton::kPopup, 0, -1, 3951},
    {PKLayerPalette::kNewLayerButton, kFlat, 430, -1, 3952},
    {PKLayerPalette::kNewFolderButton, kFlat, 1071, -1, 3956},
    {PKLayerPalette::kDeleteButton, kFlat, 424, -1, 3953},
    {PKLayerPalette::kLockButton, kFlat, 552, -1, 7507},
    {PKLayerPalette::kMenuButton, kFlat, 0, 22, 0},
};
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr int kSliderStep = 10;

HMODULE Module() { return static_cast<HMODULE>(pkPalettesModule()); }

// Stands between the application and a palette that may not exist. Refresh and Update do nothing
// until a palette has been created and again after it is gone.
class Provider : public PKLayerPaletteProvider {
public:
  PKPaletteWindow* CreatePalette() override {
    PKWLayerPalette* palette = CreateLayerPalette();
    // A failed creation keeps the earlier palette remembered instead of replacing it with null.
    if (palette) m_palette = palette;
    return palette;
  }
  // The application's callers change the list and expect to see it: the
  // palette is drawn again after its lists are taken again.
  void Refresh() override {
    if (!m_palette) return;
    m_palette->Refresh();
    m_palette->Update(0);
  }
  void Update() override {
    if (m_palette) m_palette->Update(0);
  }
  void Forget(PKWLayerPalette* palette) {
    // The comparison matters if a second palette was made in the meantime: destroying the older
    // one must not drop the newer.
    if (m_palette == palette) m_palette = nullptr;
  }

private:
  // Not owned; the palette's destructor clears it through Forget.
  PKWLayerPalette* m_palette = nullptr;
};

Provider& TheProvider() {
  static Provider provider;
  return provider;
}

}  // namespace

PKLayerPaletteProvider* pkGetLayerPaletteProvider() { return &TheProvider(); }

// Gives null instead of throwing when memory runs out, which CreatePalette checks for.
PKWLayerPalette* CreateLayerPalette() { return new (std::nothrow) PKWLayerPalette; }

PKWLayerPalette::PKWLayerPalette() {
  // Stops the build if the table and the button array differ in length, as the loops here index
  // both with the same number.
  static_assert(sizeof kButtons / sizeof kButtons[0] == kButtonCount);
  for (int i = 0; i < kButtonCount; ++i) m_buttons[i].SetStyle(kButtons[i].style, 0);
}

// The window goes first, while the buttons, edit and slider members still exist. Left to the base
// destructor, it would go after they had been destroyed.
PKWLayerPalette::~PKWLayerPalette() {
  DestroyPaletteWindow();
  TheProvider().Forget(this);
}

void PKWLayerPalette::GetWndClassName(KxString* out) { *out = "PKLayerPalette"; }

// Knows just the flat buttons of kButtons; the ids of the edit, the separators or the status bar
// give null.
KxWFlatButton* PKWLayerPalette::GetButton(int id) {
  for (int i = 0; i < kButtonCount; ++i)
    if (kButtons[i].id == id) return &m_buttons[i];
  return nullptr;
}

// Runs while the window handles WM_CREATE. The controls start at 0, 0 and get their places in the
// tool row from OnSize.
void PKWLayerPalette::CreateControls() {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  PKViewHost* host = pkGetViewHost();
  HFONT font = host->GetUIFont();
  if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  for (int i = 0; i < kButtonCount; ++i) {
    const ToolButton& b = kButtons[i];
    KxWFlatButton& button = m_buttons[i];
    button.Create(m_hWnd, child, 0, b.id, "", 0, 0, 18, 18);
    // The slider button has neither a bitmap nor a button set, so both branches pass it by.
    if (b.bitmap) {
      if (HBITMAP bitmap = ::LoadBitmapA(Module(), MAKEINTRESOURCEA(b.bitmap))) {
        button.SetBitmap(bitmap, -1, 0, 0, 0, kMagenta);
        ::DeleteObject(bitmap);
      }
    } else if (KxWFBResource* image = b.imageSet >= 0 ? host->GetButtonResource(b.imageSet) : nullptr) {
      button.InsertImage(image, -1, nullptr, 1, 0);
    }
    // The menu button's 0 means it gets no hint.
    if (b.hint) {
      KxString hint;
      LoadPalettesString(hint, b.hint);
      button.SetItemHint(hint.GetStr() ? hint.GetStr() : "", 0, nullptr, 1);
    }
  }
  m_opacityEdit.Create(m_hWnd, child, WS_EX_CLIENTEDGE, kOpacityEdit, "", 0, 0, 36, 18);
  ::SendMessageA(m_opacityEdit.GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  // The opacity runs from 0 to 100 in whole numbers, with 100 as the fallback.
  m_opacityEdit.SetRealFormat(1.0, 100.0, 0.0, 100.0, 1, "%.0f");
  m_opacityEdit.SetUnitText("%");
  m_slider.BindEdit(&m_opacityEdit, 0);
  m_slider.m_nPageStep = kSliderStep;
  // The slider is tied to the edit first and then hung on its button. GetButton cannot give null
  // here because the id stands in kButtons.
  GetButton(kSliderButton)->SetPopup(&m_slider);
  for (int i = 0; i < 3; ++i)
    m_separators[i].Create(m_hWnd, child | SS_SUNKEN, 0, kSeparators[i], "", 0, 0, 2, 18);
  m_status.Create(m_hWnd, child, 0, kStatusBar, "", 0, 0, 0, 0);
  Initialize();
}

// Fits a dragged rectangle between two sizes by moving only the side being dragged. With a least
// width of 80, a left edge dragged to give 100 to 150 becomes 70 to 150, while a right edge gives
// 100 to 180. Without this choice of side the window would creep along the screen once it reached
// its limit.
RECT PKWLayerPalette::SizingRect(RECT r, int edge, SIZE minimum, SIZE maximum) {
  // The minimum is applied last, so it wins if the two limits cross.
  const int width = std::max<int>(std::min<int>(r.right - r.left, maximum.cx), minimum.cx);
  const int height = std::max<int>(std::min<int>(r.bottom - r.top, maximum.cy), minimum.cy);
  // The left edges keep the right side; the others keep the left one.
  if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
    r.left = r.right - width;
  else
    r.right = r.left + width;
  // The top edges keep the bottom; the others keep the top.
  if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
    r.top = r.bottom - height;
  else
    r.bottom = r.top + height;
  return r;
}

void PKWLayerPalette::OnSize() {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (HWND bar = Control(kStatusBar)) {
    // The status text's part ends one scroll bar width before the right edge; the max keeps it
    // from going negative in a very narrow window.
    int parts[1] = {std::max<int>(0, client.right - ::GetSystemMetrics(SM_CXVSCROLL))};
    ::SendMessageA(bar, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
    ::SendMessageA(bar, WM_SIZE, 0, 0);
  }
  LayoutPanes();
  int x = 0, y = 0;
  for (const ToolControl& c : kRow) {
    // The test for x above 0 keeps a control wider than the window on its line, instead of leaving
    // an empty line before it.
    if (x > 0 && x + c.width > client.right) {
      x = 0;
      y += 20;
    }
    if (HWND control = Control(c.id)) ::MoveWindow(control, x, y, c.width, 18, TRUE);
    x += c.width + 2;
  }
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void PKWLayerPalette::SetStatusText(const char* text) {
  if (m_status.GetHandle()) ::SendMessageA(m_status.GetHandle(), SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

void PKWLayerPalette::OnSizing(int edge, RECT* proposed) {
  // A shaded palette is held to its caption, so the limits for the open window do not apply.
  if (!proposed || m_shaded) return;
  // Never beyond the first monitor's work area, never below the least size.
  RECT monitor{};
  if (!kxGetMonitorRect(monitor, 0, 1)) return;
  int width = 0, height = 0;
  // Starting from 0 by 0 makes ClampSize yield the least client size.
  ClampSize(width, height);
  RECT window{}, client{};
  ::GetWindowRect(m_hWnd, &window);
  ::GetClientRect(m_hWnd, &client);
  // The proposed rectangle is the outer one, so the frame is added to the client size. A window
  // 216 wide with a client area of 200 adds 16. The client rectangle starts at 0, which makes its
  // right side its width.
  const SIZE minimum{width + (window.right - window.left) - client.right,
                     height + (window.bottom - window.top) - client.bottom};
  // On a work area smaller than the least size, the minimum is used as the maximum too.
  const SIZE maximum{std::max<LONG>(monitor.right - monitor.left, minimum.cx),
                     std::max<LONG>(monitor.bottom - monitor.top, minimum.cy)};
  *proposed = SizingRect(*proposed, edge, minimum, maximum);
}

void PKWLayerPalette::OnOpacityEdit() {
  KxString text;
  m_opacityEdit.GetTextWithoutUnit(text);
  OnOpacityEntered(text.GetStr() ? text.GetStr() : "");
}

// Handles a drag in three codes: 1 opens it and notes the opacity, 2 follows each move, 4 ends it.
// The layer is looked up anew for every message, and without a current layer nothing happens.
// Messages from a window other than this palette's slider are ignored.
void PKWLayerPalette::OnSliderNotify(WPARAM wParam, HWND slider) {
  if (!slider || slider != m_slider.GetHandle()) return;
  PKPageEditViewBase* view = GetActiveView();
  PKPageDocument* page = view ? view->GetDocument() : nullptr;
  PKLayerArray* layers = page ? page->GetActiveLayerArray() : nullptr;
  PKLayer* layer = layers ? layers->GetCurrentLayer() : nullptr;
  if (!layer) return;
  const int position = m_slider.GetPos();
  // The pixel tests go by the base kind, while the tests for outlines below go by the layer's own
  // type.
  const uint32_t base = layer->GetBaseKind(), type = layer->GetTypeCode();
  // The kinds whose opacity the page render applies to their pixels, and of
  // them the ones the view's work layer stands in for while drawing.
  const bool workLayerKind = LayerTypeHas(base, kColWorkLayerMirrors);
  const bool pixelKind = LayerTypeHas(base, kColPixelRole);
  switch (HIWORD(wParam)) {
    case 1:
      // The slider starts from the layer's opacity.
      m_sliderStart = layer->GetOpacity(1);
      m_slider.SetPos(m_sliderStart);
      break;
    case 2: {
      // Changes the layer directly without recording an undo step; otherwise each move of the
      // slider would become a step of its own.
      layer->SetOpacity(position, 1);
      if (!pixelKind) {
        // Frame lines, rulers and the other overlay kinds are drawn by the layout.
        view->Update(1, 1);
        break;
      }
      // While a work layer is in use, the view's layer 0 shows in place of the current one, so it
      // must get the same opacity for the drag to be visible. It is skipped when it is the current
      // layer, which has its value already.
      PKLayerArray* viewArray = view->GetLayerArray();
      if (workLayerKind && viewArray && viewArray->HasWorkLayer() && viewArray->GetCount() > 0 &&
          viewArray->GetLayer(0) != layer)
        viewArray->GetLayer(0)->SetOpacity(position, 1);
      // The layout redraws what the view draws over the page for the layer
      // (text or panel area outlines while the view shows them, the rulers a
      // layer carries); the pixels need only the repaint.
      int relayout = 0;
      if (LayerTypeHas(type, kColTextArea))
        relayout = view->IsTextAreaShown();
      else if (type == kLayerPanel)
        relayout = view->IsFrameAreaShown();
      else
        relayout = layer->CanHoldRulers() ? 1 : 0;
      view->Update(1, relayout ? 1 : 0);
      break;
    }
    case 4: {
      // The tone opacity is passed as both the old and the new value, so the step changes the
      // opacity alone. A drag from 100 over 80 to 60 records 100 to 60, using the value noted at
      // code 1.
      const int tone = layer->GetToneAreaOpacity(1);
      SetLayerOpacityWithUndo(page, layer, m_sliderStart, tone, position, tone);
      // The active view shows the end already; the others catch up.
      // A panel or balloon outlines its area over its members.
      const int groupArea = layer->IsGroupLayer() && LayerTypeHas(type, kColShowsArea);
      pkGetPageServices()->UpdatePageViewsExcept(
          page,
          PageViewUpdateIf(pixelKind, PageViewUpdate::Invalidate) |
              PageViewUpdateIf(!pixelKind || groupArea, PageViewUpdate::Relayout),
          view);
      // Brings the palette's own controls in line with the final opacity.
      UpdateControls();
      break;
    }
    default:
      break;
  }
}

// Takes the lists again before drawing, since the layers may have changed while the palette was
// hidden.
void PKWLayerPalette::PrepareShow() {
  Refresh();
  Update(0);
}

HWND PKWLayerPalette::CreateWindowHandle() {
  // Zeroed first, so a title that cannot be loaded leaves an empty caption.
  char title[64] = {};
  ::LoadStringA(static_cast<HMODULE>(pkPalettesModule()), kTitleId, title, sizeof title);
  return CreatePaletteWindow(title, PKWPaletteWindowDefs::kSizableStyle);
}

// Applies the size limits to the stored rectangle and keeps its top left corner. The base class's
// return value passes through, whether or not the size was changed.
int PKWLayerPalette::ReadPlacement(KxPreferenceFile* file, PKPalettePlacement* p) {
  const int read = PKWPaletteWindowT::ReadPlacement(file, p);
  int width = p->right - p->left, height = p->bottom - p->top;
  ClampSize(width, height);
  p->right = p->left + width;
  p->bottom = p->top + height;
  return read;
}

void PKWLayerPalette::InitialUpdate() {
  OnSize();
  Redraw();
}

// Handles the palette's own messages first, then offers the rest to the child controls and last to
// the base window. A case that breaks out of the switch passes its message on in this way.
int PKWLayerPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId != 0) return 0;
  // Read as signed values, because a captured mouse can be left of or above the window: -5 arrives
  // as 65531. They have meaning only in the mouse messages below.
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_CREATE:
      return RunMapEntry(result, [&] {
        CreateControls();
        // Zero lets the window's creation go on.
        return 0;
      });
    case WM_SIZE:
      return RunMapEntry(result, [&] {
        if (!m_shaded) OnSize();
        // Un-shaded: rows that changed while the palette was shaded are drawn anew.
        if (m_sizedShaded && !m_shaded) Update(0);
        // Remembers the state of this size message, so the redraw above happens once, on the
        // change from shaded to open, and not on each later resize.
        m_sizedShaded = m_shaded;
      });
    case WM_ERASEBKGND:
      return RunMapEntry(result, [&] {
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        // Starts from the whole client area and cuts both panes out, so the background is filled
        // only around them. WM_PAINT draws the panes themselves; filling them here as well would
        // make them flicker.
        HRGN rest = ::CreateRectRgnIndirect(&client);
        for (int lower = 0; lower < 2; ++lower) {
          RECT pane = GetPane(lower).GetRect();
          HRGN cut = ::CreateRectRgnIndirect(&pane);
          ::CombineRgn(rest, rest, cut, RGN_DIFF);
          ::DeleteObject(cut);
        }
        ::FillRgn(dc, rest, ::GetSysColorBrush(COLOR_BTNFACE));
        ::DeleteObject(rest);
        // Tells Windows the background is done, so it does not erase the area again.
        return 1;
      });
    case WM_PAINT:
      return RunMapEntry(result, [&] {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        PaintPanes(dc, &ps.rcPaint);
        ::EndPaint(m_hWnd, &ps);
      });
    case WM_SIZING:
      return RunMapEntry(result, [&] {
        OnSizing(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
        // A nonzero result tells Windows the sizing rectangle has been dealt with.
        return 1;
      });
    case WM_GETMINMAXINFO:
      return RunMapEntry(result, [&] {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // While shaded the structure keeps its defaults, which lets the window be lower than its
        // normal minimum.
        if (!m_shaded) {
          int width = 0, height = 0;
          ClampSize(width, height);
          RECT window{}, client{};
          ::GetWindowRect(m_hWnd, &window);
          ::GetClientRect(m_hWnd, &client);
          const int extraX = (window.right - window.left) - client.right;
          const int extraY = (window.bottom - window.top) - client.bottom;
          info->ptMinTrackSize.x = width + extraX;
          info->ptMinTrackSize.y = height + extraY;
        }
      });
    case WM_VSCROLL: return RunMapEntry(result, [&] { OnVScroll(LOWORD(wParam), reinterpret_cast<HWND>(lParam)); });
    case WM_MOUSEWHEEL: return RunMapEntry(result, [&] { OnMouseWheel(static_cast<short>(HIWORD(wParam))); });
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return RunMapEntry(result, [&] { OnLButtonDown(x, y, message == WM_LBUTTONDBLCLK); });
    case WM_RBUTTONDOWN: return RunMapEntry(result, [&] { OnRButtonDown(x, y); });
    case WM_MOUSEMOVE: return RunMapEntry(result, [&] { OnMouseMove(x, y); });
    case WM_MOUSELEAVE: return RunMapEntry(result, [&] { OnMouseLeave(); });
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kOpacityEdit) {
        // The edit reports an entered value with its own code 1 (Enter).
        if (code != 1) break;
        return RunMapEntry(result, [&] { OnOpacityEdit(); });
      }
      // Clicks are accepted by id range, so a new tool button needs an id between these two to
      // reach OnToolButton. Other commands go on to the child controls.
      if (code != BN_CLICKED || id < kNewLayerButton || id > kMenuButton) break;
      return RunMapEntry(result, [&] { OnToolButton(id); });
    }
    case WM_NOTIFY:
      // The panes' hints answer their tool tips' text requests.
      for (int lower = 0; lower < 2; ++lower)
        if (GetPane(lower).GetHints().ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId)) return 1;
      break;
    case KxWPopupSlider::kNotify:
      // The slider's handle comes in lParam, and OnSliderNotify compares it with its own.
      return RunMapEntry(result, [&] { OnSliderNotify(wParam, reinterpret_cast<HWND>(lParam)); });
  }
  // The popup slider, the opacity edit and the flat buttons handle their own
  // reflected messages (owner drawing, notifications).
  if (ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result)) return 1;
  return PKWPaletteWindowT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL

// Can run before any palette exists, as the provider is a static object that lives on its own. The
// services keep a plain pointer and must not delete it.
void pkWireLayerPalette(PKServices& services) { services.layerPalette = PKTOOL::pkGetLayerPaletteProvider(); }
