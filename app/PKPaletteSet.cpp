/*
 * Keeps a set of palette windows from their creation to their deletion. CreatePalettes asks the
 * host for a palette per slot, and RegisterPalette gives each its window and enters it in m_list,
 * which the z-order, visibility, modal and saving code walks. Ownership lies in m_slots and
 * m_customTools; m_list, m_remembered and m_modalHidden only borrow the pointers. A placement file
 * is read at registration, rewritten by SavePlacesThatChanged once a move has settled, and written
 * a last time by DestroyPalettes.
 */
#include "PKPaletteSet.h"

#include <cstdio>

#include "FitWindowToMonitor.h"
#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKPaletteHost.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// A rectangle of a palette's default size (empty for a palette that does not
// exist, so the palettes placed against it take its anchor instead).
RECT SizedAt(const PKPaletteWindow* palette, LONG x, LONG y, bool alignRight, bool alignBottom) {
  // With x 1000, alignRight and a width of 200 the rectangle runs from 800 to 1000. For a null
  // palette both edges are 1000, so a neighbour placed against its left edge moves up to the
  // anchor.
  SIZE size{0, 0};
  if (palette) palette->GetIdealSize(&size);
  const int width = size.cx, height = size.cy;
  RECT r;
  r.left = alignRight ? x - width : x;
  r.top = alignBottom ? y - height : y;
  r.right = r.left + width;
  r.bottom = r.top + height;
  return r;
}

}  // namespace

// Deletes without saving. After DestroyPalettes the slots are null and the deletes do nothing. The
// list is emptied first, so a palette that consults it while being deleted finds no deleted
// neighbour.
PKPaletteSet::~PKPaletteSet() {
  m_list.clear();
  DeleteToolPalettes();
  for (PKPaletteWindow*& palette : m_slots) {
    delete palette;
    palette = nullptr;
  }
}

PKPaletteWindow* PKPaletteSet::GetSlot(int slot) const {
  // Custom tool palettes live in their own vector, so their entry in m_slots stays null and the
  // slot stands for the first of them.
  if (slot == PKPaletteHost::kCustomTool) return m_customTools.empty() ? nullptr : m_customTools.front();
  return slot >= 0 && slot < PKPaletteHost::kSlotCount ? m_slots[slot] : nullptr;
}

PKPaletteWindow* PKPaletteSet::GetPalette(int32_t index) const {
  return index >= 0 && index < (int32_t)m_list.size() ? m_list[(size_t)index].palette : nullptr;
}

KxFilePath PKPaletteSet::PlacementPath(const PKPaletteWindow& palette) const {
  // The palette preference files carry the preference-file extension.
  KxFilePath path = m_host.GetPaletteFolder();
  const char* name = PKPaletteWindow::GetKindName(palette.GetKindBit());
  char file[64];
  snprintf(file, sizeof file, "%s.%s", name ? name : "Palette", "pff");
  path += file;
  return path;
}

void PKPaletteSet::CreateToolPalettes() {
  for (int slot : {PKPaletteHost::kToolOption, PKPaletteHost::kTool}) {
    // The slot is overwritten without deleting what it held, so a repeated call needs the earlier
    // tool palettes deleted and off the list first.
    m_slots[slot] = m_host.CreatePalette(slot);
    if (m_slots[slot]) RegisterPalette(m_slots[slot], 1);
  }
  if (PKPaletteWindow* custom = m_host.CreatePalette(PKPaletteHost::kCustomTool)) {
    m_customTools.push_back(custom);
    RegisterPalette(custom, 1);
  }
}

void PKPaletteSet::CreatePalettes() {
  CreateToolPalettes();
  for (int slot : {PKPaletteHost::kTone, PKPaletteHost::kNavigator, PKPaletteHost::kLayer,
                   PKPaletteHost::kMaterial, PKPaletteHost::kColor, PKPaletteHost::kHistory,
                   PKPaletteHost::kAction, PKPaletteHost::kProperty}) {
    m_slots[slot] = m_host.CreatePalette(slot);
    if (m_slots[slot]) RegisterPalette(m_slots[slot], 1);
  }
  m_slots[PKPaletteHost::kTransform] = m_host.CreatePalette(PKPaletteHost::kTransform);
  if (PKPaletteWindow* transform = m_slots[PKPaletteHost::kTransform]) {
    // Registered before its system menu is touched, because the menu belongs to the window made
    // there. The 0 keeps it out of ToggleAllPalettes and IsAnyPaletteVisible.
    RegisterPalette(transform, 0);
    // The transform palette closes with its tool, never by itself.
    if (HMENU system = GetSystemMenu(transform->GetHandle(), FALSE)) {
      EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      DrawMenuBar(transform->GetHandle());
    }
  }
}

void PKPaletteSet::RegisterPalette(PKPaletteWindow* palette, int32_t showAll) {
  if (!palette) return;
  KxPreferenceFile file;
  bool open = false;
  try {
    // A return of 0 and an exception end alike: Create gets a null file. An opened file has to
    // stay open until Create has read from it.
    open = file.OpenPreferenceFile(0, PlacementPath(*palette)) != 0;
  } catch (const KxException&) {
    open = false;  // unreadable: the palette starts from its defaults
  }
  palette->SetPaletteList(this);
  bool created = true;
  try {
    palette->Create(open ? &file : nullptr);
  } catch (const KxException&) {
    created = false;  // no window: the program goes on without the palette
  }
  if (open) {
    try {
      file.ClosePreferenceFile();
    } catch (const KxException&) {
    }
  }
  // The palette's slot or m_customTools still holds it, so it is deleted with the others although
  // no list walk meets it.
  if (!created) return;
  // A placement saved on another screen, or beyond this one's edge, comes
  // back inside the work area.
  FitWindowToMonitor(palette->GetHandle(), nullptr);
  // Taken after the fitting, so a palette brought back on screen does not count as moved by the
  // user and its file is not rewritten for that alone.
  const PKPalettePlacement now = palette->CurrentPlacement();
  m_list.push_back({palette, showAll, now, now});
}

void PKPaletteSet::SavePlacesThatChanged() {
  // Palettes a modal step hid are not the user's to keep hidden.
  if (!m_host.IsInitialized() || !m_modalHidden.empty()) return;
  for (_PALETTEINFO& entry : m_list) {
    if (!entry.palette->GetHandle()) continue;
    const PKPalettePlacement now = entry.palette->CurrentPlacement();
    // A palette moved from A to B is passed over at the first call, which only records B as seen.
    // The second call finds B again, differing from written, and saves it; the third finds B
    // written and does nothing.
    const bool settled = now == entry.seen;
    entry.seen = now;
    if (!settled || now == entry.written) continue;
    // Set before the file is opened, so a file that fails is not tried again at each call while
    // the palette stays put.
    entry.written = now;
    try {
      KxPreferenceFile file;
      file.OpenPreferenceFile(1, PlacementPath(*entry.palette));
      entry.palette->WriteSettings(&file);
      file.ClosePreferenceFile();
    } catch (const KxException&) {
      // Tried again at the next change, and at the end.
    }
  }
}

void PKPaletteSet::DestroyPalettes() {
  bool saving = m_host.IsInitialized() != 0;
  for (const _PALETTEINFO& entry : m_list) {
    ShowWindow(entry.palette->GetHandle(), SW_HIDE);
    if (!saving) continue;
    try {
      KxPreferenceFile file;
      file.OpenPreferenceFile(1, PlacementPath(*entry.palette));
      entry.palette->SaveAndDestroy(&file);
      file.ClosePreferenceFile();
    } catch (const KxException&) {
      saving = false;  // one failure ends the saving; destruction goes on
    }
  }
  // The borrowed pointers go before the palettes they point to are deleted.
  m_list.clear();
  m_remembered.clear();
  m_modalHidden.clear();
  DeleteToolPalettes();
  for (int slot : {PKPaletteHost::kTone, PKPaletteHost::kNavigator, PKPaletteHost::kLayer,
                   PKPaletteHost::kMaterial, PKPaletteHost::kColor, PKPaletteHost::kHistory,
                   PKPaletteHost::kAction, PKPaletteHost::kProperty, PKPaletteHost::kTransform}) {
    delete m_slots[slot];
    m_slots[slot] = nullptr;
  }
}

// Does not touch m_list, m_remembered or m_modalHidden, so these must no longer hold the tool
// palettes when it runs during a shutdown or a rebuild.
void PKPaletteSet::DeleteToolPalettes() {
  for (int slot : {PKPaletteHost::kTool, PKPaletteHost::kToolOption}) {
    delete m_slots[slot];
    m_slots[slot] = nullptr;
  }
  for (PKPaletteWindow* palette : m_customTools) delete palette;
  m_customTools.clear();
}

void PKPaletteSet::SortPalettesByZOrder(std::vector<_PALETTEINFO>& out) const {
  out.clear();
  HWND main = m_host.GetMainFrame();
  // Top-level windows come topmost first; palettes are the main frame's owned
  // pop-up tool windows.
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    // For an owned pop-up window GetParent returns the owner, so this passes over windows of other
    // frames and programs.
    if (GetParent(w) != main) continue;
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_POPUP) || !(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
      continue;
    for (const _PALETTEINFO& entry : m_list)
      if (entry.palette->GetHandle() == w) {
        out.push_back(entry);
        break;
      }
  }
  // All or nothing: with 11 palettes listed and 10 found, the whole list is copied, so callers
  // never miss a palette. The entries are copies; changing them does not reach m_list.
  if (out.size() != m_list.size()) out = m_list;
}

// Only the palettes that take part in hiding and showing all count: a visible
// transform palette would otherwise keep the others from ever coming back and
// drop the list of those hidden.
int32_t PKPaletteSet::IsAnyPaletteVisible() const {
  for (const _PALETTEINFO& entry : m_list)
    if (entry.showAll && entry.palette->IsShownFlag()) return 1;
  return 0;
}

// Has three cases: something is visible, so hide and remember it; nothing is visible but some are
// remembered, so bring those back; neither, so show the palettes that serve the top document.
void PKPaletteSet::ToggleAllPalettes() {
  std::vector<_PALETTEINFO> ordered;
  SortPalettesByZOrder(ordered);
  const uint32_t kind = m_host.GetTopDocumentKind();
  if (IsAnyPaletteVisible()) {
    m_remembered.clear();
    for (const _PALETTEINFO& entry : ordered)
      if (entry.showAll && entry.palette->IsShownFlag()) {
        m_remembered.push_back(entry.palette);
        entry.palette->ToggleVisible();
      }
  } else if (!m_remembered.empty()) {
    // Walks from the bottom up: with A above B above C the order is C, B, A, so the topmost
    // palette is shown last.
    for (auto it = m_remembered.rbegin(); it != m_remembered.rend(); ++it)
      if ((*it)->Serves(kind)) (*it)->ToggleVisible();
    m_remembered.clear();
  } else {
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
      if (it->showAll && it->palette->Serves(kind)) it->palette->ToggleVisible();
  }
}

void PKPaletteSet::TogglePalette(PKPaletteWindow* palette) {
  if (!palette) return;
  if (palette->IsShaded())
    palette->ToggleShade();
  else
    palette->ToggleVisible();
}

PKPaletteWindow* PKPaletteSet::CommandPalette(int32_t id) const {
  switch (id) {
    case kCmdToolPalette: return m_slots[PKPaletteHost::kTool];
    case kCmdToolOptionPalette: return m_slots[PKPaletteHost::kToolOption];
    case kCmdCustomToolPalette: return GetSlot(PKPaletteHost::kCustomTool);
  }
  return nullptr;
}

int32_t PKPaletteSet::ToggleToolPaletteCommand(int32_t id) {
  if (id != kCmdToolPalette && id != kCmdToolOptionPalette && id != kCmdCustomToolPalette) return 0;
  // A palette that does not exist is ignored here, yet the command still counts as handled.
  TogglePalette(CommandPalette(id));
  return 1;
}

void PKPaletteSet::UpdatePaletteCommand(PKPaletteWindow* palette, int& enabled, int& checked) const {
  if (!palette) {
    enabled = checked = 0;
    return;
  }
  uint32_t kinds = palette->GetRequiredDocKinds();
  uint32_t kind = m_host.GetTopDocumentKind();
  // Kinds are bit masks, and 0 means no document is needed. A palette needing 6 is enabled for
  // kind 2, but not for 8 or for 0, when no document is open.
  enabled = kinds == 0 || (kind != 0 && (kinds & kind) != 0);
  // Asks the window and not the visible flag, so a wanted palette hidden for lack of its document
  // shows unchecked.
  checked = IsWindowVisible(palette->GetHandle()) ? 1 : 0;
}

bool PKPaletteSet::UpdateToolPaletteCommands(int32_t id, int& enabled, int& checked) const {
  if (id != kCmdToolPalette && id != kCmdToolOptionPalette && id != kCmdCustomToolPalette) return false;
  UpdatePaletteCommand(CommandPalette(id), enabled, checked);
  return true;
}

void PKPaletteSet::SetModal(int enable, int hidePalettes, const KxTArray<HWND>* keep) {
  std::vector<_PALETTEINFO> ordered;
  SortPalettesByZOrder(ordered);
  PKPaletteWindow* transform = m_slots[PKPaletteHost::kTransform];
  auto setClose = [](HWND h, int on) {
    if (HMENU system = GetSystemMenu(h, FALSE))
      EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  // The flag speaks of the palettes: 0 enters the modal state, anything else leaves it.
  if (!enable) {
    m_modalHidden.clear();
    for (const _PALETTEINFO& entry : ordered) {
      PKPaletteWindow* palette = entry.palette;
      if (palette == transform) continue;
      HWND h = palette->GetHandle();
      // Comes before the test for kept palettes, so these lose Close too although they stay
      // usable.
      setClose(h, 0);
      bool kept = false;
      for (int i = 0; keep && i < keep->GetCount() && !kept; ++i) kept = (*keep)[i] == h;
      if (kept) continue;
      if (!hidePalettes) {
        EnableWindow(h, FALSE);
      } else if (palette->IsShownFlag()) {
        m_modalHidden.push_back(palette);
        palette->Show(0, 1);
      }
    }
    return;
  }
  const uint32_t kind = m_host.GetTopDocumentKind();
  // The palettes were stored topmost first, so going backwards shows the topmost one last.
  for (auto it = m_modalHidden.rbegin(); it != m_modalHidden.rend(); ++it) {
    (*it)->Show(1, (*it)->Serves(kind) ? 1 : 0);
    SendMessageA((*it)->GetHandle(), WM_NCACTIVATE, FALSE, 0);
  }
  m_modalHidden.clear();
  for (const _PALETTEINFO& entry : ordered) {
    if (entry.palette == transform) continue;
    // Runs for all but the transform palette, whichever way the modal state was entered; enabling
    // a window that was never disabled changes nothing.
    EnableWindow(entry.palette->GetHandle(), TRUE);
    setClose(entry.palette->GetHandle(), 1);
  }
}

void PKPaletteSet::OnDocumentActivated(uint32_t kind) {
  for (const _PALETTEINFO& entry : m_list) {
    PKPaletteWindow* palette = entry.palette;
    const uint32_t needs = palette->GetRequiredDocKinds();
    HWND h = palette->GetHandle();
    if (needs == 0 || !h) continue;
    // ShowWindow is called directly, past the palette's own Show, so its visible flag survives and
    // brings it back when a fitting document is activated.
    if (!(needs & kind)) {
      ShowWindow(h, SW_HIDE);
      continue;
    }
    if (!palette->IsShownFlag()) continue;
    // Refreshing and showing may move the palette; it stays where the user left it.
    RECT before;
    GetWindowRect(h, &before);
    palette->PrepareShow();
    ShowWindow(h, SW_SHOWNOACTIVATE);
    RECT after;
    GetWindowRect(h, &after);
    if (after.left != before.left || after.top != before.top)
      SetWindowPos(h, nullptr, before.left, before.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// One shared bit is enough to hide: a palette needing 6 goes when the last document of kind 2
// closes, and returns when OnDocumentActivated is called with 4.
void PKPaletteSet::OnLastDocumentClosed(uint32_t kind) {
  for (const _PALETTEINFO& entry : m_list)
    if ((entry.palette->GetRequiredDocKinds() & kind) && entry.palette->GetHandle())
      ShowWindow(entry.palette->GetHandle(), SW_HIDE);
}

void PKPaletteSet::ArrangePalettes() {
  RECT c{};
  GetWindowRect(m_host.GetMDIClient(), &c);
  const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
  c.left += edgeX;
  c.right -= edgeX;
  c.top += edgeY + 22;
  c.bottom -= edgeY;
  const uint32_t kind = m_host.GetTopDocumentKind();

  auto place = [&](PKPaletteWindow* palette, const RECT& r, bool shown) {
    if (!palette) return;
    // Opened before the move, so the size given below applies to the open palette.
    if (palette->IsShaded()) palette->ToggleShade();
    if (shown && !palette->IsShownFlag()) palette->Show(1, palette->Serves(kind) ? 1 : 0);
    MoveWindow(palette->GetHandle(), r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    // The fitting may shift the window, but later palettes are laid against the computed
    // rectangle, not the fitted one.
    FitWindowToMonitor(palette->GetHandle(), nullptr);
  };
  using H = PKPaletteHost;
  PKPaletteWindow* const* s = m_slots;

  RECT tool = SizedAt(s[H::kTool], c.left, c.top, false, false);
  place(s[H::kTool], tool, true);
  RECT previous = tool;
  for (PKPaletteWindow* custom : m_customTools) {
    RECT r = SizedAt(custom, previous.right, previous.top, false, false);
    place(custom, r, true);
    previous = r;
  }
  // The right side is built from the corner inwards: with c.right 1000, a navigator 200 wide takes
  // 800 to 1000 and an option palette 300 wide takes 500 to 800.
  RECT navigator = SizedAt(s[H::kNavigator], c.right, c.top, true, false);
  place(s[H::kNavigator], navigator, true);
  RECT option = SizedAt(s[H::kToolOption], navigator.left, c.top, true, false);
  place(s[H::kToolOption], option, true);
  RECT layer = SizedAt(s[H::kLayer], c.right, navigator.bottom, true, false);
  place(s[H::kLayer], layer, true);
  RECT tone = SizedAt(s[H::kTone], c.right, c.bottom, true, true);
  place(s[H::kTone], tone, true);
  RECT material = SizedAt(s[H::kMaterial], tone.left, c.bottom, true, true);
  place(s[H::kMaterial], material, true);
  RECT history = SizedAt(s[H::kHistory], option.right, option.bottom, true, false);
  place(s[H::kHistory], history, true);
  RECT color = SizedAt(s[H::kColor], history.right, history.bottom, true, false);
  place(s[H::kColor], color, true);
  // Starts at the same corner as the history palette, unless a remembered position moves it. With
  // left at 600 and a remembered x of 650 it shifts by 50 and keeps its size.
  RECT property = SizedAt(s[H::kProperty], option.right, option.bottom, true, false);
  POINT remembered;
  if (s[H::kProperty] && m_host.GetPropertyPalettePosition(remembered))
    OffsetRect(&property, remembered.x - property.left, remembered.y - property.top);
  place(s[H::kProperty], property, true);
  // Passing false moves the transform palette without showing it.
  place(s[H::kTransform], SizedAt(s[H::kTransform], option.right, option.bottom, true, false), false);
  RECT action = SizedAt(s[H::kAction], material.left, material.bottom, true, true);
  place(s[H::kAction], action, true);
}

}  // namespace PKTOOL
