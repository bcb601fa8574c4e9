// The manuscript road's steps beside the text steps: a rectangle selected
// with the rectangle selection tool, the tone palette's dot folder opened, a
// tone of its list dragged onto the selection; the top layer chosen in the layer
// palette and its tone changed on the property palette's tone tab (the tone
// designer); and the dots of a tone counted in a picture of the page.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "KxRect.h"
#include "TextRoadSteps.h"
#include "TonePaletteSteps.h"

// The manuscript road's fixture: the text steps and the tone palette's.
class PkManuscriptRoadTest : public WithTonePalette<PkTextRoadTest> {
protected:
  // The tone palette's list: icons in cells of 75 x 70 pixels.
  static constexpr int kCell = 75, kRow = 70;

  // The title of the tool option palette, which names the current tool.
  std::string OptionTitle() {
    const Window w = Palette("工具选项");
    return w ? driver->Title(w) : std::string();
  }
  // A rectangle of the main window selected with the rectangle selection
  // tool (M goes round the selection tools: pressed until it is chosen).
  void SelectRectangle(const KxRect& r) {
    driver->Xdotool("mousemove --window " + W() + " " + N(r.left) + " " + N(r.top));
    bool rectangle = false;
    for (int i = 0; i < 4 && !rectangle; ++i) {
      driver->Keys("m");
      driver->WaitIdle();
      rectangle = OptionTitle().find("矩形选框") != std::string::npos;
    }
    ASSERT_TRUE(rectangle) << "M did not reach the rectangle selection tool: " << OptionTitle();
    driver->Xdotool("mousemove --window " + W() + " " + N(r.left) + " " + N(r.top) + " mousedown 1 mousemove --window " +
                    W() + " " + N(r.left + 30) + " " + N(r.top + 30) + " mousemove --window " + W() + " " +
                    N(r.right) + " " + N(r.bottom) + " mouseup 1");
    driver->WaitIdle();
  }
  // The tone palette shown (F6), placed in the free part of the screen, its
  // factory folder 网点 opened (the second of the folders' row).
  Window TonePaletteOnDots(int step) {
    const Window tone = OpenTonePalette();
    if (!tone) {
      ADD_FAILURE() << "the tone palette is not shown (F6)";
      return 0;
    }
    if (!Place(tone)) {
      ADD_FAILURE() << "the tone palette cannot be moved into the free part of the screen";
      return 0;
    }
    Raise(tone);
    Shot(tone, step, "tone-palette");
    const POINT dots = At(tone, kFirstIconX + kCell, kFirstIconY);
    driver->Xdotool("mousemove " + N(dots.x) + " " + N(dots.y) + " click --repeat 2 --delay 80 1");
    driver->WaitIdle();
    Shot(tone, step, "dot-folder");
    return tone;
  }
  // A rectangle of the main window selected, the tone palette's tone at
  // (column, row) of its list dragged onto it, the selection dropped: the
  // page shows the tone (small on screen, as its grey) over most of it.
  void ToneOnto(Window tone, const KxRect& r, int column, int row, const char* name, int step) {
    ASSERT_NO_FATAL_FAILURE(SelectRectangle(r));
    const PkShot selected = Shot(step, (std::string(name) + "-selection").c_str());
    const POINT pick = At(tone, kFirstIconX + column * kCell, kFirstIconY + row * kRow);
    // Picked a few pixels off the drag's press, so that the two make no double-click.
    driver->Xdotool("mousemove " + N(pick.x + 6) + " " + N(pick.y + 6) + " click 1");
    driver->WaitIdle();
    Shot(tone, step, (std::string(name) + "-picked").c_str());
    const PkBox m = Box(main);
    Drag(pick.x, pick.y, m.left + r.CenterPoint().x, m.top + r.CenterPoint().y, 12);
    const PkShot toned = ShotWhen(step, (std::string(name) + "-dropped").c_str(), selected, false, 10000);
    EXPECT_GT(toned.Differing(selected, r.left + 3, r.top + 3, r.right - 3, r.bottom - 3),
              (r.Width() - 6) * (r.Height() - 6) * 8 / 10)
        << "the selection shows no " << name;
    PointAtMain();
    driver->Keys("ctrl+d");
  }

  // The designer's line count (its edit at (55, 112) 40 x 12 of the
  // designer's page) typed, and Enter, which the palette's page takes as OK.
  void DesignerLineCount(Window property, const std::string& lines) {
    TypeInto(property, kFixed, PageX(75), PageY(118), lines);
  }

  // The whole page inside its outline (the dark line round the paper) in a
  // picture of the page at a zoom that shows all of it, found outward from
  // `inside`, a white part of the page (such as the largest one, inside the
  // inner frame's lines); `inside` itself when no outline is found.
  static KxRect PageOutline(const PkShot& shot, const KxRect& inside) {
    auto dark = [&](int x, int y) {
      const uint32_t p = shot.At(x, y);
      return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 64;
    };
    const KxPoint c = inside.CenterPoint();
    int left = inside.left, right = inside.right - 1, top = inside.top, bottom = inside.bottom - 1;
    while (left > 0 && !dark(left, c.y)) --left;
    while (right < shot.width - 1 && !dark(right, c.y)) ++right;
    while (top > 0 && !dark(c.x, top)) --top;
    while (bottom < shot.height - 1 && !dark(c.x, bottom)) ++bottom;
    if (left == 0 || top == 0 || right == shot.width - 1 || bottom == shot.height - 1) return inside;
    return KxRect(left + 1, top + 1, right, bottom);
  }
  // The page view's rectangle in a picture of the main window with the
  // whole page in the middle of the view: the view's background left and
  // right of the page along its middle row, above and below it along its
  // middle column (there the scroll bars show their thumbs, which stop it).
  static KxRect ViewAround(const PkShot& shot, const KxRect& page) {
    const KxPoint c = page.CenterPoint();
    const uint32_t colour = shot.At(page.left - 3, c.y);
    int left = page.left - 3, right = page.right + 2, top = page.top - 3, bottom = page.bottom + 2;
    while (left > 0 && shot.At(left - 1, c.y) == colour) --left;
    while (right < shot.width - 1 && shot.At(right + 1, c.y) == colour) ++right;
    while (top > 0 && shot.At(c.x, top - 1) == colour) --top;
    while (bottom < shot.height - 1 && shot.At(c.x, bottom + 1) == colour) ++bottom;
    return KxRect(left, top, right + 1, bottom + 1);
  }

  // The dots of a tone in a rectangle of a picture (the connected dark
  // pixels), those that touch the rectangle's edge left out.
  static int Dots(const PkShot& shot, const KxRect& r) {
    const int w = r.Width(), h = r.Height();
    std::vector<int> seen(size_t(w) * h, 0);
    auto dark = [&](int x, int y) {
      const uint32_t p = shot.At(r.left + x, r.top + y);
      return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 128;
    };
    int dots = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (seen[size_t(y) * w + x] || !dark(x, y)) continue;
        bool edge = false;
        stack.assign(1, {x, y});
        seen[size_t(y) * w + x] = 1;
        while (!stack.empty()) {
          const auto [cx, cy] = stack.back();
          stack.pop_back();
          edge |= cx == 0 || cy == 0 || cx == w - 1 || cy == h - 1;
          for (const auto& [nx, ny] : {std::pair{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}}) {
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[size_t(ny) * w + nx] || !dark(nx, ny)) continue;
            seen[size_t(ny) * w + nx] = 1;
            stack.push_back({nx, ny});
          }
        }
        dots += edge ? 0 : 1;
      }
    return dots;
  }
};
