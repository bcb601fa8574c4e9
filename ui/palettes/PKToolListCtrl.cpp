/*
 * Holds one entry per tool for the thumbnail list and supplies the entries' names, hints, order
 * and pictures. SetTools replaces the entries; the rest is filled in on demand, dates by LoadTime
 * for a hint or a date sort, pictures by DrawItemImage when a cell is painted. A cached picture
 * belongs to its entry and is rebuilt once the display mode or picture kind differs from the one
 * it was made for, so changing either needs only a repaint. The selection is an index, which
 * SortItems carries over a reorder by remembering the tool itself.
 */
#include "PKToolListCtrl.h"

#include <algorithm>
#include <cmath>

#include "KxFilePath.h"
#include "KxGdi.h"
#include "KxPointD.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "PKBrushParam.h"
#include "PKBrushPatternStamp.h"
#include "PKCustombrushParam.h"
#include "PKToolKinds.h"
#include "PKWPenHeadCtrl.h"
#include "PKTool.h"
#include "PKToolButtonPictures.h"
#include "PKToolParam.h"
#include "PKToolVariant.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/user.h"
#include "win32/user_menu.h"

namespace PKTOOL {

namespace {

constexpr COLORREF kTransparent = RGB(255, 0, 255);

// The bitmap drawn into the box with magenta transparent, centred when smaller.
void DrawBitmap(HDC dc, HBITMAP bitmap, const RECT& box, bool stretch) {
  BITMAP info{};
  if (!bitmap || !::GetObjectA(bitmap, sizeof info, &info)) return;
  HDC source = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(source, bitmap);
  const int w = box.right - box.left, h = box.bottom - box.top;
  if (stretch)
    ::TransparentBlt(dc, box.left, box.top, w, h, source, 0, 0, info.bmWidth, info.bmHeight, kTransparent);
  else
    ::TransparentBlt(dc, box.left + (w - info.bmWidth) / 2, box.top + (h - info.bmHeight) / 2, info.bmWidth,
                     info.bmHeight, source, 0, 0, info.bmWidth, info.bmHeight, kTransparent);
  ::SelectObject(source, old);
  ::DeleteDC(source);
}

constexpr double kPi = 3.14159265358979323846;
constexpr int kPolygonExtent = 30;

// The tool's head as it stamps, centred on white in a new 24-bit picture of
// the size; null when the tool has no head to show (then the caller's box
// stays white). Gradations show white alone.
HBITMAP MakeBrushShapePicture(PKTool* tool, HDC dc, int width, int height, bool& drawn) {
  drawn = false;
  const int optionKind = GetToolOptionKind(tool->kind);
  auto* brush = dynamic_cast<PKBrushParam*>(tool->GetParam());
  // Without brush parameters only a gradation goes on, to a plain white picture; any other tool
  // gets null, which DrawItemImage reports as not drawn.
  if (optionKind != kOptionKindGradation && !brush) return nullptr;
  HBITMAP picture = ::CreateCompatibleBitmap(dc, width, height);
  if (!picture) return nullptr;
  HDC memory = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(memory, picture);
  RECT all{0, 0, width, height};
  ::FillRect(memory, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  drawn = true;
  if (brush) {
    const PKBrushShapeParam& shape = brush->shape;
    const double factor = shape.roundness * 0.01;
    // The orientation is reversed and put in radians: 90 degrees becomes 270, about 4.712. The
    // opacity goes from percent to 0..255, cut to a whole number, so 50 gives 127.
    const double angle = (360.0 - shape.orientation) * kPi / 180.0;
    const int density = brush->color.opacity * 255 / 100;
    KxGdi gdi(memory);
    if (optionKind == kOptionKindCustombrush) {
      auto* custom = dynamic_cast<PKCustombrushParam*>(brush);
      // The first pattern stands for the whole brush. A brush without patterns keeps the white
      // picture, and drawn stays true.
      if (custom && custom->patternCount > 0) {
        PKBrushPattern& pattern = custom->patterns[0];
        // The pattern's image is left as it was found: loaded for this drawing and unloaded again,
        // or, when it was loaded already, kept for whoever loaded it.
        const bool loaded = pattern.IsImageLoaded() != 0;
        if (!loaded) pattern.LoadImage();
        PKBrushPatternStamp stamp;
        stamp.x = width / 2;
        stamp.y = height / 2;
        stamp.opacity = density;
        stamp.scaleX = static_cast<float>(factor);
        stamp.scaleY = 1.0f;
        stamp.angle = static_cast<float>(angle);
        KxRect out, clip(0, 0, width, height);
        pattern.DrawPreview(out, gdi, std::min(width, height), stamp, clip, 0, 0);
        if (!loaded) pattern.UnloadImages();
      }
    } else if (optionKind == kOptionKindBrush) {
      // Polygon points are divided by 30 in floating point, so a stored 15 becomes 0.5. For the
      // other head types the list stays empty.
      KxTArray<KxPointD> polygon;
      if (shape.headType == PKBrushShapeParam::kHeadPolygon)
        for (int i = 0; i < shape.polygonCount; ++i)
          polygon.Add(KxPointD(shape.polygon[i].x / double(kPolygonExtent), shape.polygon[i].y / double(kPolygonExtent)));
      // A head type beyond the polygon is not drawn here; clearing drawn makes the code below drop
      // the picture and return null.
      if (shape.headType <= PKBrushShapeParam::kHeadPolygon)
        DrawBrushHeadShape(&gdi, width / 2, height / 2, static_cast<int>(shape.headType), height / 2 - 1, density,
                           factor, 1.0, angle, polygon);
      else
        drawn = false;
    }
  }
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  // The bitmap may be deleted only now that it is no longer selected into the memory context.
  if (!drawn) {
    ::DeleteObject(picture);
    return nullptr;
  }
  return picture;
}

}  // namespace

PKToolListCtrl::~PKToolListCtrl() { ClearItems(); }

// The entries own their bitmaps, so these are freed before the entries go. The selected index is
// not touched: GetSelectedTool checks it against the count, and SelectTool sets it anew.
void PKToolListCtrl::ClearItems() {
  for (ToolListItem& item : items)
    if (item.image) ::DeleteObject(item.image);
  items.clear();
}

void PKToolListCtrl::SetTools(const KxTArray<PKTool*>& tools) {
  ClearItems();
  for (int i = 0; i < tools.GetCount(); ++i) {
    ToolListItem item;
    item.tool = tools[i];
    items.push_back(item);
  }
}

// Has no effect unless kindChoice is set. The cached pictures are not freed here; DrawItemImage
// notices that their kind differs and replaces them one by one.
void PKToolListCtrl::SetImageKind(int32_t kind, int redraw) {
  if (!kindChoice || kind == imageKind) return;
  imageKind = kind;
  if (!redraw) return;
  Invalidate();
  UpdateScrollBar();
}

PKTool* PKToolListCtrl::GetSelectedTool() const {
  return selected >= 0 && selected < GetItemCount() ? items[selected].tool : nullptr;
}

// The loop runs to the end, so a tool listed twice selects its last entry.
void PKToolListCtrl::SelectTool(const PKTool* tool) {
  selected = -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].tool == tool) selected = static_cast<int32_t>(i);
}

KxString PKToolListCtrl::GetItemName(int index) {
  KxString name;
  if (index >= 0 && index < GetItemCount() && items[index].tool) items[index].tool->GetDisplayName(name, 1);
  return name;
}

// Any value from 0 up counts as already read, so the file is asked once per entry. The date is
// that of the "itp" file beside the setting's file, not of the setting's file itself. An entry
// without a record keeps -1 and therefore comes first in an ascending date sort.
void PKToolListCtrl::LoadTime(ToolListItem& item) {
  if (item.created >= 0) return;
  PKToolParam* record = item.tool ? item.tool->GetParam() : nullptr;
  if (!record) return;
  KxFilePath path = record->GetSettingsPath();
  path.ChangeExtension("itp");
  item.created = FileTime(path);
}

bool PKToolListCtrl::GetItemHint(KxString& out, int index) {
  if (index < 0 || index >= GetItemCount()) return false;
  ToolListItem& item = items[index];
  PKToolParam* record = item.tool ? item.tool->GetParam() : nullptr;
  if (!record) return false;
  LoadTime(item);
  out = FormatDate(item.created);
  out += "  ";
  out += record->GetSettingName();
  return true;
}

void PKToolListCtrl::SortItems() {
  // Sorting moves entries but not the selected index, so the tool is remembered here and looked up
  // again at the end.
  PKTool* keep = GetSelectedTool();
  const bool descending = Descending();
  if (SortKey() == kSortDate) {
    // The dates must be in before sorting, because the comparison reads them directly. Each bitmap
    // handle moves along with its entry in a swap, so it still has one owner.
    for (ToolListItem& item : items) LoadTime(item);
    SelectionSort<ToolListItem>(items, [descending](const ToolListItem& a, const ToolListItem& b) {
      return descending ? b.created <= a.created : a.created <= b.created;
    });
  } else if (SortKey() == kSortName) {
    // A tool without a setting record sorts first.
    auto name = [](const ToolListItem& item) -> const char* {
      PKToolParam* record = item.tool ? item.tool->GetParam() : nullptr;
      return record ? record->GetSettingName().GetStr() : nullptr;
    };
    SelectionSort<ToolListItem>(items, [descending, name](const ToolListItem& a, const ToolListItem& b) {
      // Exchanging the operands reverses the whole order, including the null cases below: an entry
      // without a record comes first when ascending and last when descending.
      const char* x = descending ? name(b) : name(a);
      const char* y = descending ? name(a) : name(b);
      if (!x) return true;
      if (!y) return false;
      return CompareNames(x, y) <= 0;
    });
  } else {
    return;
  }
  if (selected >= 0) SelectTool(keep);
}

bool PKToolListCtrl::DrawItemImage(HDC dc, const RECT& whole, int index) {
  if (index < 0 || index >= GetItemCount() || !items[index].tool) return false;
  PKTool* tool = items[index].tool;
  // Only modes with the 54 or 38 picture bit have room for a size label. Mode 33 (0x21) has the 38
  // bit; mode 65 (0x41) and plain text count as tiny.
  const bool tiny = (viewMode & (kModePicture54 | kModePicture38)) == 0;
  const int inset = tiny ? 1 : 3;
  RECT box{whole.left + inset, whole.top + inset, whole.right - inset, whole.bottom - inset};
  if (!tiny) {
    // The size label under the picture, in the list's font.
    KxString label;
    tool->GetDisplayName(label, 2);
    if (!label.IsEmpty()) {
      HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
      SIZE extent{};
      ::GetTextExtentPoint32A(dc, label.GetStr(), label.GetLength(), &extent);
      RECT strip{whole.left, whole.bottom - extent.cy, whole.right, whole.bottom};
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, RGB(0, 0, 0));
      ::DrawTextA(dc, label.GetStr(), -1, &strip, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
      ::SelectObject(dc, old);
      // The sides give up half of what the bottom loses, each, which keeps the box nearly square.
      // In a 54 by 54 cell the inset leaves 48 by 48; a label 13 high gives a shrink of 17, so the
      // picture gets 32 by 31.
      const int shrink = extent.cy + 4;
      box.bottom -= shrink;
      box.left += shrink / 2;
      box.right -= shrink / 2;
    }
  }
  if (box.right <= box.left || box.bottom <= box.top) return false;
  ToolListItem& item = items[index];
  if (imageKind == kImageBrushShape) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    // The entry remembers mode and kind, not the size in pixels. A failed build leaves a null
    // image, so the next draw tries again; imageBuilt is set in that case too.
    if (!item.image || item.imageMode != static_cast<int32_t>(viewMode) || item.imageKind != imageKind) {
      if (item.image) ::DeleteObject(item.image);
      bool drawn = false;
      item.image = MakeBrushShapePicture(tool, dc, w, h, drawn);
      item.imageMode = static_cast<int32_t>(viewMode);
      item.imageKind = imageKind;
      imageBuilt = 1;
    }
    if (!item.image) return false;
    DrawBitmap(dc, item.image, box, false);
    return true;
  }
  PKToolParam* record = tool->GetParam();
  PKToolVariant* variant = record ? record->GetVariant() : nullptr;
  if (variant && variant->HasIconFile()) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (!item.image || item.imageMode != static_cast<int32_t>(viewMode) || item.imageKind != imageKind) {
      if (item.image) ::DeleteObject(item.image);
      item.image = variant->GetIconBitmap(w, h);
      item.imageMode = static_cast<int32_t>(viewMode);
      item.imageKind = imageKind;
      imageBuilt = 1;
    }
    // When the icon file gives no bitmap, control falls through to the kind's picture instead of
    // leaving the cell empty.
    if (item.image) {
      DrawBitmap(dc, item.image, box, true);
      return true;
    }
  }
  // The kind's picture, centred.
  const int id = tool->GetIconId(4);
  // This resource bitmap is loaded and deleted at each draw; it never becomes the entry's cached
  // image and does not set imageBuilt.
  HBITMAP picture = id ? ::LoadBitmapA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(id)) : nullptr;
  if (!picture) return false;
  DrawBitmap(dc, picture, box, false);
  ::DeleteObject(picture);
  return true;
}

// The two picture kind commands count as handled even when the choice is off or the kind is
// already showing. Everything else goes to the base class.
bool PKToolListCtrl::OnCommand(int id) {
  if (id == kCmdBrushShape || id == kCmdToolIcon) {
    const int32_t kind = id == kCmdBrushShape ? kImageBrushShape : kImageToolIcon;
    if (kindChoice && kind != imageKind) {
      imageKind = kind;
      Invalidate();
      UpdateScrollBar();
    }
    return true;
  }
  return PKThumbnailListCtrl::OnCommand(id);
}

void PKToolListCtrl::PrepareMenu(HMENU popup) {
  PKThumbnailListCtrl::PrepareMenu(popup);
  if (kindChoice) {
    ::CheckMenuItem(popup, kCmdBrushShape, MF_BYCOMMAND | (imageKind == kImageBrushShape ? MF_CHECKED : MF_UNCHECKED));
    ::CheckMenuItem(popup, kCmdToolIcon, MF_BYCOMMAND | (imageKind == kImageToolIcon ? MF_CHECKED : MF_UNCHECKED));
    return;
  }
  // Without the choice: the separator in front of the two kinds goes with them.
  for (int i = 0; i + 1 < ::GetMenuItemCount(popup); ++i)
    if (::GetMenuItemID(popup, i + 1) == static_cast<UINT>(kCmdBrushShape)) {
      ::DeleteMenu(popup, i, MF_BYPOSITION);
      // Deleting shifts the later positions, so the search stops at the first hit. It finds the
      // separator by the brush shape command behind it, which is why the two commands are deleted
      // only afterwards.
      break;
    }
  ::DeleteMenu(popup, kCmdBrushShape, MF_BYCOMMAND);
  ::DeleteMenu(popup, kCmdToolIcon, MF_BYCOMMAND);
}

}  // namespace PKTOOL
