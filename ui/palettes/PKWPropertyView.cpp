/*
 * Keeps an array of pages in step with a hidden tab control, so that one index names both a page
 * and its tab. Refresh follows the target layer and swaps slot 0 between a layer page and an error
 * page; ShowTone replaces the tone designer; ShowPage changes which page is in view. After such
 * changes the palette's FitToViews comes back into Refit, which measures the visible windows and
 * sizes the panel. A page is taken out of its slot before it is closed, and Close returning
 * anything but 1 generally leaves its deletion to this class.
 */
#include "PKWPropertyView.h"

#include <algorithm>
#include <new>

#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKDocWindow.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKPalettesTemplates.h"
#include "PKPropertyPalette.h"
#include "PKWPropertyContainerDlg.h"
#include "PKWPropertyLayerDlg.h"
#include "PKWToneDesigners.h"
#include "win32/commctrl.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

// The union of the visible descendants' rectangles, in the window's client
// coordinates. The style bit is read, not the visibility, so that a panel in
// a hidden palette measures the same.
void UniteVisibleChildren(HWND window, HWND parent, RECT& out, bool& any) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // A hidden child is skipped with its whole subtree, so pages out of view add nothing to the
    // size.
    if (!(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    // The flag tells "nothing found yet" from a real rectangle. With children at (2,0)-(202,300)
    // and (10,290)-(150,340), the first is copied and the second stretches the result to
    // (2,0)-(202,340).
    if (!any) {
      out = r;
      any = true;
    } else {
      ::UnionRect(&out, &out, &r);
    }
    // Descendants are measured on their own because a control may reach past the edge of its
    // parent.
    UniteVisibleChildren(window, child, out, any);
  }
}

// A tab's label: the palettes' string.
KxString TabLabel(UINT id) {
  KxString label;
  LoadPalettesString(label, id);
  return label;
}

// The page at (2, 0) of the panel with its own size, shown.
void PlacePage(HWND page, UINT extra) {
  // Screen coordinates serve here, since only the differences are used. With extra 0 the page's
  // visibility stays as it is; SWP_SHOWWINDOW also shows it.
  RECT r{};
  ::GetWindowRect(page, &r);
  ::SetWindowPos(page, nullptr, 2, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE | extra);
}

}  // namespace

// ---- PKWPropertyErrorDlg ----

const PkDialogTemplate* PKWPropertyErrorDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

void PKWPropertyErrorDlg::BindControls() { RegisterControl(&m_static, kMessageControl); }

int PKWPropertyErrorDlg::OnInitDialog() {
  SetMessage(m_messageId);
  return 0;
}

void PKWPropertyErrorDlg::SetMessage(UINT messageId) {
  // The id is stored even without a window, and OnInitDialog calls this again to put the text into
  // the control. An id of 0 blanks the message.
  m_messageId = messageId;
  KxString text;
  if (messageId) LoadPalettesString(text, messageId);
  if (!m_hWnd) return;
  ::SetDlgItemTextA(m_hWnd, kMessageControl, text.GetStr());
  ::UpdateWindow(m_hWnd);
}

// ---- PKWPropertyView ----

PKWPropertyView::PKWPropertyView() : PKPropertyChildArray(&m_tabs) {}

PKWPropertyView::~PKWPropertyView() {
  // The designer no longer reaches the panel that goes.
  if (PKWToneDesigner* designer = ToneDesigner()) designer->SetSite(nullptr);
  for (int i = 0; i < m_pages.GetCount(); ++i) {
    // The slot is cleared before Close, so code reached from the closing page cannot find it in
    // the array. Once Close has returned 1 the pointer is not used again.
    PKWPropertyChildDlg* page = m_pages[i];
    m_pages[i] = nullptr;
    // A page that refuses to close goes all the same.
    if (page && page->Close(0, 1) != 1) delete page;
  }
}

// Gives the live palette only when it is this panel's parent window. Callers must expect null, for
// instance before the panel has a window or while it sits in some other parent.
PKPropertyPalette* PKWPropertyView::Palette() const {
  HWND palette = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  PKPropertyPalette* live = pkGetPropertyPalette();
  return live && palette && live->GetHandle() == palette ? live : nullptr;
}

void PKWPropertyView::BindControls() {
  m_tabs.Attach(::GetDlgItem(m_hWnd, kTabControl));
  m_controls.Add(&m_tabs);
}

int PKWPropertyView::OnInitDialog() {
  m_tabs.SetOwnerView(this);
  ::ShowWindow(m_tabs.GetHandle(), SW_HIDE);
  // The order fixes the indices: the layer slot is filled first, then the tone and material slots
  // are added empty, each with its tab. The tab control was hidden above, so Refit does not count
  // it in the panel's size.
  ShowErrorPage(kStringNoLayer, kStringTabLayer, PKPropertyPalette::kPageLayer);
  m_pages.Add(nullptr);
  m_tabs.AddPage(nullptr, TabLabel(kStringTabTone), -1);
  m_pages.Add(nullptr);
  m_tabs.AddPage(nullptr, TabLabel(kStringTabMaterial), -1);
  if (HWND page = GetPageWindow(PKPropertyPalette::kPageLayer)) PlacePage(page, SWP_SHOWWINDOW);
  SelectPageAndTitle(PKPropertyPalette::kPageLayer);
  return PKWChildViewDialog::OnInitDialog();
}

int PKWPropertyView::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  // The pages go after the panel: a designer no longer reaches it.
  if (mapId == 0 && message == WM_DESTROY)
    if (PKWToneDesigner* designer = ToneDesigner()) designer->SetSite(nullptr);
  // Messages that belong to the tab control are offered to it before the base class sees them.
  if (mapId == 0 && m_tabs.GetHandle() &&
      ReflectToChildControl(hwnd, m_tabs.GetHandle(), message, wParam, lParam, result))
    return 1;
  return PKWChildViewDialog::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

void PKWPropertyView::Update(int) { Refresh(); }

HWND PKWPropertyView::GetPageWindow(int page) const {
  PKWPropertyChildDlg* p = GetPageAt(page);
  return p ? p->GetHandle() : nullptr;
}

int PKWPropertyView::GetCurrentPage() const {
  // Returns -1 both without a tab control and without a selected tab; callers treat any negative
  // value as no page in view.
  return m_tabs.GetHandle() ? (int)::SendMessageA(m_tabs.GetHandle(), TCM_GETCURSEL, 0, 0) : -1;
}

// Overwrites the slot without closing what was in it, so the caller must have dealt with the old
// page first. A null page is allowed and leaves a labelled tab with nothing behind it.
void PKWPropertyView::PutPage(int index, PKWPropertyChildDlg* page, UINT labelId) {
  if (index < 0) return;
  while (m_pages.GetCount() <= index) m_pages.Add(nullptr);
  m_pages[index] = page;
  // The selection is read before the tab is removed. Replacing tab 1 while it is selected drops
  // the selection to -1, and the saved 1 is then set again.
  const int selected = GetCurrentPage();
  if (index < m_tabs.GetPageCount()) m_tabs.RemoveTab(index);
  m_tabs.AddPage(page ? page->GetHandle() : nullptr, TabLabel(labelId), index);
  // Removing the selected tab leaves none selected; the panel keeps its page.
  if (selected >= 0 && GetCurrentPage() != selected)
    ::SendMessageA(m_tabs.GetHandle(), TCM_SETCURSEL, (WPARAM)selected, 0);
}

void PKWPropertyView::ShowErrorPage(UINT messageId, UINT labelId, int index) {
  auto* page = new PKWPropertyErrorDlg(messageId);
  // The page enters the array only once its window exists; on failure the slot and its tab stay
  // untouched.
  if (!page->Create(m_hWnd, 0)) {
    delete page;
    return;
  }
  PutPage(index, page, labelId);
}

PKWPropertyContainerDlg* PKWPropertyView::MakeLayerPage() { return new (std::nothrow) PKWPropertyLayerDlg; }

PKWToneDesigner* PKWPropertyView::MakeToneDesigner(const PKTone* tone) { return pkMakeToneDesigner(tone); }

PKPageDocument* PKWPropertyView::GetActivePageDocument() {
  // A story window on top has no layer to show, whatever page window lies below it.
  const PKDocWindow* top = GetFirstDocWindow(0);
  if (!top || top->kind != PKWindow::kPageWindow) return nullptr;
  return PKTOOL::GetActivePageDocument();
}

PKLayer* PKWPropertyView::FindTargetLayer() {
  PKPageDocument* document = GetActivePageDocument();
  if (!document) return nullptr;
  PKPropertyPalette* palette = Palette();
  // An id of -1 asks for no particular layer. An id that the active layer array does not hold
  // falls back to the document's current layer, so a stale request still yields a target.
  const int32_t id = palette ? palette->GetTargetLayerId() : -1;
  if (id != -1)
    if (PKLayerArray* layers = document->GetActiveLayerArray())
      if (PKLayer* layer = layers->FindById(id)) return layer;
  return document->GetCurrentLayer();
}

// Brings slot 0 in line with the target layer: a target needs a layer page, no target needs the
// error page. The palette is refitted only when something changed; otherwise the panel is just
// repainted, which avoids needless resizing.
void PKWPropertyView::Refresh() {
  if (!m_hWnd) return;
  PKPropertyPalette* palette = Palette();
  PKLayer* target = FindTargetLayer();
  // The tone page follows the page in view too (its page preview and paste).
  if (PKWToneDesigner* designer = ToneDesigner()) designer->RefreshForPage();
  if (GetPageCount() > 0) {
    PKWPropertyChildDlg* page0 = m_pages[0];
    if (target) {
      bool changed = false;
      if (!page0 || page0->IsErrorPage()) {
        // The new page is created before the old one closes, so a failed creation leaves the error
        // page in place.
        PKWPropertyContainerDlg* layerPage = MakeLayerPage();
        if (layerPage && layerPage->Create(m_hWnd, 0)) {
          m_pages[0] = nullptr;
          if (page0) page0->Close(0, 1);
          PutPage(0, layerPage, kStringTabLayer);
          // With another page in view the new layer page is not placed yet; ShowPage does that
          // when its tab is chosen.
          if (GetCurrentPage() == PKPropertyPalette::kPageLayer) PlacePage(layerPage->GetHandle(), SWP_SHOWWINDOW);
          changed = true;
        } else {
          delete layerPage;
        }
      }
      auto* layerPage = dynamic_cast<PKWPropertyContainerDlg*>(GetPageAt(0));
      if (layerPage && layerPage->GetKind() == PKWPropertyChildDlg::kKindLayer) {
        const int32_t k = palette ? palette->GetRequestedPageKind() : PKPropertyPalette::kNoPageKind;
        if (k == PKPropertyPalette::kNoPageKind) {
          // The layer is handed over only while the first tab or no tab is selected, so a later
          // tab keeps what it is showing.
          if (layerPage->GetCurrentTab() <= 0 && layerPage->SetLayer(target, 0, 1) != 0) changed = true;
          if (GetCurrentPage() == PKPropertyPalette::kPageLayer) {
            const int c = layerPage->GetCurrentTab();
            // Old and new tab are the same on purpose: the current tab is run through the change
            // handler again without a switch.
            layerPage->OnTabChanged(c, c, IDNO);
            layerPage->FitToChildren(nullptr);
          }
        } else {
          // A layer page made just now has no tabs yet (no selection): it
          // takes the layer too, or the page asked for would have no tab.
          if (k == 0) layerPage->SetLayer(target, 0, 1);
          else if (layerPage->GetCurrentTab() <= 0) layerPage->SetLayer(target, 0, 0);
          SelectPageAndTitle(PKPropertyPalette::kPageLayer);
          if (k != 0) {
            // The tab is looked up after SetLayer, because the layer decides which tabs exist.
            // Nothing happens when the requested tab is already current.
            const int t = layerPage->FindTabByKind(static_cast<uint32_t>(k));
            const int c = layerPage->GetCurrentTab();
            if (t != c) {
              layerPage->SelectTab(t);
              layerPage->OnTabChanged(t, c, IDNO);
            }
          } else if (palette) {
            palette->SetTarget(nullptr, PKPropertyPalette::kNoPageKind);
          }
          changed = true;
        }
      }
      if (!changed) {
        if (::IsWindowVisible(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
      }
    } else {
      // An error page already in place is kept, so repeated refreshes without a layer do not
      // rebuild it.
      if (page0 && page0->IsErrorPage()) {
        if (::IsWindowVisible(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
      }
      m_pages[0] = nullptr;
      if (page0 && page0->Close(0, 1) != 1) delete page0;
      ShowErrorPage(kStringNoLayer, kStringTabLayer, PKPropertyPalette::kPageLayer);
      if (GetCurrentPage() == PKPropertyPalette::kPageLayer)
        if (HWND page = GetPageWindow(PKPropertyPalette::kPageLayer)) PlacePage(page, SWP_SHOWWINDOW);
    }
    if (palette) palette->FitToViews(0);
  }
  if (::IsWindowVisible(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Layer and tone pages are only hidden and keep their state, while a material page is closed when
// left. Passing the same index twice for a layer or tone page hides it and places it again, which
// ShowTone uses after exchanging a page.
void PKWPropertyView::ShowPage(int previousPage, int page, int) {
  // A tone shown on the page is laid there as a tone layer when its page is
  // left; the showing ends with it, and so does the hold on the program.
  if (previousPage == PKPropertyPalette::kPageTone && page != PKPropertyPalette::kPageTone)
    if (PKWToneDesigner* designer = ToneDesigner(); designer && designer->IsShowingOnPage()) {
      // The tone is pasted while the preview is still running; ending the preview first would lose
      // the state that called for the paste.
      designer->PasteTone();
      designer->EndPagePreview();
    }
  if (previousPage == PKPropertyPalette::kPageLayer || previousPage == PKPropertyPalette::kPageTone) {
    if (HWND previous = GetPageWindow(previousPage)) ::ShowWindow(previous, SW_HIDE);
  } else if (previousPage == PKPropertyPalette::kPageMaterial) {
    PKWPropertyChildDlg* material = GetPageAt(previousPage);
    if (material) {
      m_pages[previousPage] = nullptr;
      if (material->Close(0, 1) != 1) delete material;
      // The tab control has its own page list, and its entry is cleared too so that neither list
      // refers to the closed page.
      if (previousPage < m_tabs.m_pages.GetCount()) m_tabs.m_pages[previousPage] = nullptr;
    }
  }
  if (HWND shown = GetPageWindow(page)) PlacePage(shown, SWP_SHOWWINDOW);
  SelectPageAndTitle(page);
}

void PKWPropertyView::SelectPageAndTitle(int page) {
  if (m_tabs.GetHandle()) m_tabs.SelectPage(page);
  // An index outside the three pages, such as -1, keeps this general title. The text goes to the
  // parent window, as the panel itself has no caption.
  UINT title = kStringTitle;
  switch (page) {
    case PKPropertyPalette::kPageLayer: title = kStringTitleLayer; break;
    case PKPropertyPalette::kPageTone: title = kStringTitleTone; break;
    case PKPropertyPalette::kPageMaterial: title = kStringTitleMaterial; break;
  }
  KxString text;
  LoadPalettesString(text, title);
  if (HWND palette = m_hWnd ? ::GetParent(m_hWnd) : nullptr) ::SetWindowTextA(palette, text.GetStr());
}

PKLayer* PKWPropertyView::GetTargetLayer() {
  const int page = GetCurrentPage();
  // No selected tab counts as the layer page, so the target layer is still found then. The tone
  // and material pages answer null.
  if (page == PKPropertyPalette::kPageLayer || (page < 0 && GetPageCount() > 0))
    if (PKWPropertyChildDlg* page0 = GetPageAt(0)) return page0->GetTargetLayer();
  return nullptr;
}

PKWToneDesigner* PKWPropertyView::ToneDesigner() const {
  // The cast gives null for an empty slot and for an error page standing in for the designer, so
  // callers need one test for both.
  return dynamic_cast<PKWToneDesigner*>(GetPageAt(PKPropertyPalette::kPageTone));
}

void PKWPropertyView::ShowTone(PKTone* tone, int readOnly, int flag, HWND list, int activate) {
  PKPropertyPalette* palette = Palette();
  // Read before the pages are exchanged, because ShowPage needs to know which page to hide at the
  // end.
  const int c = GetCurrentPage();
  if (palette && palette->IsShaded()) {
    palette->ToggleShade();
    palette->SetUnshadedForEdit(1);
  }
  PKWToneDesigner* shown = ToneDesigner();
  // A null tone never takes this short way: it asks for a new tone and so gets a fresh designer.
  if (shown && c == PKPropertyPalette::kPageTone && tone && shown->GetCurrentTone() == tone) {
    // The designer already shows the tone: it is not made again.
    if (activate != 1) return;
    if (palette) palette->Open(1);
    if (GetCurrentPage() != PKPropertyPalette::kPageTone) ShowPage(GetCurrentPage(), PKPropertyPalette::kPageTone, 1);
    if (palette) palette->FitToViews(0);
    return;
  }
  // The page that was there goes (a designer cancels), its tab stays without a page.
  if (PKWPropertyChildDlg* old = GetPageAt(PKPropertyPalette::kPageTone)) {
    // The display settings are read before Close, while the old designer can still report them,
    // and go to its successor through SetDisplaySettings.
    if (shown) KeepToneDisplaySettings(*shown);
    m_pages[PKPropertyPalette::kPageTone] = nullptr;
    if (old->Close(0, 1) != 1) delete old;
    PutPage(PKPropertyPalette::kPageTone, nullptr, kStringTabTone);
  }
  PKWToneDesigner* designer = MakeToneDesigner(tone);
  if (tone)
    designer->SetTone(tone);
  else
    designer->SetNewTone(1);
  // Read-only applies to an existing tone only; a new one stays editable whatever the caller
  // passed.
  designer->SetReadOnly(tone && readOnly == 1 ? 1 : 0);
  if (flag == 1) designer->SetOwner(list);
  designer->SetSite(this);
  // The first set flag wins, so {0,1,0} gives kModeMove; with no flag set the hand mode is used.
  // The settings are handed over before Create, so they are in place when the window is made.
  designer->SetDisplaySettings(m_toneFigureShown, m_toneShownOnPage,
                               m_toneMode[0] ? PKWToneDesigner::kModeHand
                               : m_toneMode[1] ? PKWToneDesigner::kModeMove
                               : m_toneMode[2] ? PKWToneDesigner::kModeRotate
                                               : PKWToneDesigner::kModeHand);
  if (designer->Create(m_hWnd, 0)) {
    PutPage(PKPropertyPalette::kPageTone, designer, kStringTabTone);
  } else {
    delete designer;
    ShowErrorPage(kStringError, kStringTabTone, PKPropertyPalette::kPageTone);
  }
  if (activate == 1) {
    if (palette) palette->Open(1);
    ShowPage(c, PKPropertyPalette::kPageTone, 1);
    if (palette) palette->FitToViews(0);
  } else {
    // Without activation the page in view stays the same. If that is the tone page, this call
    // places the newly made designer, whose slot was just exchanged.
    ShowPage(c, c, 1);
    if (palette && ::IsWindowVisible(palette->GetHandle()) && GetCurrentPage() == PKPropertyPalette::kPageTone)
      palette->FitToViews(0);
  }
}

void PKWPropertyView::OnToneDesignerModal(PKWToneDesigner*, int modal) {
  PKPropertyPalette* palette = Palette();
  if (!palette) return;
  // Enabling comes before activation, since a disabled window cannot take the user's input.
  palette->SetEnable(modal ? 0 : 1);
  if (!modal && palette->GetHandle() && ::IsWindowVisible(palette->GetHandle()))
    ::SetActiveWindow(palette->GetHandle());
}

void PKWPropertyView::OnToneDesignerHidden(PKWToneDesigner*, int restoreVisibility) {
  PKPropertyPalette* palette = Palette();
  // The layer page, or the page saying no layer is chosen, shows again.
  Refresh();
  // Refresh runs first so that slot 0 holds the right page before it is shown. Leaving the tone
  // page this way also pastes a tone that is still being shown on the page.
  ShowPage(PKPropertyPalette::kPageTone, PKPropertyPalette::kPageLayer, 1);
  if (!palette) return;
  palette->FitToViews(0);
  if (restoreVisibility) {
    // Only what was changed for the edit is undone: the palette is shaded again if it was unshaded
    // for it and the user has not shaded it since. The flags are cleared last because both tests
    // read them.
    if (palette->IsUnshadedForEdit() && !palette->IsShaded()) palette->ToggleShade();
    if (palette->IsOpenedForEdit()) palette->Show(0, 1);
  }
  palette->ClearEditFlags();
}

void PKWPropertyView::OnToneDesignerResized(PKWToneDesigner*) {
  PKPropertyPalette* palette = Palette();
  // A palette out of view is not resized here; it takes its panel's size when it is next shown.
  if (palette && palette->GetHandle() && ::IsWindowVisible(palette->GetHandle())) palette->FitToViews(0);
}

void PKWPropertyView::KeepToneDisplaySettings(const PKWToneDesigner& designer) {
  m_toneFigureShown = designer.IsShowingPreview();
  m_toneShownOnPage = designer.IsShowingOnPage();
  // At most one of the three flags ends up set: pointer mode 1 gives {0,1,0}.
  for (int i = 0; i < 3; ++i) m_toneMode[i] = designer.GetPointerMode() == i ? 1 : 0;
}

void PKWPropertyView::ReleaseTone(PKTone* tone) {
  // A designer that edits the tone lets it go: the tone is no longer there.
  PKWToneDesigner* designer = ToneDesigner();
  if (!designer || designer->GetCurrentTone() != tone) return;
  // The settings are kept before the preview ends, or the on-page state would be read as already
  // off. The designer itself stays in its slot, now without a tone.
  KeepToneDisplaySettings(*designer);
  designer->EndPagePreview();
  designer->SetTone(nullptr);
}

int PKWPropertyView::DecideFirstPage() {
  for (int i = 0; i < m_pages.GetCount(); ++i)
    if (m_pages[i]) {
      // The first filled slot is asked, which need not be the page in view. The 1 says that a page
      // was asked, not that it accepted.
      m_pages[i]->Decide();
      return 1;
    }
  return 0;
}

int PKWPropertyView::CancelFirstPage() {
  for (int i = 0; i < m_pages.GetCount(); ++i)
    if (m_pages[i]) {
      // As in DecideFirstPage, the page's own answer is dropped and 1 only means that one was
      // found.
      m_pages[i]->Cancel();
      return 1;
    }
  return 0;
}

void PKWPropertyView::Refit(int shaded) {
  if (!m_hWnd) return;
  const int n = GetCurrentPage();
  // The page gets a pointer to a copy, so whatever it writes there does not alter the shaded state
  // used below.
  int arg = shaded;
  if (PKWPropertyChildDlg* page = GetPageAt(n)) {
    page->FitToChildren(&arg);
    PlacePage(page->GetHandle(), 0);
  } else if (n < 0 && GetPageCount() > 0) {
    if (PKWPropertyChildDlg* page0 = GetPageAt(0)) page0->FitToChildren(&arg);
  }
  RECT all{};
  bool any = false;
  UniteVisibleChildren(m_hWnd, m_hWnd, all, any);
  const int caption = HasCaption() ? CaptionHeight() : 0;
  // The right and bottom edges serve as the size, so the margin left of the page is included. A
  // 200 by 300 page at (2,0) gives a width of 202, or kMinWidth if that is larger, and a height of
  // 300 without a caption.
  const int width = std::max(any ? static_cast<int>(all.right) : 0, static_cast<int>(kMinWidth));
  int height = (any ? static_cast<int>(all.bottom) : 0) + caption;
  if (shaded) {
    // The full height is remembered before it is replaced by the caption's: a measured 300 is
    // stored as 302.
    m_unshadedHeight = height + 2;
    height = CaptionHeight();
  }
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The handler runs only on a real change of state, after the window has its new size and
  // m_shaded its new value.
  if ((shaded ? 1 : 0) != m_shaded) {
    m_shaded = shaded ? 1 : 0;
    OnShadeChanged();
  }
}

}  // namespace PKTOOL
