// The icon and the user operations of a tool setting: the palette's icon
// bitmap, a picked icon's reading, saving the current parameters as a new
// setting and editing a setting's name and icon (and a custom brush's style).
#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "KxAlert.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKCustombrushParam.h"
#include "PKJpegImage.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolParam.h"
#include "PKToolService.h"
#include "PKToolSettingDialog.h"
#include "PKToolVariant.h"
#include "qzw/qzwPict.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Edge length of the icons LoadVariantIcon returns, and the grid GetIconBitmap samples from.
constexpr int kIconEdge = 32;
constexpr int kJpegQuality = 100;
// "「%s」已经存在。替换吗？": question, Yes and No, one insert.
constexpr uint32_t kReplaceAlert = 120u | (1u << 25) | (2u << 27) | (3u << 30);
// "「%s」已经存在。不能更改名字。": information, OK, one insert.
constexpr uint32_t kNameTakenAlert = 220u | (1u << 25) | (0u << 27) | (2u << 30);

// Images are released through KxVOffscreen::DeleteOffscreen, so ImagePtr frees them on early
// returns and exceptions too.
struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// Shows the alert with name as its insert and returns the button pressed, which the replace
// question compares with IDYES.
int Ask(uint32_t alertId, const char* name) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0, name);
  return alert.doAlert(nullptr);
}

// Both callers reach this before they change the record, a file or the folder, so the exception
// for a missing dialog leaves the setting as it was.
PKToolSettingDialog& Dialog() {
  PKToolService* service = pkGetToolService();
  PKToolSettingDialog* dialog = service ? service->GetSettingDialog() : nullptr;
  if (!dialog) throw std::logic_error("tool settings: no setting dialog is wired");
  return *dialog;
}

// Writes the picked icon as the record's icon file in the folder; errors are
// swallowed, as a setting without a readable icon shows its kind's icon.
void StoreIcon(PKToolVariant& variant, const KxFilePath& folder, const KxFilePath& picked) {
  try {
    ImagePtr icon(LoadVariantIcon(picked));
    if (!icon || !variant.GetRecord()) return;
    KxString name;
    // The name follows the settings path of the variant's record, so that record must already have
    // its final path.
    GetSettingIconFileName(name, *variant.GetRecord());
    KxFilePath target(folder);
    target += name;
    WriteOffscreenAsJpegFile(target, 0, icon.get(), kJpegQuality);
    // Set after the write, so an exception while reading or writing leaves the previous icon path
    // in place.
    variant.SetIconPath(target);
  } catch (...) {
  }
}

}  // namespace

// The caller owns the image and frees it with DeleteOffscreen. Reading may throw, which
// GetIconBitmap catches.
KxVOffscreen* PKToolVariant::LoadIconImage() const {
  if (m_iconPath.IsEmpty()) return nullptr;
  return ReadJpegFileToOffscreen(m_iconPath, 24);
}

HBITMAP PKToolVariant::LoadKindIcon() const {
  if (!m_record) return nullptr;
  const int id = GetToolKindIconId(m_record->GetToolKind(), kToolKindWantIcon);
  if (!id) return nullptr;
  return qzLoadPictResource(GetModuleHandleA(nullptr), static_cast<UINT>(id), nullptr, nullptr);
}

// The caller owns the bitmap. An icon that is missing, unreadable or cannot be given a bitmap
// leads to the kind's picture, which is loaded without regard to width and height, so the result
// need not have the requested size.
HBITMAP PKToolVariant::GetIconBitmap(int width, int height) const {
  ImagePtr image;
  try {
    image.reset(LoadIconImage());
  } catch (...) {
  }
  if (!image) return LoadKindIcon();
  if (width < 1) width = kIconEdge;
  if (height < 1) height = kIconEdge;
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return LoadKindIcon();
  }
  // Rows of a DIB are padded to a multiple of four bytes: width 33 needs 99 bytes and takes 100.
  const int rowBytes = (width * 3 + 3) & ~3;
  uint8_t* out = static_cast<uint8_t*>(bits);
  // Declared after image, so the lock is released before the image is deleted.
  KxVOffscreenAutoLock lock(image.get(), 0);
  // Limits reading to pixels that exist. A larger picture contributes only its top left 32 x 32
  // pixels; a smaller one leaves the rest of the target white.
  const int sourceW = std::min(kIconEdge, image->GetWidth()), sourceH = std::min(kIconEdge, image->GetHeight());
  for (int y = 0; y < height; ++y) {
    // The picture counts as 32 x 32: a target pixel takes the source pixel
    // at its position scaled to 32, truncated.
    const int sy = static_cast<int>(y * static_cast<double>(kIconEdge) / height);
    // The positive biHeight puts the bottom row first in memory, so picture row 0 goes to the last
    // row of the buffer.
    uint8_t* row = out + static_cast<size_t>(height - 1 - y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      // At width 48, x = 10 gives 6.67 and takes column 6; at width 16, x = 5 takes column 10.
      const int sx = static_cast<int>(x * static_cast<double>(kIconEdge) / width);
      uint32_t color = 0xffffff;
      if (sx < sourceW && sy < sourceH) {
        image->MoveCursor(sx, sy);
        color = image->Get24BitColor();
      }
      // The colour value holds red in its low byte while the DIB stores blue first, so 0x0000ff is
      // written as 0, 0, 255.
      row[x * 3 + 0] = static_cast<uint8_t>((color >> 16) & 0xff);  // blue
      row[x * 3 + 1] = static_cast<uint8_t>((color >> 8) & 0xff);
      row[x * 3 + 2] = static_cast<uint8_t>(color & 0xff);  // red
    }
  }
  return bitmap;
}

KxVOffscreen* LoadVariantIcon(const KxFilePath& path) {
  // JPEG is the format the settings' icons are kept in; other picture
  // formats come with the file-format plug-ins.
  if (!path.IsExtensionFile("jpg") && !path.IsExtensionFile("jpeg")) return nullptr;
  // From here each image has an owner, so a throw in the scaling below leaks neither; release()
  // hands the result to the caller.
  ImagePtr source(ReadJpegFileToOffscreen(path, 24));
  if (!source) return nullptr;
  if (source->GetWidth() == kIconEdge && source->GetHeight() == kIconEdge) return source.release();
  ImagePtr icon(KxVOffscreen::CreateOffscreen(24));
  if (!icon) throw std::bad_alloc();
  icon->Create(source->GetVirtualMemory(), kIconEdge, kIconEdge, 600.0);
  icon->RectFill(KxRect(0, 0, kIconEdge, kIconEdge), 0, 0xffffffu);
  // Width and height are scaled independently: a 64 x 48 picture fills the whole square and loses
  // its proportions.
  icon->StretchCopy(0, 0, kIconEdge, kIconEdge, source.get(), 0, 0, source->GetWidth(), source->GetHeight());
  return icon.release();
}

// Checks the kind's tool limit, asks for name, icon and style, then either overwrites the setting
// of that name or writes a new file and adds a tool from it. The icon comes last in both cases.
// m_record is never switched to another record.
PKTool* PKToolVariant::SaveAsNewSetting(const KxFilePath& folder) {
  PKToolManager* manager = pkGetToolManager();
  PKToolParam* record = m_record;
  if (!manager || !record) return nullptr;
  const int kind = record->GetToolKind();
  if (!manager->CheckToolLimit(kind)) return nullptr;

  PKToolSettingAnswer answer;
  answer.newSetting = 1;
  GetToolKindDisplayName(answer.name, kind, kToolKindWantName);
  manager->MakeUniqueSettingName(answer.name, kind);
  if (!Dialog().Run(kind, answer)) return nullptr;
  // A custom brush saved with another style is saved from a copy of the
  // current parameters in that style; the current tool keeps its own.
  std::unique_ptr<PKCustombrushParam> styled;
  // record may point into styled from here on, which is why styled is declared outside this block
  // and lives until the method returns.
  if (auto* brush = dynamic_cast<PKCustombrushParam*>(record); brush && answer.style != 0) {
    styled = std::make_unique<PKCustombrushParam>();
    styled->Copy(*brush);
    styled->brushStyle = answer.style;
    record = styled.get();
  }
  m_folder = folder;

  PKTool* result = nullptr;
  if (PKTool* same = manager->FindToolBySettingName(kind, answer.name)) {
    if (Ask(kReplaceAlert, answer.name.GetStr()) != IDYES) return nullptr;
    PKToolParam* target = same->GetParam();
    // When the setting to replace is the current record itself there is nothing to copy, only to
    // save.
    if (target && target != record) {
      const KxFilePath own = target->GetSettingsPath();
      target->CopyFrom(*record);
      // Puts the target's own path back after the copy, so the save goes to its file and not to
      // the source record's.
      target->SetSettingsPath(own);
    }
    manager->SaveRecord(target, nullptr);
    result = same;
  } else {
    // The record carries the new name and path only while the file is written. The new path is
    // read before the old values return, and the tool is then made from the file, so the current
    // tool stays bound to its own setting.
    const KxString oldName = record->GetSettingName();
    const KxFilePath oldPath = record->GetSettingsPath();
    record->SetSettingName(answer.name.GetStr());
    KxFilePath written;
    if (manager->SaveRecordAsNewFile(record)) written = record->GetSettingsPath();
    record->SetSettingName(oldName.GetStr());
    record->SetSettingsPath(oldPath);
    if (!written.IsEmpty()) result = manager->AddToolFromFile(written, kind);
    if (!result) return nullptr;
  }
  // The icon's file name derives from the settings path of the resulting tool, which is known only
  // now; it is stored through that tool's variant, not through this one.
  if (!answer.iconFile.IsEmpty() && result->GetParam())
    if (PKToolVariant* variant = result->GetParam()->GetVariant()) StoreIcon(*variant, folder, answer.iconFile);
  return result;
}

// Applies the dialog's answer to the record in memory and to the icon file; the settings file is
// not written here. A name already in use is refused with a message, but the icon and style
// changes still stand and the result is still 1.
int PKToolVariant::EditInfo() {
  PKToolParam* record = m_record;
  PKToolManager* manager = pkGetToolManager();
  if (!record || !manager) return 0;
  const int kind = record->GetToolKind();
  PKToolSettingAnswer answer;
  answer.name = record->GetSettingName();
  auto* brush = dynamic_cast<PKCustombrushParam*>(record);
  if (brush) answer.style = brush->brushStyle;
  if (HasIconFile()) answer.currentIcon = m_iconPath;
  if (!Dialog().Run(kind, answer)) return 0;
  // A newly picked icon takes precedence over a reset.
  if (!answer.iconFile.IsEmpty()) {
    StoreIcon(*this, m_folder, answer.iconFile);
  } else if (answer.resetIcon && HasIconFile()) {
    // The path is needed for the deletion and is emptied afterwards, so that GetIconBitmap turns
    // to the kind's picture.
    m_iconPath.Delete(0);
    m_iconPath.Empty();
  }
  KxTArray<PKTool*> tools;
  manager->CollectToolsOfKind(tools, kind);
  bool taken = false;
  for (int i = 0; i < tools.GetSize() && !taken; ++i) {
    PKToolParam* other = tools[i]->GetParam();
    // The record itself is passed over, otherwise confirming the dialog with an unchanged name
    // would count as a clash. The comparison is case-sensitive.
    taken = other && other != record && std::strcmp(other->GetSettingName().GetStr(), answer.name.GetStr()) == 0;
  }
  if (taken)
    Ask(kNameTakenAlert, answer.name.GetStr());
  else
    record->SetSettingName(answer.name.GetStr());
  if (brush && answer.style != brush->brushStyle) brush->brushStyle = answer.style;
  return 1;
}

}  // namespace PKTOOL
