#include "PKWToolVariantDlg.h"

#include <cstring>
#include <memory>
#include <string>

#include "KxAlert.h"
#include "KxControl.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKCommandAlerts.h"
#include "PKCommandsModule.h"
#include "PKCommandStrings.h"
#include "win32/commdlg.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kTitleEdit = 5102;  // "更改工具选择设置"
constexpr uint32_t kTitleNew = 5103;   // "新建工具选择设置"
constexpr COLORREF kTransparent = RGB(255, 0, 255);

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};

// A 24-bit picture of the image's pixels.
HBITMAP BitmapFromImage(KxVOffscreen& image) {
  const int width = image.GetWidth(), height = image.GetHeight();
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
  KxVOffscreenAutoLock lock(&image, 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = static_cast<uint8_t*>(bits) + rowBytes * size_t(y);
    for (int x = 0; x < width; ++x) {
      image.MoveCursor(x, y);
      const uint32_t color = image.Get24BitColor();
      row[x * 3 + 0] = uint8_t(color >> 16);  // blue
      row[x * 3 + 1] = uint8_t(color >> 8);
      row[x * 3 + 2] = uint8_t(color);
    }
  }
  return bitmap;
}

std::string ItemText(HWND dialog, int id) {
  KxString text;
  KxControl(::GetDlgItem(dialog, id)).GetText(text);
  return text.GetStr();
}

}  // namespace

PKWToolVariantDlg::PKWToolVariantDlg(const KxFilePath& folder) : PKWToolVariantDlg(kTemplateId, folder, 1) {}

PKWToolVariantDlg::PKWToolVariantDlg() : PKWToolVariantDlg(kTemplateId, KxFilePath(), 0) {}

PKWToolVariantDlg::PKWToolVariantDlg(UINT templateId, const KxFilePath& folder, int isNew)
    : newFolder(folder), newSetting(isNew), m_templateId(templateId) {}

PKWToolVariantDlg::~PKWToolVariantDlg() {
  if (m_icon) DeleteObject(m_icon);
}

const PkDialogTemplate* PKWToolVariantDlg::GetTemplate() {
  return LoadCommandsTemplate(m_templateId == kTemplateId ? kTemplateId : 954);
}

void PKWToolVariantDlg::SetIcon(HBITMAP icon) {
  if (m_icon && m_icon != icon) DeleteObject(m_icon);
  m_icon = icon;
  if (m_hWnd)
    if (HWND item = ::GetDlgItem(m_hWnd, kIconId)) ::InvalidateRect(item, nullptr, FALSE);
}

int PKWToolVariantDlg::OnInitDialog() {
  KxString title;
  LoadCommandString(title, newSetting ? kTitleNew : kTitleEdit);
  ::SetWindowTextA(m_hWnd, title.GetStr());
  if (HWND icon = ::GetDlgItem(m_hWnd, kIconId))
    ::SetWindowPos(icon, nullptr, 0, 0, kIconEdge, kIconEdge, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetDlgItemTextA(m_hWnd, kNameId, name.GetStr());
  CenterWindow(nullptr);
  return 1;
}

int PKWToolVariantDlg::OnOK() {
  const std::string typed = ItemText(m_hWnd, kNameId);
  if (newFolder.IsEmpty() && settingFolder.IsEmpty()) {
    // No folder is named after the setting: nothing to collide with here.
    name = typed.c_str();
    return 1;
  }
  KxFilePath target;
  if (newFolder.IsEmpty()) {
    settingFolder.GetFolderPath(target);
    target += typed.c_str();
  } else {
    target = newFolder;
    target += typed.c_str();
  }
  const bool own = newFolder.IsEmpty() && target == settingFolder;
  if (!own && target.IsExistence()) {
    KxAlert alert;
    alert.SetAlertID(kFolderExistsAlert, 0, typed.c_str());
    alert.doAlert(m_hWnd);
    return 0;
  }
  name = typed.c_str();
  return 1;
}

int PKWToolVariantDlg::ChooseIconFile(KxFilePath& out) {
  char file[1024] = "";
  OPENFILENAMEA ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_hWnd;
  ofn.lpstrFilter = "JPEG (*.jpg;*.jpeg)\0*.jpg;*.jpeg\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
  if (!GetOpenFileNameA(&ofn)) return 0;
  out = file;
  return 1;
}

int PKWToolVariantDlg::ShowIconFile(const KxFilePath& path) {
  std::unique_ptr<KxVOffscreen, ImageDeleter> image(loadIcon ? loadIcon(path) : nullptr);
  HBITMAP bitmap = image ? BitmapFromImage(*image) : nullptr;
  if (!bitmap) return 0;
  SetIcon(bitmap);
  return 1;
}

void PKWToolVariantDlg::ChooseIcon() {
  KxFilePath picked;
  if (!ChooseIconFile(picked)) return;
  HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  try {
    if (ShowIconFile(picked)) {
      iconPath = picked;
      iconReset = 0;
    }
  } catch (...) {
    pkShowCaughtCommandFailure(m_hWnd);
  }
  ::SetCursor(previous);
}

void PKWToolVariantDlg::ResetIcon() {
  SetIcon(nullptr);
  iconPath = KxFilePath();
  iconReset = 1;
}

void PKWToolVariantDlg::DrawIcon(const DRAWITEMSTRUCT& item) {
  const RECT area = item.rcItem;
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  // Drawn off-screen and copied at once.
  HDC memory = CreateCompatibleDC(item.hDC);
  HBITMAP canvas = CreateCompatibleBitmap(item.hDC, width, height);
  HGDIOBJ oldCanvas = SelectObject(memory, canvas);
  RECT local{0, 0, width, height};
  FillRect(memory, &local, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawEdge(memory, &local, EDGE_SUNKEN, BF_RECT);
  if (HBITMAP icon = GetShownIcon()) {
    BITMAP info;
    if (GetObjectA(icon, sizeof info, &info) && info.bmWidth > 0 && info.bmHeight > 0) {
      HDC source = CreateCompatibleDC(item.hDC);
      HGDIOBJ oldSource = SelectObject(source, icon);
      const int h = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
      TransparentBlt(memory, (width - info.bmWidth) / 2, (height - h) / 2, info.bmWidth, h, source, 0, 0,
                     info.bmWidth, h, kTransparent);
      SelectObject(source, oldSource);
      DeleteDC(source);
    }
  }
  BitBlt(item.hDC, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, oldCanvas);
  DeleteObject(canvas);
  DeleteDC(memory);
}

int PKWToolVariantDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                            DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == kChooseId) return RunMapEntry(result, [this] { ChooseIcon(); });
    if (LOWORD(wParam) == kResetId) return RunMapEntry(result, [this] { ResetIcon(); });
  }
  if (mapId == 0 && message == WM_DRAWITEM && wParam == WPARAM(kIconId) && lParam)
    return RunMapEntry(result, [&] {
      DrawIcon(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return 1;
    });
  return 0;
}

}  // namespace PKTOOL
