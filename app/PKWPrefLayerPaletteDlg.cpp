#include "PKWPrefLayerPaletteDlg.h"

#include <cstdio>

#include "KxString.h"
#include "PKAppPreferences.h"
#include "PKDialogReflect.h"
#include "PKLayerKindTable.h"
#include "PKApp.h"
#include "PKWLayerPropertyDlg.h"
#include "win32/windows.h"

namespace PKTOOL {

const int PKWPrefLayerPaletteDlg::kKinds[kKindCount] = {
    kUiKindRasterV3, kUiKindVector, kUiKindTone, kUiKindText, kUiKindReverse, kUiKindFolder,
    kUiKindTextFolder, kUiKindTextGroup, kUiKindGroup, kUiKindPanel, kUiKindSelectArea, kUiKindMask,
    kUiKindRuler, kUiKindFrameLine, kUiKindGuide, kUiKindGrid, kUiKindTombow, kUiKindTemplate};

namespace {

constexpr unsigned kGrey = 3730, kColour = 3731, kOpacityWord = 5272;
constexpr uint16_t kSmallBitmap = 448, kLargeBitmap = 447;
constexpr int kSwatchIds[3] = {PKWPrefLayerPaletteDlg::kMainSwatchId, PKWPrefLayerPaletteDlg::kSubSwatchId,
                               PKWPrefLayerPaletteDlg::kPaletteSwatchId};
// Capability flags of a kind: resolution, depth, main, sub colour and paste area.
constexpr uint32_t kHasResolution = 0x2, kHasDepth = 0x8, kHasMain = 0x20, kHasSub = 0x40, kHasPasteArea = 0x80;
constexpr uint32_t kLockFlag = 0x4;
constexpr int kToneTrace = 3;
const char kNoValue[] = "-----";

KxString AppString(unsigned id) {
  char text[256] = "";
  ::LoadStringA(pkAppModule(), id, text, sizeof text);
  return KxString(text);
}

KxString LayerString(unsigned id) {
  KxString out;
  LoadLayerString(out, id);
  return out;
}

KxString ResolutionText(uint32_t flags, int resolution) {
  if (!(flags & kHasResolution)) return KxString(kNoValue);
  switch (resolution) {
    case 150: return LayerString(22015);
    case 300: return LayerString(22014);
    case 600: return LayerString(22013);
    case 1200: return LayerString(22012);
  }
  return KxString(kNoValue);
}

KxString DepthText(uint32_t flags, int bits) {
  if (!(flags & kHasDepth)) return KxString(kNoValue);
  static const struct { int bits; unsigned id; } kDepths[] = {
      {1, 11507}, {2, 11508}, {8, 11509}, {16, 11510}, {24, 11511}, {32, 11512}};
  for (const auto& d : kDepths)
    if (d.bits == bits) return LayerString(d.id);
  return KxString(kNoValue);
}

void Show(HWND dialog, int id, bool on) { ::ShowWindow(::GetDlgItem(dialog, id), on ? SW_SHOW : SW_HIDE); }

}  // namespace

PKWPrefLayerPaletteDlg::~PKWPrefLayerPaletteDlg() {
  for (HBITMAP b : m_pictures)
    if (b) ::DeleteObject(b);
}

int PKWPrefLayerPaletteDlg::OnInitDialog() {
  const struct {
    int radio, picture;
    uint16_t bitmap;
  } pictures[2] = {{kSmallThumbnailId, kSmallPictureId, kSmallBitmap}, {kLargeThumbnailId, kLargePictureId, kLargeBitmap}};
  for (int i = 0; i < 2; ++i) {
    m_pictures[i] = ::LoadBitmapA(pkAppModule(), MAKEINTRESOURCEA(pictures[i].bitmap));
    BITMAP info{};
    if (m_pictures[i]) ::GetObjectA(m_pictures[i], sizeof info, &info);
    RECT radio{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, pictures[i].radio), &radio);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&radio), 2);
    // SS_NOTIFY so that a click on the picture reaches the page as its command.
    ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_OWNERDRAW | SS_NOTIFY, radio.right,
                      radio.top, info.bmWidth, info.bmHeight, m_hWnd, (HMENU)(INT_PTR)pictures[i].picture, nullptr,
                      nullptr);
  }
  for (int kind : kKinds) {
    KxString name;
    GetUiKindName(name, kind);
    ::SendDlgItemMessageA(m_hWnd, kKindId, CB_ADDSTRING, 0, (LPARAM)name.GetStr());
  }
  ::SendDlgItemMessageA(m_hWnd, kKindId, CB_SETCURSEL, 0, 0);
  LoadControls();
  return 1;
}

void PKWPrefLayerPaletteDlg::CopySection(const PKAppPreferences& source) { m_pPreferences->CopyLayerSettings(source); }

void PKWPrefLayerPaletteDlg::LoadControls() {
  const int mode = m_pPreferences->LayerPaletteThumbnailMode;
  const int radio = mode == 2 ? kSmallThumbnailId : mode == 1 ? kLargeThumbnailId : kNoThumbnailId;
  ::CheckRadioButton(m_hWnd, kNoThumbnailId, kLargeThumbnailId, radio);
  ShowKindDefaults(kKinds[0]);
}

int PKWPrefLayerPaletteDlg::SaveControls() {
  int mode = 0;
  if (::IsDlgButtonChecked(m_hWnd, kSmallThumbnailId) == BST_CHECKED)
    mode = 2;
  else if (::IsDlgButtonChecked(m_hWnd, kLargeThumbnailId) == BST_CHECKED)
    mode = 1;
  m_pPreferences->LayerPaletteThumbnailMode = mode;
  return 1;
}

int PKWPrefLayerPaletteDlg::SelectedKind() const {
  const int entry = (int)::SendDlgItemMessageA(m_hWnd, kKindId, CB_GETCURSEL, 0, 0);
  return entry >= 0 && entry < kKindCount ? kKinds[entry] : kKinds[0];
}

COLORREF PKWPrefLayerPaletteDlg::GetSwatchColor(int id) const {
  for (int i = 0; i < 3; ++i)
    if (kSwatchIds[i] == id) return m_swatchColors[i];
  return 0;
}

void PKWPrefLayerPaletteDlg::PaintSwatch(int id, COLORREF color) {
  for (int slot = 0; slot < 3; ++slot)
    if (kSwatchIds[slot] == id) {
      m_swatchColors[slot] = color & 0x00ffffffu;
      ::InvalidateRect(::GetDlgItem(m_hWnd, id), nullptr, FALSE);
    }
}

void PKWPrefLayerPaletteDlg::DrawItem(const DRAWITEMSTRUCT* item) {
  const int id = (int)item->CtlID;
  if (id == kSmallPictureId || id == kLargePictureId) {
    HBITMAP picture = m_pictures[id == kSmallPictureId ? 0 : 1];
    if (HDC src = picture ? ::CreateCompatibleDC(item->hDC) : nullptr) {
      HGDIOBJ old = ::SelectObject(src, picture);
      ::BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, item->rcItem.right - item->rcItem.left,
               item->rcItem.bottom - item->rcItem.top, src, 0, 0, SRCCOPY);
      ::SelectObject(src, old);
      ::DeleteDC(src);
    }
    return;
  }
  HBRUSH brush = ::CreateSolidBrush(GetSwatchColor(id));
  ::FillRect(item->hDC, &item->rcItem, brush);
  ::DeleteObject(brush);
  ::FrameRect(item->hDC, &item->rcItem, ::GetSysColorBrush(COLOR_BTNSHADOW));
}

void PKWPrefLayerPaletteDlg::ShowKindDefaults(int kind) {
  PKLayerKindDefault entry;
  m_pPreferences->GetLayerKindDefaults(entry, kind);
  const PKLayerProperties& p = entry.properties;
  const uint32_t flags = GetLayerKindFlags(kind, p.bitDepth);
  int first = 0, second = 0, third = 0;
  GetLayerKindTextIds(kind, first, second, third);
  HWND h = m_hWnd;

  ::SetDlgItemTextA(h, kNameId, p.name.GetStr());
  ::SetDlgItemTextA(h, kDisplayId, AppString(p.colorMode ? kColour : kGrey).GetStr());
  PaintSwatch(kPaletteSwatchId, p.paletteColor);
  ::SetDlgItemTextA(h, kResolutionId, ResolutionText(flags, p.resolution).GetStr());
  ::SetDlgItemTextA(h, kDepthId, DepthText(flags, p.bitDepth).GetStr());

  const bool main = p.colorMode && (flags & kHasMain);
  if (main) {
    ::SetDlgItemTextA(h, kMainLabelId, LayerString(first).GetStr());
    PaintSwatch(kMainSwatchId, p.mainColor);
  }
  Show(h, kMainLabelId, main);
  Show(h, kMainSwatchId, main);

  const bool sub = p.colorMode && (flags & kHasSub);
  if (sub) {
    ::SetDlgItemTextA(h, kSubLabelId, LayerString(second).GetStr());
    PaintSwatch(kSubSwatchId, p.subColor);
  }
  Show(h, kSubLabelId, sub);
  Show(h, kSubSwatchId, sub);

  if (flags & kHasPasteArea) {
    const bool paste = p.bitDepth == 8 && p.subtractiveMethod == kToneTrace;
    if (paste) {
      char opacity[32];
      std::snprintf(opacity, sizeof opacity, "(%d%%)", p.toneAreaOpacity);
      KxString label = AppString(kOpacityWord);
      label += " ";
      label += opacity;
      ::SetDlgItemTextA(h, kSubLabelId, label.GetStr());
      PaintSwatch(kSubSwatchId, p.toneAreaColor);
    }
    for (int id : {kPasteLabelId, kSubSwatchId, kSubLabelId}) Show(h, id, paste);
  } else {
    Show(h, kPasteLabelId, false);
  }

  char opacity[32];
  std::snprintf(opacity, sizeof opacity, "%d %%", p.opacity);
  ::SetDlgItemTextA(h, kOpacityId, opacity);
}

void PKWPrefLayerPaletteDlg::OnChangeDefaults() {
  const int kind = SelectedKind();
  PKLayerKindDefault entry;
  m_pPreferences->GetLayerKindDefaults(entry, kind);
  PKWLayerPropertyDlg dialog(1200, GetLayerKindFlags(kind, entry.properties.bitDepth) & ~kLockFlag);
  dialog.m_nKind = entry.kind;
  dialog.m_props = entry.properties;
  if (dialog.DoModal(m_hWnd) != IDOK) return;
  entry.kind = dialog.m_nKind;
  entry.properties = dialog.m_props;
  m_pPreferences->SetLayerKindDefault(entry);
  ShowKindDefaults(kind);
}

int PKWPrefLayerPaletteDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_DRAWITEM && lParam) {
    DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return 1;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kSmallPictureId || id == kLargePictureId) {
      const int radio = id == kSmallPictureId ? kSmallThumbnailId : kLargeThumbnailId;
      ::CheckRadioButton(hwnd, kNoThumbnailId, kLargeThumbnailId, radio);
      ::SetFocus(::GetDlgItem(hwnd, radio));
      return 1;
    }
    if (id == kKindId && code == CBN_SELCHANGE) {
      ShowKindDefaults(SelectedKind());
      return 1;
    }
    if (id == kChangeId && code == BN_CLICKED) {
      OnChangeDefaults();
      return 1;
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
