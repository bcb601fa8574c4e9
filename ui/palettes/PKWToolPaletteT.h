// The window side shared by the main and the custom tool palettes: the
// palette frame over the palette's logic (Logic derives from
// PKToolPaletteBase) joined to the palette base of its kind. It makes a PKWToolButton for each tool item (pictures
// and hints of its tools), a text button for each menu item and a swatch
// button for each drawing-colour item, moves them where the layout puts them,
// sizes itself to them, paints the separators, and turns the buttons'
// notifications into tool, colour and command choices. Its placement (and the
// palette's own preferences) is kept in its placement file.
// User-interface thread only.
#pragma once

#include <algorithm>

#include "KxGdi.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKTool.h"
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
  static constexpr int kFirstItemId = 1000;
  using Base::m_hWnd;
  using Base::m_shaded;
  using Base::m_visible;
  using Base::RunMapEntry;
  using Logic::GetDefaultRect;

  PKWToolPaletteT() = default;
  ~PKWToolPaletteT() override {
    DestroyItemWindows();
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  }

  // ---- PKPaletteWindow ----
  HWND CreateWindowHandle() override { return this->CreatePaletteWindow(Title()); }
  void GetDefaultRect(KxRect* out) const override { *out = Logic::GetDefaultRect(); }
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
  int CreateToolItemWindow(PKToolPaletteItem* item) override {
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
    item->UpdateButton(selected && tools.GetCurrentTool() == selected ? 1 : 0, current);
    return 1;
  }
  int CreateMenuItemWindow(PKToolPaletteItem* item) override {
    auto* button = new KxWFlatButton(KxWFlatButton::kCheck | KxWFlatButton::kCaptionRight);
    if (!CreateButton(item, button)) return 0;
    button->SetItemText(static_cast<PKToolPaletteMenuItem*>(item)->text.GetStr(), 0);
    return 1;
  }
  int CreateColorItemWindow(PKToolPaletteItem* item) override {
    auto* button = new KxWFlatButton(KxWFlatButton::kCheck);
    if (!CreateButton(item, button)) return 0;
    DrawColorItem(static_cast<PKToolPaletteColorItem*>(item));
    return 1;
  }
  int RecreateItemWindow(PKToolPaletteItem* item) override {
    DestroyItemWindow(item);
    return CreateToolItemWindow(item);
  }
  int RemoveItem(PKToolPaletteItem* item) override {
    DestroyItemWindow(item);
    return Logic::RemoveItem(item);
  }
  void ClearItems() override {
    DestroyItemWindows();
    Logic::ClearItems();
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
  void MoveItemWindows() override {
    for (PKToolPaletteItem* item : this->items)
      if (item->window && item->window->GetHandle())
        ::MoveWindow(item->window->GetHandle(), item->rect.left, item->rect.top, item->rect.Width(),
                     item->rect.Height(), TRUE);
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  }
  void ResizeWindow(KxSize size) override {
    if (!m_hWnd || m_shaded) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void RefreshPalette() override {
    if (!m_hWnd || !m_visible || m_shaded) return;
    RefreshColorItemWindows();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  void RebuildOptionViews(PKTool* tool) override { PKToolPaletteWindows::RebuildOptionViews(tool); }

  // Reloads the colour buttons from the application's colour set.
  void RefreshColorItemWindows() {
    for (PKToolPaletteItem* item : this->items)
      if (item->kind == PKToolPaletteItem::kColor) DrawColorItem(static_cast<PKToolPaletteColorItem*>(item));
  }

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override {
    if (mapId != 0) return 0;
    switch (message) {
      case WM_PAINT:
        return RunMapEntry(result, [&] {
          PAINTSTRUCT ps;
          HDC dc = ::BeginPaint(m_hWnd, &ps);
          KxGdi gdi(dc);
          this->DrawSeparators(&gdi);
          ::EndPaint(m_hWnd, &ps);
        });
      case WM_COMMAND:
        // Not reflected: the palette, not the click, decides the check marks.
        return RunMapEntry(result, [&] { OnItemCommand(LOWORD(wParam), HIWORD(wParam)); });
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
        item->UpdateButton(0, -1);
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
    for (PKToolPaletteItem* item : this->items) DestroyItemWindow(item);
  }
  void DrawColorItem(PKToolPaletteColorItem* item) {
    KxWFlatButton* button = item->window;
    if (!button) return;
    const int inset = 3;
    const int w = std::max(1, item->width - 2 * inset), h = std::max(1, item->height - 2 * inset);
    uint32_t color = 0;
    int selected = 0, available = 1;
    PKToolPaletteWindows::ColorOfKind(item->colorKind, color, selected, available);
    HDC screen = ::GetDC(nullptr);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, w, h);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, picture);
    RECT r{0, 0, w, h};
    if (item->colorKind == PKToolPaletteColorItem::kTransparent) {
      // Transparency shows as a grey and white check.
      for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
          RECT cell{x, y, std::min(w, x + 4), std::min(h, y + 4)};
          HBRUSH brush = ::CreateSolidBrush(((x + y) / 4) % 2 ? RGB(0xC0, 0xC0, 0xC0) : RGB(0xFF, 0xFF, 0xFF));
          ::FillRect(dc, &cell, brush);
          ::DeleteObject(brush);
        }
    } else {
      HBRUSH brush = ::CreateSolidBrush(static_cast<COLORREF>(color & 0xFFFFFF));
      ::FillRect(dc, &r, brush);
      ::DeleteObject(brush);
    }
    HBRUSH frame = ::CreateSolidBrush(RGB(0x40, 0x40, 0x40));
    ::FrameRect(dc, &r, frame);
    ::DeleteObject(frame);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    button->SetBitmap(picture, 0, 0, 0, 0, RGB(0xFF, 0x00, 0xFF));
    ::DeleteObject(picture);
    KxString name;
    item->GetDisplayName(name);
    button->SetItemHint(name.GetStr(), 0, button->GetHintWindow(), 1);
    ::EnableWindow(button->GetHandle(), available ? TRUE : FALSE);
    button->SetCheck(selected, 1);
  }
  void OnItemCommand(UINT id, UINT code) {
    PKToolPaletteItem* item = this->FindItemById(static_cast<int>(id));
    if (!item) return OnOtherCommand(id, code);
    if (item->kind == PKToolPaletteItem::kColor) {
      if (code != BN_CLICKED) return;
      PKToolPaletteWindows::SelectColorKind(static_cast<PKToolPaletteColorItem*>(item)->colorKind);
      RefreshColorItemWindows();
      return;
    }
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
    } else {
      return;
    }
    // A click on the selected tool's button toggled its check: the selected
    // tool's button stays checked.
    PKToolManager* manager = this->GetToolManager();
    PKTool* selected = manager ? manager->GetSelectedTool() : nullptr;
    item->UpdateButton(selected && toolItem->tools.GetCurrentTool() == selected ? 1 : 0, -1);
  }

  int m_nextId = kFirstItemId;
};

}  // namespace PKTOOL
