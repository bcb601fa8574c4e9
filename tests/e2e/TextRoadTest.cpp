// The text tool in the running program: picked on the tool palette, a click
// on the page opens the property palette's text page for a new text; the
// text typed into its input edit shows on the page, and the palette's OK
// makes it a text layer of the page, which the saved page holds.
// Pictures go to build/e2e/<test>/NN-step.png.
#include <gtest/gtest.h>

#include <string>

#include "FilterRoadSteps.h"
#include "PKTextLayer.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

namespace {

using namespace PKTOOL;

// The tool palette's frame and buttons as the program draws them.
constexpr int kFrame = 4, kCaption = 17, kButtonWidth = 24, kButtonHeight = 22, kSeparatorSize = 5;
constexpr int kPageWidth = 1000, kPageHeight = 1414;
const char kPropertyTitle[] = "图层属性";

class TextRoad : public PkFilterRoadTest {
protected:
  // The dialog base units of the templates' font (9 point "宋体").
  void BaseUnits() {
    const std::string face = pkUtf8ToAnsi("宋体");
    HFONT font =
        CreateFontA(-((9 * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    SIZE size{};
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetricsA(dc, &tm) && tm.tmHeight > 0 && GetTextExtentPoint32A(dc, kLetters, 52, &size) && size.cx > 0) {
      by = tm.tmHeight;
      bx = (size.cx / 26 + 1) / 2;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
  }
  int X(int units) const { return units * bx / 4; }
  int Y(int units) const { return units * by / 8; }
  // The kind page lies at (2, 0) of the palette's panel, in the tab
  // control's display area below one row of tabs.
  int PageX(int x) const { return 2 + 2 + X(x); }
  int PageY(int y) const { return (by + 6) + 2 + Y(y); }
  // The palette's OK below a page whose controls reach (right, bottom).
  POINT OkButton(int right, int bottom) const {
    const int w = X(right) + 2, h = Y(bottom) + 2;
    return POINT{2 + w + 6 - 2 * X(50) - 10 + X(25), h + 48 + Y(7)};
  }
  int bx = 8, by = 16;

  // The tool palette: the window titled exactly "工具".
  Window ToolPalette() {
    for (Window w : driver->Shown("UTILITY"))
      if (driver->Title(w) == "工具") return w;
    return 0;
  }
  // The screen point of the tool palette's button `skip` of the run after
  // the separator `run` (1 the first), the separators found in its picture.
  bool ToolButtonPoint(int run, int skip, int* sx, int* sy) {
    const Window palette = ToolPalette();
    if (!palette) return false;
    const PkShot shot = driver->Settled(palette);
    const PkBox box = Box(palette);
    const int inner = shot.width - 2 * kFrame;
    const uint32_t background = shot.At(shot.width / 2, shot.height - kFrame - 2) & 0xFFFFFFu;
    int seen = 0, lastLine = -10;
    for (int y = kFrame + kCaption; y < shot.height - kFrame; ++y) {
      const uint32_t c = shot.At(kFrame, y) & 0xFFFFFFu;
      if (c == background) continue;
      int same = 0;
      for (int x = kFrame; x < shot.width - kFrame; ++x) same += (shot.At(x, y) & 0xFFFFFFu) == c;
      if (same < inner - 2 || y == lastLine + 1) continue;
      lastLine = y;
      if (++seen == run) {
        const int top = y - 2 + kSeparatorSize;
        *sx = box.left + kFrame + skip * kButtonWidth + kButtonWidth / 2;
        *sy = box.top + top + kButtonHeight / 2;
        return true;
      }
    }
    return false;
  }
  void PageToScreen(int x, int y, int* sx, int* sy) {
    const PkBox m = Box(main);
    *sx = m.left + shown.left + x * shown.Width() / kPageWidth;
    *sy = m.top + shown.top + y * shown.Height() / kPageHeight;
  }
  // The texts of the saved page's text layers, top layer last.
  static std::vector<std::string> SavedTexts(const std::string& path) {
    std::vector<std::string> out;
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath file(path.c_str());
    try {
      if (doc.OnOpenDocument(file) != 1) return {"(unreadable)"};
    } catch (...) {
      return {"(unreadable)"};
    }
    const PKLayerArray& layers = doc.GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i)
      if (auto* text = dynamic_cast<PKTextLayer*>(layers.GetLayer(i))) out.emplace_back(text->GetText().GetStr());
    return out;
  }
  bool SavedBecomes(const std::string& path, size_t count) {
    PointAtMain();
    driver->Keys("ctrl+s");
    return PkProgramDriver::WaitFor(
        [&] {
          texts = SavedTexts(path);
          return texts.size() == count;
        },
        15000);
  }
  std::vector<std::string> texts;
};

TEST_F(TextRoad, TheTextToolMakesATextLayerThroughTheTextPage) {
  BaseUnits();
  const std::string page = docs + "/page/text.qpg";
  ASSERT_TRUE(SavePage(page, kPageWidth, kPageHeight));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot blank = Shot(1, "page");
  ASSERT_NE(ToolPalette(), 0u) << "no tool palette";

  // ---- The text tool (third of the run after the third separator).
  int tx = 0, ty = 0;
  ASSERT_TRUE(ToolButtonPoint(3, 2, &tx, &ty));
  driver->Xdotool("mousemove " + N(tx) + " " + N(ty) + " click 1");
  driver->Pause(500);
  Window property = driver->WaitShown("UTILITY", kPropertyTitle, 10000);
  ASSERT_NE(property, 0u) << "the property palette is not shown";
  const int before = Box(property).Height();

  // ---- A click on the page: the text page for a new text.
  int sx = 0, sy = 0;
  PageToScreen(700, 300, &sx, &sy);
  driver->Xdotool("mousemove " + N(sx) + " " + N(sy) + " click 1");
  ASSERT_TRUE(driver->WaitFor([&] { return Box(property).Height() > std::max(before, 300); }, 10000))
      << "the click brought no text page (palette " << Box(property).Height() << " high)";
  PlaceWindows();
  property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
  Shot(property, 2, "text-page");

  // ---- Text typed into the input edit shows on the page at once.
  ClickClient(property, kFixed, PageX(100), PageY(200));
  driver->Keys("A B C");
  driver->Pause(800);
  const PkShot typed = ShotWhen(3, "typed", blank, false, 5000);
  Shot(property, 4, "text-page-typed");
  EXPECT_GT(typed.Differing(blank, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "the typed text does not show on the page (03-typed.png)";

  // ---- OK makes the text layer.
  const POINT ok = OkButton(196, 258);
  ClickClient(property, kFixed, ok.x, ok.y);
  driver->Pause(500);
  Shot(5, "kept");
  ASSERT_TRUE(SavedBecomes(page, 1)) << "OK made no text layer: " << texts.size() << " text layers saved";
  EXPECT_EQ(texts[0], "ABC");
  KillProgram();
}

}  // namespace
