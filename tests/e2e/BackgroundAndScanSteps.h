// Steps of the manuscript road that bring pictures onto a page from outside
// the pen: a background from a 3D model rendered into a group of a line
// layer and tone layers, and a grey sheet scanned through SANE's test device
// (File > Import > TWAIN), its levels set by the levels dialog's handles and
// converted into line and tone layers (Filter > Special > 2DRX). What a
// saved page holds is read back in the test's process: every layer (also
// inside groups) with its kind, depth and ink, and the current layer's pixels.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "HeadlessPageView.h"
#include "PkRoadFixture.h"

namespace pkroad {

// A layer of a saved page: its depth in groups (0 at the top), type code, name, bits per
// pixel, size and ink (pixels other than 0).
struct SavedLayerSeen {
  int depth = 0;
  uint32_t kind = 0;
  std::string name;
  int bits = 0, width = 0, height = 0, inked = 0;
};

// The layers of a saved page, bottom first, children after their group;
// the current layer's 8-bit pixels (row by row) in `current` when it has
// such an image. False (with why) when the page cannot be read.
inline bool ReadLayers(const std::string& path, std::vector<SavedLayerSeen>* layers, std::vector<uint8_t>* current,
                       std::string* why) {
  using namespace PKTOOL;
  PKPageDocument doc;
  if (!OpenSavedPage(doc, path, why)) return false;
  auto pixelsOf = [](KxVOffscreen* image, std::vector<uint8_t>* out, int* inked) {
    KxVOffscreenAutoLock lock(image, 0);
    const int bits = image->GetBitCount(), width = image->GetWidth(), height = image->GetHeight();
    uint8_t* at = nullptr;
    if (out) {
      out->resize(out->size() + size_t(width) * height);
      at = out->data() + out->size() - size_t(width) * height;
    }
    int n = 0;
    for (int y = 0; y < height; ++y) {
      image->MoveCursor(0, y);
      for (int x = 0; x < width; ++x) {
        const int v = bits == 1 ? image->Get1BitColor() : bits == 2 ? image->Get2BitColor() : image->Get8BitColor();
        n += v != 0;
        if (at) *at++ = uint8_t(v);
        if (x + 1 < width) image->NextCursorX();
      }
    }
    *inked += n;
  };
  std::function<void(const PKLayerArray&, int)> walk = [&](const PKLayerArray& array, int depth) {
    for (int i = array.First(); i < array.GetCount(); ++i) {
      PKLayer* l = array.GetLayer(i);
      SavedLayerSeen seen;
      seen.depth = depth;
      seen.kind = l->GetTypeCode();
      seen.name = l->GetName().GetStr();
      if (KxVOffscreen* image = l->GetImage()) {
        seen.bits = image->GetBitCount();
        seen.width = image->GetWidth();
        seen.height = image->GetHeight();
        const bool isCurrent = current && l == doc.GetCurrentLayer() && seen.bits == 8;
        pixelsOf(image, isCurrent ? current : nullptr, &seen.inked);
      }
      layers->push_back(seen);
      if (const PKLayerArray* children = l->GetChildArray()) walk(*children, depth + 1);
    }
  };
  layers->clear();
  if (current) current->clear();
  walk(doc.GetLayers(), 0);
  return true;
}

// The widest run of dark pixels joined side by side (not corner to corner)
// inside a rectangle of a picture: a drawn line runs far, a tone's dots
// stay apart.
inline int WidestDarkShape(const PkShot& shot, const KxRect& r) {
  auto dark = [&](int x, int y) {
    const uint32_t c = shot.At(x, y);
    return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) < 3 * 96;
  };
  std::vector<uint8_t> seen(size_t(r.Width()) * r.Height(), 0);
  std::vector<KxPoint> stack;
  int widest = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      if (seen[size_t(y - r.top) * r.Width() + (x - r.left)] || !dark(x, y)) continue;
      int left = x, right = x;
      stack.assign(1, KxPoint(x, y));
      seen[size_t(y - r.top) * r.Width() + (x - r.left)] = 1;
      while (!stack.empty()) {
        const KxPoint p = stack.back();
        stack.pop_back();
        left = std::min<int>(left, p.x);
        right = std::max<int>(right, p.x);
        const KxPoint next[4] = {KxPoint(p.x - 1, p.y), KxPoint(p.x + 1, p.y), KxPoint(p.x, p.y - 1),
                                 KxPoint(p.x, p.y + 1)};
        for (const KxPoint& n : next) {
          if (n.x < r.left || n.x >= r.right || n.y < r.top || n.y >= r.bottom) continue;
          uint8_t& s = seen[size_t(n.y - r.top) * r.Width() + (n.x - r.left)];
          if (s || !dark(n.x, n.y)) continue;
          s = 1;
          stack.push_back(n);
        }
      }
      widest = std::max(widest, right - left + 1);
    }
  return widest;
}

// The pixels of a saved page drawn headless (HeadlessView) in a view of the
// area's size that differ from the picture inside the area; -1 (with why)
// when the page cannot be drawn. The headless picture is kept at `png`.
inline int DifferingFromHeadless(const std::string& page, const PkShot& shot, const KxRect& area,
                                 const std::string& png, std::string* why) {
  const PkShot headless = HeadlessView(page, area.Width(), area.Height(), why);
  if (headless.Empty()) return -1;
  headless.SavePng(png);
  int differing = 0;
  for (int y = 0; y < headless.height; ++y)
    for (int x = 0; x < headless.width; ++x) differing += headless.At(x, y) != shot.At(area.left + x, area.top + y);
  return differing;
}

inline std::string Describe(const std::vector<SavedLayerSeen>& layers) {
  std::string out;
  for (const SavedLayerSeen& l : layers)
    out += std::to_string(l.depth) + " " + std::to_string(l.kind) + " " + l.name + " " + std::to_string(l.bits) +
           " bits " + std::to_string(l.width) + "x" + std::to_string(l.height) + " inked " + std::to_string(l.inked) +
           "\n";
  return out;
}

}  // namespace pkroad

// The scan and the levels dialog, on a fixture with the filter roads' steps.
template <class Base>
class WithScanAndLevels : public Base {
protected:
  using Base::ChooseFilter;
  using Base::ConvertInPalette;
  using Base::Palette;
  using Base::DialogPoint;
  using Base::DialogsGone;
  using Base::FilterDialog;
  using Base::N;
  using Base::PointAtCaption;
  using Base::PointAtMain;
  using Base::Screen;
  using Base::Shot;
  using Base::ShotWhen;
  using Base::WaitDialog;
  using Base::driver;
  using Base::main;
  using Base::shots;

  // File > Import > Choose TWAIN device (Alt, Down opens File, I the Import
  // sub-menu, W): the source manager's chooser, every text of it in the
  // interface language but the sources' names, which are SANE's devices
  // (`sources`). `keys` are typed into it (Down, Return ...); the chooser is
  // gone after them, and no alert came. Pictures of it as it opened (`name`)
  // and before the last key (`name`-chosen).
  void ChooseScannerByKeys(int step, const char* name, const std::vector<std::string>& sources,
                           const std::vector<std::string>& keys) {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("i");
    driver->Keys("w");
    const Window chooser = WaitDialog(60000, "选择来源");
    if (!chooser) Screen(step, "no-chooser");
    ASSERT_NE(chooser, 0u) << "选择TWAIN设备 opened no chooser of the scanner's sources";
    PointAtCaption(chooser);
    Shot(chooser, step, name);
    std::vector<std::string> texts, items;
    for (const std::string& line : driver->Describe(chooser)) {
      std::vector<std::string> f;
      for (size_t at = 0;;) {
        const size_t tab = line.find('\t', at);
        f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
      }
      if (f[0] == "W" && f.size() > 9 && !f[9].empty()) texts.push_back(f[9]);
      if (f[0] == "I" && f.size() > 3) items.push_back(f[3]);
    }
    std::string all;
    for (const std::string& t : texts) all += "\"" + t + "\" ";
    EXPECT_EQ(items, sources) << "the chooser does not list the scanner's sources";
    for (const char* want : {"选择来源", "来源:", "选择", "取消"})
      EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << "no " << want << " in the chooser: " << all;
    for (const std::string& t : texts)
      EXPECT_TRUE(std::none_of(t.begin(), t.end(), [](char c) { return std::isalpha((unsigned char)c) != 0; }))
          << "a text of the chooser is not in the interface language: " << t;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i + 1 == keys.size()) Shot(chooser, step, (std::string(name) + "-chosen").c_str());
      driver->Keys(keys[i].c_str());
    }
    EXPECT_TRUE(DialogsGone(10000)) << "the chooser did not close";
    driver->WaitIdle();
    EXPECT_TRUE(driver->Shown("DIALOG").empty()) << "a message came after the chooser";
  }

  // File > Import > TWAIN (Alt, Down opens File, I the Import sub-menu, T):
  // the scanner's sheet arrives and the program asks how to bring it in:
  // as it is ("正常", the default), by OK. The sheet floats in the free
  // transform's frame with the layer it becomes in the transform palette
  // ("图像的导入", its layer tab current); the keys stay with the page.
  // A click into the palette's layer name takes them there: its colour (Alt+C)
  // one down from black and white (2 bits) to grey (8 bits), and "确定"
  // places it. The page's picture once placed.
  PkShot ScanOntoPage(int step, const PkShot& before) {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("i");
    driver->Keys("t");
    const Window choice = WaitDialog(60000, "处理选择");
    if (!choice) Screen(step, "no-import-choice");
    EXPECT_NE(choice, 0u) << "the scan asked nothing of its sheet";
    if (!choice) return before;
    PointAtCaption(choice);
    Shot(choice, step, "import-choice");
    driver->Keys("Return");
    EXPECT_TRUE(DialogsGone(10000)) << "the import choice did not close";
    const PkShot floating = ShotWhen(step, "scan-floating", before, false, 30000);
    Window palette = 0;
    EXPECT_TRUE(driver->WaitFor([&] { return (palette = Palette("图像的导入")) != 0; }, 15000))
        << "no transform palette with the placement's settings came";
    if (!palette) return floating;
    driver->WaitIdle();
    int px = 0, py = 0, pw = 0, ph = 0;
    driver->Geometry(palette, &px, &py, &pw, &ph);
    driver->Xdotool("mousemove " + N(px + 222) + " " + N(py + 61) + " click 1");  // the layer name's box
    driver->WaitIdle();
    driver->Keys("alt+c");
    driver->Keys("Down");
    driver->WaitIdle();
    Shot(palette, step, "grey-chosen");
    // A sheet of black and white looks the same in grey: the page's picture
    // as it stands (the saved layer tells its depth).
    const PkShot grey = Shot(step, "scan-grey");
    Screen(step, "scan-grey-screen");
    return ConvertInPalette(step, "scanned", grey, "图像的导入");
  }
  // A placement whose palette (title) has come, placed by Return over the
  // page (the keys stay with the page while the palette shows the
  // placement's settings). The page's picture after.
  PkShot PlaceByReturn(int step, const char* name, const PkShot& floating, const char* title) {
    Window palette = 0;
    EXPECT_TRUE(driver->WaitFor([&] { return (palette = Palette(title)) != 0; }, 15000))
        << "no transform palette with the placement's settings came";
    if (!palette) return floating;
    driver->WaitIdle();
    Shot(palette, step, "palette");
    PointAtMain();
    driver->Keys("Return");
    EXPECT_TRUE(driver->WaitFor([&] { return Palette(title) == 0; }, 60000))
        << "Return over the page did not place the picture (the palette stayed)";
    EXPECT_EQ(WaitDialog(1000), 0u) << "the placement asked for the group's settings the page gave";
    return ShotWhen(step, name, floating, false, 60000);
  }
  // Drags with the left button inside a window between two of its points.
  void DragInWindow(Window w, int x0, int y0, int x1, int y1) {
    const std::string win = "mousemove --window " + N((long)w) + " ";
    driver->Xdotool(win + N(x0) + " " + N(y0) + " mousedown 1");
    driver->WaitIdle();
    for (int i = 1; i <= 8; ++i) {
      driver->Xdotool(win + N(x0 + (x1 - x0) * i / 8) + " " + N(y0 + (y1 - y0) * i / 8));
      driver->WaitIdle();
    }
    driver->Xdotool("mouseup 1");
    driver->WaitIdle();
  }
  // Filter > 画像补正 > 水平补正: the input strip's black handle dragged
  // from its end to 60 % of the strip, the preview on, OK. The page's
  // picture after.
  PkShot LevelsByHandles(int step, const PkShot& before) {
    ChooseFilter("i", "l");
    const Window dialog = FilterDialog();
    EXPECT_NE(dialog, 0u) << "the levels filter opened no dialog";
    if (!dialog) return before;
    // The input strip: 7, 89 in the 236 x 142 template, 170 x 10 units; its
    // handles stay 5 pixels inside its ends.
    int left = 0, right = 0, y = 0, unused = 0;  // the strip's ends
    DialogPoint(dialog, 236, 142, 7, 94, &left, &y);
    DialogPoint(dialog, 236, 142, 7 + 170, 94, &right, &unused);
    const int strip = right - left - 10;
    Shot(dialog, step, "levels-dialog");
    DragInWindow(dialog, left + 5, y, left + 5 + strip * 6 / 10, y);
    PointAtCaption(dialog);
    driver->Keys("alt+p");
    const PkShot preview = ShotWhen(step, "levels-preview", before, false);
    Shot(dialog, step, "levels-handles");
    driver->Keys("Return");
    EXPECT_TRUE(DialogsGone(10000)) << "the levels dialog did not close on OK";
    return ShotWhen(step, "levels-kept", preview, true);
  }
};
