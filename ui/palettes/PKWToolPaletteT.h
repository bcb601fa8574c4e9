// The window side shared by the main and the custom tool palettes: the
// palette frame over the palette's logic (Logic derives from
// PKToolPaletteBase) joined to the palette base of its kind. It makes a PKWToolButton for each tool item (pictures
// and hints of its tools), a text button for each menu item and a swatch
// icon for each drawing-colour item (controls 100 to 103: black, white,
// transparent, tone), moves them where the layout puts them, sizes itself to
// them, paints the separators, and turns the buttons' notifications into
// tool, colour and command choices; a double click on a tool button is the
// tool's own (the view tools reset the view). The user sizes it in whole
// 26-pixel cells; the items flow into the new width and the height follows
// them. Its placement (with its width, and the palette's own preferences) is
// kept in its placement file.
// User-interface thread only.
#pragma once

#include <algorithm>

#include "KxGdi.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKTool.h"
#include "PKWColorIconCtrl.h"
#include "PKWToneIconCtrl.h"
#include "PKWTransIconCtrl.h"
#include "PKToolManager.h"
#include "PKToolButtonPictures.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteMenuItem.h"
#include "PKToolPaletteToolItem.h"
#include "PKToolPaletteWindows.h"
#include "PKPaletteLogicT.h"
#include "PKWPaletteWindowT.h"
#include "PKWToolButton.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

template <class Logic, uint32_t Kind>
class PKWToolPaletteT : public PKWPaletteWindowT<PKPaletteLogicT<Logic, Kind>> {
  using Base = PKWPaletteWindowT<PKPaletteLogicT<Logic, Kind>>;

public:
  static constexpr int kFirstItemId = 200;
  // The colour icons' ids: black, white, transparent, tone.
  static constexpr int kFirstColorId = 100, kColorCount = 4;
  static constexpr UINT kColorHints[kColorCount] = {5330, 5331, 5332, 5333};
  // The sizing cell and the smallest width the main palette snaps to.
  static constexpr int kCell = 26, kMinSnappedWidth = 53;
  static constexpr DWORD kToolPaletteStyle = PKWPaletteWindowDefs::kStyle | WS_THICKFRAME;
  using Base::m_hWnd;
  using Base::m_shaded;
  using Base::m_visible;
  using Base::RunMapEntry;
  using Logic::GetDefaultRect;

  PKWToolPaletteT() = default;
  ~PKWToolPaletteT() override {
    DestroyItemWindows();
    for (PKWColorIconCtrl*& control : m_colorControls) {
      if (control && control->GetHandle() && ::IsWindow(control->GetHandle())) ::DestroyWindow(control->GetHandle());
      delete control;
      control = nullptr;
    }
  }

  // The snapped window width for a proposed width of cells whole cells.
  virtual int SnappedWidth(int cells) const { return std::max(kCell * cells, static_cast<int>(kMinSnappedWidth)); }
  // The window rectangle for the one the user proposes while dragging edge
  // (a WMSZ_ code): the width in whole cells, the items flowed into it and
  // the window hugging them with its frame; the side not dragged stays.
  void OnSizing(WPARAM edge, RECT* rect) {
    if (!m_hWnd || !rect) return;
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    if (m_shaded) {
      // A rolled-up palette keeps its size.
      *rect = window;
      return;
    }
    const bool leftMoves = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    const bool rightMoves = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
    const int width = SnappedWidth((rect->right - rect->left) / kCell);
    if (leftMoves) rect->left = rect->right - width;
    if (rightMoves) rect->right = rect->left + width;
    const KxRect oldBounds = this->GetItemsBounds();
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    this->LayoutItems(client.left, client.top, client.left + (rect->right - rect->left),
                      client.top + (rect->bottom - rect->top));
    const KxRect bounds = this->GetItemsBounds();
    POINT origin{0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    // Each side moves by the distance between the items' side and the client area's.
    rect->left = window.left + bounds.left;
    rect->top = window.top + bounds.top;
    rect->right = window.right + (origin.x + bounds.right) - (origin.x + client.right);
    rect->bottom = window.bottom + (origin.y + bounds.bottom) - (origin.y + client.bottom);
    if (leftMoves) {
      // The right edge stays where the old items ended.
      const int shift = oldBounds.Width() - bounds.Width();
      rect->left += shift;
      rect->right += shift;
    }
  }
  PKWColorIconCtrl* GetColorControl(int entry) const {
    return entry >= 0 && entry < kColorCount ? m_colorControls[entry] : nullptr;
  }

  // ---- PKPaletteWindow ----
  HWND CreateWindowHandle() override { return this->CreatePaletteWindow(Title(), kToolPaletteStyle); }
  // The default width keeps its columns inside the sizing frame.
  void GetDefaultRect(KxRect* out) const override {
    *out = Logic::GetDefaultRect();
    out->right += 2 * (::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXDLGFRAME));
  }
  // The palette's own keys are read before its window shows its buttons.
  void ReadPreferences(KxPreferenceFile* file) override { ReadOwnPreferences(*file); }
  void WritePreferences(KxPreferenceFile* file) override { WriteOwnPreferences(*file); }
  void InitialUpdate() override { Initialise(); }
  // The size its buttons give it.
  void GetIdealSize(SIZE* out) const override {
    const KxRect r = this->GetUnshadedRect();
    out->cx = r.right - r.left;
    out->cy = r.bottom - r.top;
  }

  // ---- The logic's window operations ----
  int CreateToolButton(PKToolPaletteItem* item) override {
    auto* toolItem = static_cast<PKToolPaletteToolItem*>(item);
    auto* button = new PKWToolButton(toolItem);
    if (!CreateButton(item, button)) return 0;
    PKToolCategory& tools = toolItem->tools;
    if (toolItem->CurrentHasSetting()) {
      // A settings button shows the current setting's picture alone.
      DrawVariantIcon(button, 0, tools.GetCurrentTool());
    } else {
      for (int i = 0; i < tools.GetCount(); ++i) DrawVariantIcon(button, i, tools.GetToolAt(i));
    }
    PKTool* selected = this->GetToolManager() ? this->GetToolManager()->GetSelectedTool() : nullptr;
    const int current = std::max(0, tools.GetCurrentIndex());
    item->SetButtonState(selected && tools.GetCurrentTool() == selected ? 1 : 0, current);
    return 1;
  }
  int CreateMenuButton(PKToolPaletteItem* item) override {
    auto* button = new KxWFlatButton(KxWFlatButton::kCheck | KxWFlatButton::kCaptionRight);
    if (!CreateButton(item, button)) return 0;
    button->SetItemText(static_cast<PKToolPaletteMenuItem*>(item)->text.GetStr(), 0);
    return 1;
  }
  // The colour icon of the item's kind: made on first use and kept across
  // rebuilds; a new window at the item each time.
  int CreateColorControl(PKToolPaletteItem* item) override {
    auto* colorItem = static_cast<PKToolPaletteColorItem*>(item);
    colorItem->colorControl = nullptr;
    const int entry = colorItem->colorKind - PKToolPaletteColorItem::kMainColor;
    if (entry < 0 || entry >= kColorCount) return 0;
    PKWColorIconCtrl*& control = m_colorControls[entry];
    if (!control)
      control = entry == 2   ? new PKWTransIconCtrl
                : entry == 3 ? static_cast<PKWColorIconCtrl*>(new PKWToneIconCtrl)
                             : new PKWColorIconCtrl;
    if (control->GetHandle() && ::IsWindow(control->GetHandle())) ::DestroyWindow(control->GetHandle());
    const RECT r{item->rect.left, item->rect.top, item->rect.right, item->rect.bottom};
    if (!control->Create(m_hWnd, kFirstColorId + entry, r)) return 0;
    control->SetTipTextFromResource(kColorHints[entry]);
    colorItem->colorControl = control;
    RefreshColorControl(entry);
    return 1;
  }
  int RecreateToolButton(PKToolPaletteItem* item) override {
    DestroyItemWindow(item);
    return CreateToolButton(item);
  }
  int RemoveItem(PKToolPaletteItem* item) override {
    DestroyItemWindow(item);
    return Logic::RemoveItem(item);
  }
  void RemoveAllItems() override {
    DestroyItemWindows();
    Logic::RemoveAllItems();
  }
  KxRect GetClientRect() const override {
    if (!m_hWnd) return this->GetDefaultRect();
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    // The layout is wider than the window while the palette shows nothing yet.
    if (r.right <= 0) return this->GetDefaultRect();
    return KxRect(r.left, r.top, r.right, r.bottom);
  }
  KxSize GetFrameExtra() const override {
    if (!m_hWnd) return KxSize(0, 0);
    RECT window{}, client{};
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    return KxSize((window.right - window.left) - client.right, (window.bottom - window.top) - client.bottom);
  }
  void LayoutControls() override {
    for (PKToolPaletteItem* item : this->items) {
      HWND window = item->window ? item->window->GetHandle() : nullptr;
      if (item->kind == PKToolPaletteItem::kColor)
        if (auto* control = static_cast<PKWColorIconCtrl*>(static_cast<PKToolPaletteColorItem*>(item)->colorControl))
          window = control->GetHandle();
      if (window)
        ::MoveWindow(window, item->rect.left, item->rect.top, item->rect.Width(), item->rect.Height(), TRUE);
    }
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  }
  void ResizeWindow(KxSize size) override {
    if (!m_hWnd || m_shaded) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void RefreshPalette() override {
    if (!m_hWnd || !m_visible || m_shaded) return;
    RefreshColorControls();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  void RebuildOptionViews(PKTool* tool) override { PKToolPaletteWindows::RebuildOptionViews(tool); }

  // Reloads the colour icons from the application's colour set.
  void RefreshColorControls() override {
    for (int entry = 0; entry < kColorCount; ++entry) RefreshColorControl(entry);
  }
  // The tone icon alone follows the chosen tone.
  void RefreshToneControl() override { RefreshColorControl(kColorCount - 1); }

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override {
    if (mapId != 0) return 0;
    switch (message) {
      case WM_PAINT: return RunMapEntry(result, [&] { OnPaint(); });
      case WM_COMMAND:
        // Not reflected: the palette, not the click, decides the check marks.
        if (!this->FindItemById(LOWORD(wParam)) && LOWORD(wParam) >= kFirstColorId &&
            LOWORD(wParam) < kFirstColorId + kColorCount) {
          if (HIWORD(wParam) != PKWColorIconCtrl::kCodePressed) return 0;
          // A colour icon makes its colour the drawing colour on every palette.
          return RunMapEntry(result, [&] {
            PKToolPaletteWindows::SelectColorKind(PKToolPaletteColorItem::kMainColor + LOWORD(wParam) - kFirstColorId);
            RefreshColorControls();
            RefreshOtherToolPalettes(this);
          });
        }
        return RunMapEntry(result, [&] { OnItemCommand(LOWORD(wParam), HIWORD(wParam)); });
      case WM_SIZING:
        return RunMapEntry(result, [&] {
          OnSizing(wParam, reinterpret_cast<RECT*>(lParam));
          return TRUE;
        });
      case WM_SIZE:
        return RunMapEntry(result, [&] { LayoutControls(); });
      case WM_DRAWITEM:
      case WM_CTLCOLORBTN:
      case WM_NOTIFY:
        // The flat buttons draw themselves and answer their hints.
        return ReflectToChildControl(m_hWnd, nullptr, message, wParam, lParam, result);
    }
    return Base::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  }

protected:
  // The palette's own keys in its placement file.
  virtual void ReadOwnPreferences(KxPreferenceFile&) {}
  virtual void WriteOwnPreferences(KxPreferenceFile&) {}
  // Builds the items and their windows once the window exists.
  virtual void Initialise() { this->Rebuild(nullptr); }
  virtual const char* Title() const { return ""; }
  // A command of an item that is not a tool or colour button.
  virtual void OnOtherCommand(UINT id, UINT code) {
    if (PKToolPaletteItem* item = this->FindItemById(static_cast<int>(id)))
      if (item->kind == PKToolPaletteItem::kMenu && code == BN_CLICKED) {
        // The button is no toggle: its state comes from the command's.
        item->SetButtonState(0, -1);
        ::SendMessageA(PKToolPaletteWindows::MainFrame(), WM_COMMAND,
                       MAKELONG(static_cast<PKToolPaletteMenuItem*>(item)->commandId, 0), 0);
      }
  }

private:
  int CreateButton(PKToolPaletteItem* item, KxWFlatButton* button) {
    const int id = m_nextId++;
    if (!button->Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, static_cast<UINT>(id), "", item->rect.left,
                        item->rect.top, item->rect.Width(), item->rect.Height())) {
      delete button;
      return 0;
    }
    item->window = button;
    item->controlId = id;
    return 1;
  }
  void DestroyItemWindow(PKToolPaletteItem* item) {
    if (!item->window) return;
    if (item->window->GetHandle() && ::IsWindow(item->window->GetHandle()))
      ::DestroyWindow(item->window->GetHandle());
    delete item->window;
    item->window = nullptr;
    item->controlId = 0;
  }
  void DestroyItemWindows() {
    for (PKToolPaletteItem* item : this->items) {
      DestroyItemWindow(item);
      if (item->kind != PKToolPaletteItem::kColor) continue;
      // The icon stays for the next build; its window goes with the item.
      auto* colorItem = static_cast<PKToolPaletteColorItem*>(item);
      if (auto* control = static_cast<PKWColorIconCtrl*>(colorItem->colorControl))
        if (control->GetHandle() && ::IsWindow(control->GetHandle())) ::DestroyWindow(control->GetHandle());
      colorItem->colorControl = nullptr;
    }
  }
  // The separators: the buttons and colour icons are child windows that
  // paint themselves.
  void OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    KxGdi gdi(dc);
    this->DrawSeparators(&gdi);
    ::EndPaint(m_hWnd, &ps);
  }
  void RefreshColorControl(int entry) {
    PKWColorIconCtrl* control = m_colorControls[entry];
    if (!control || !control->GetHandle()) return;
    uint32_t color = 0;
    int selected = 0, available = 1;
    PKToolPaletteWindows::ColorOfKind(PKToolPaletteColorItem::kMainColor + entry, color, selected, available);
    control->color = color & 0xFFFFFF;
    control->selected = selected ? 1 : 0;
    control->enabled = available ? 1 : 0;
    if (::IsWindowVisible(control->GetHandle())) ::InvalidateRect(control->GetHandle(), nullptr, TRUE);
  }
  void OnItemCommand(UINT id, UINT code) {
    PKToolPaletteItem* item = this->FindItemById(static_cast<int>(id));
    if (!item) return OnOtherCommand(id, code);
    if (item->kind != PKToolPaletteItem::kTool) return OnOtherCommand(id, code);
    auto* toolItem = static_cast<PKToolPaletteToolItem*>(item);
    if (code == KxWFlatButton::kItemChosen) {
      // The button's list made another of its tools current.
      toolItem->tools.SetCurrentIndex(toolItem->window->GetCurrentItem());
      this->SelectTool(toolItem->tools.GetCurrentTool());
    } else if (code == PKWToolButton::kSettingListWanted) {
      PKToolPaletteWindows::ShowSettingList(toolItem);
    } else if (code == BN_CLICKED) {
      this->SelectItemTool(toolItem);
    } else if (code == BN_DOUBLECLICKED) {
      // The tool's own double click; the tool stays as it is selected.
      if (PKTool* tool = toolItem->tools.GetCurrentTool()) tool->OnToolButtonDoubleClick();
    } else {
      return;
    }
    // A click on the selected tool's button toggled its check: the selected
    // tool's button stays checked.
    PKToolManager* manager = this->GetToolManager();
    PKTool* selected = manager ? manager->GetSelectedTool() : nullptr;
    item->SetButtonState(selected && toolItem->tools.GetCurrentTool() == selected ? 1 : 0, -1);
  }

  int m_nextId = kFirstItemId;
  PKWColorIconCtrl* m_colorControls[kColorCount] = {};
};

}  // namespace PKTOOL
