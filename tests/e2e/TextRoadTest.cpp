// The text tool in the running program: picked on the tool palette, a click
// on the page opens the property palette's text page for a new text; the
// text typed into its input edit shows on the page, two characters take a
// reading through the ruby dialog, and the palette's OK makes a vertical text
// layer; a second click makes a horizontal one. Undo and redo take the second
// away and back; the saved page, opened again, shows and holds the same texts.
// A ring registered as a balloon material frames a new text on the balloon
// page; the frame's handle dragged on the page resizes the balloon; the
// balloon shows in the PNG export and on the printed PDF. An oval ruler
// registered the same way makes a balloon that takes a tail, dragged out of
// the frame on the page and shown in the export and the print.
// Pictures go to build/e2e/<test>/NN-step.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FilterRoadSteps.h"
#include "PkPdfTools.h"
#include "PKText.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "PKTextRubi.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

namespace {

using namespace PKTOOL;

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

  void PageToScreen(int x, int y, int* sx, int* sy) {
    const PkBox m = Box(main);
    *sx = m.left + shown.left + x * shown.Width() / kPageWidth;
    *sy = m.top + shown.top + y * shown.Height() / kPageHeight;
  }
  // What the saved page holds of each text layer, top layer last: its text,
  // direction and rubies.
  struct SavedText {
    std::string text;
    bool vertical = false;
    std::vector<std::string> rubies;
    bool operator==(const SavedText&) const = default;
  };
  static std::vector<SavedText> SavedTexts(const std::string& path) {
    std::vector<SavedText> out;
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath file(path.c_str());
    try {
      if (doc.OnOpenDocument(file) != 1) return {SavedText{"(unreadable)"}};
    } catch (...) {
      return {SavedText{"(unreadable)"}};
    }
    const PKLayerArray& layers = doc.GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i)
      if (auto* layer = dynamic_cast<PKTextLayer*>(layers.GetLayer(i))) {
        const PKText& block = layer->GetTextBlock();
        SavedText t{pkAnsiToUtf8(layer->GetText().GetStr()), block.IsVertical(), {}};
        for (int r = 0; r < block.GetRubyCount(); ++r) t.rubies.push_back(pkAnsiToUtf8(block.GetRuby(r)->GetText().GetStr()));
        out.push_back(t);
      }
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
  // A click of the text tool on the page point: the property palette on the
  // new text's page, placed with the others.
  Window NewTextAt(int x, int y, int step) {
    Window property = driver->WaitShown("UTILITY", kPropertyTitle, 10000);
    if (!property) return 0;
    const int before = Box(property).Height();
    int sx = 0, sy = 0;
    PageToScreen(x, y, &sx, &sy);
    driver->Xdotool("mousemove " + N(sx) + " " + N(sy) + " click 1");
    if (!driver->WaitFor([&] { return Box(property).Height() > std::max(before, 300); }, 10000)) {
      ADD_FAILURE() << "the click brought no text page (palette " << Box(property).Height() << " high)";
      return 0;
    }
    textPaletteHeight = Box(property).Height();
    PlaceWindows();
    property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
    if (property) Shot(property, step, "text-page");
    return property;
  }
  // Text typed into the text page's input edit, as keys (ASCII) or as
  // characters (xdotool type).
  void TypeText(Window property, const std::string& text) {
    ClickClient(property, kFixed, PageX(100), PageY(200));
    driver->Keys("ctrl+End");
    // One character a time: xdotool maps a free key to each character that
    // the keyboard lacks, and a character typed at once after the mapping
    // can be lost.
    for (size_t i = 0; i < text.size();) {
      size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      driver->Xdotool("type --delay 100 -- '" + text.substr(i, n) + "'");
      driver->Pause(200);
      i += n;
    }
    driver->Pause(300);
  }
  void ClickOk(Window property) {
    const POINT ok = OkButton(196, 258);
    ClickClient(property, kFixed, ok.x, ok.y);
    driver->Pause(500);
  }
  // 1 when the grey ink (the texts, not the coloured frames of the layers
  // being shown as current or not) is the same in both pictures of the page.
  static int SameInk(const PkShot& one, const KxRect& a, const PkShot& other, const KxRect& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 0;
    auto grey = [](uint32_t p) { return ((p >> 16) & 0xFF) == ((p >> 8) & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF); };
    auto ink = [](uint32_t p) { return (p & 0xFF) < 160; };
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) {
        const uint32_t p = one.At(a.left + x, a.top + y), q = other.At(b.left + x, b.top + y);
        // A frame drawn over either picture hides what lies below it.
        if (grey(p) && grey(q) && ink(p) != ink(q)) return 0;
      }
    return 1;
  }

  // The page rectangle (screen picture of the main window) of what differs
  // between the two pictures inside the shown page; empty when nothing does.
  KxRect Changed(const PkShot& after, const PkShot& before) const {
    KxRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = shown.top; y < shown.bottom; ++y)
      for (int x = shown.left; x < shown.right; ++x)
        if (after.At(x, y) != before.At(x, y)) {
          r.left = std::min<int>(r.left, x), r.top = std::min<int>(r.top, y);
          r.right = std::max<int>(r.right, x + 1), r.bottom = std::max<int>(r.bottom, y + 1);
        }
    return r.left < r.right ? r : KxRect();
  }
  // The property palette's kind tab that shows the balloon page: the tabs
  // right of the attribute tab are tried until the palette has the balloon
  // page's height, between the attribute page's (the shortest) and the text
  // page's (the tallest).
  Window BalloonTab(Window property, int step) {
    auto isBalloonPage = [&] {
      const int h = Box(property).Height();
      return h > 300 && h < textPaletteHeight - 100;
    };
    // Placed anew and raised: the palettes may have grown over its tabs.
    PlaceWindows();
    driver->Xdotool("windowraise " + N((long)property));
    driver->Pause(300);
    for (int x = 100; x <= 200 && !isBalloonPage(); x += 14) {
      ClickClient(property, kFixed, 2 + x, (by + 6) / 2);
      driver->WaitFor(isBalloonPage, 3000);
    }
    const bool found = isBalloonPage();
    PlaceWindows();
    property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
    if (property) Shot(property, step, "balloon-page");
    if (!found) {
      ADD_FAILURE() << "no tab of the property palette shows the balloon page (palette " << Box(property).Height()
                    << " high)";
      return 0;
    }
    return property;
  }
  // The box of the frame control's cyan lines and handles on the page.
  KxRect CyanBox(const PkShot& shot) const {
    KxRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = shown.top; y < shown.bottom; ++y)
      for (int x = shown.left; x < shown.right; ++x) {
        const uint32_t p = shot.At(x, y);
        if ((p >> 16 & 0xFF) < 80 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200)
          r = KxRect(std::min<int>(r.left, x), std::min<int>(r.top, y), std::max<int>(r.right, x + 1),
                     std::max<int>(r.bottom, y + 1));
      }
    return r.left < r.right ? r : KxRect();
  }
  // The box of the ink (darker than mid grey) of a picture file, in its
  // pixels, and the picture's size: left top right bottom width height.
  static std::vector<int> InkBox(const std::string& file) {
    std::string said;
    const std::string script =
        "from PIL import Image\n"
        "im = Image.open('" + file + "').convert('L').point(lambda v: 255 if v < 128 else 0)\n"
        "b = im.getbbox() or (0, 0, 0, 0)\n"
        "print(*b, *im.size)\n";
    if (pktest::RunTool("/usr/bin/python3 -c \"" + script + "\"", &said) != 0) return {};
    std::vector<int> out;
    std::istringstream in(said);
    for (int v; in >> v;) out.push_back(v);
    return out.size() == 6 ? out : std::vector<int>{};
  }
  // File > Export > by pixel count (Alt, Down, E, P), RGB (Alt+C), the save
  // dialog's third type (PNG), the file's path typed; the "done" alert answered.
  void ExportPng(int step, const std::string& file) {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("e");
    driver->Keys("p");
    const Window dialog = WaitDialog(10000, "导出图像");
    ASSERT_NE(dialog, 0u) << "File > Export > by pixel count opened no export dialog";
    PointAtCaption(dialog);
    driver->Keys("alt+c");
    Shot(dialog, step, "export-dialog");
    driver->Keys("Return");
    const Window save = WaitDialog(10000, "Save As");
    ASSERT_NE(save, 0u) << "no save dialog after the export dialog's OK";
    PointAtCaption(save);
    driver->Keys("alt+t Home Down Down");
    driver->Keys("alt+n");
    driver->Xdotool("type --delay 20 '" + file + "'");
    driver->Keys("Return");
    ASSERT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(file); }, 60000)) << "no PNG written at " << file;
    ASSERT_TRUE(AnswerDone(step, "export-done")) << "no \"done\" alert after the export";
  }
  // File > Print (Ctrl+P), OK: the PDF printer writes where PK_PRINT_FILE says.
  void PrintPdf(int step, const std::string& pdf) {
    PointAtMain();
    driver->Keys("ctrl+p");
    const Window dialog = WaitDialog(10000);
    ASSERT_NE(dialog, 0u) << "Ctrl+P opened no print dialog";
    Shot(dialog, step, "print-dialog");
    PointAtCaption(dialog);
    driver->Keys("Return");
    ASSERT_TRUE(AnswerDone(step, "print-done")) << "no \"done\" alert after the print";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << "the PDF printer wrote nothing at " << pdf;
  }
  bool AnswerDone(int step, const char* name) {
    const Window alert = WaitDialog(60000, PkProgramDriver::kMainTitle);
    if (!alert) return false;
    Shot(alert, step, name);
    PointAtCaption(alert);
    driver->Keys("Return");
    return DialogsGone(10000);
  }
  // The palette's OK below the balloon page, left of its Cancel.
  void BalloonOk(Window property) {
    const PkBox b = Box(property);
    driver->Xdotool("mousemove " + N(b.right - 118) + " " + N(b.bottom - 19) + " click 1");
    driver->Pause(800);
  }
  int textPaletteHeight = 0;
  // The saved page's balloons: each one's text and frame rectangle.
  struct SavedBalloon {
    std::string text;
    KxRect frame;
    int tails = 0;
    // The frame's corners (page pixels at 600 dpi) and the tails' points
    // (millimetres), as stored.
    KxRect corners;
    std::vector<double> tailPoints;
  };
  static std::vector<SavedBalloon> SavedBalloons(const std::string& path) {
    std::vector<SavedBalloon> out;
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath file(path.c_str());
    try {
      if (doc.OnOpenDocument(file) != 1) return out;
    } catch (...) {
      return out;
    }
    const PKLayerArray& layers = doc.GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i)
      if (auto* balloon = dynamic_cast<PKTextGroupLayer*>(layers.GetLayer(i))) {
        SavedBalloon b;
        if (PKTextLayer* text = balloon->FindLastTextLayer()) b.text = pkAnsiToUtf8(text->GetText().GetStr());
        b.frame = balloon->GetBalloonPageRect();
        b.tails = balloon->GetTailCount();
        KxPointD c[4];
        balloon->GetCornerPoints(c);
        const auto px = [](double mm) { return int(mm * 600 / 25.4 + 0.5); };
        b.corners = KxRect(px(c[0].x), px(c[0].y), px(c[2].x), px(c[2].y));
        for (int t = 0; t < balloon->GetTailCount(); ++t)
          for (const KxPointD& q : balloon->GetTails()[t].point) b.tailPoints.insert(b.tailPoints.end(), {q.x, q.y});
        out.push_back(b);
      }
    return out;
  }
  std::vector<SavedText> texts;
};

TEST_F(TextRoad, TheTextToolMakesVerticalTextWithRubyAndHorizontalTextThatSurviveUndoAndReopening) {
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

  // ---- A click on the page: the text page of a new text, vertical as the
  // settings start. Two characters, the ruby dialog over both, their reading.
  Window property = NewTextAt(700, 300, 2);
  ASSERT_NE(property, 0u);
  TypeText(property, "漫画");
  const PkShot typed = ShotWhen(3, "typed", blank, false, 5000);
  EXPECT_GT(typed.Differing(blank, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "the typed text does not show on the page (03-typed.png)";
  driver->Keys("shift+Left shift+Left");
  Shot(property, 90, "selected");
  ClickClient(property, kFixed, PageX(27), PageY(130));
  const Window ruby = WaitDialog(10000);
  ASSERT_NE(ruby, 0u) << "the ruby button opened no dialog";
  ClickDialogUnits(ruby, 400, 210, 160, 28);
  for (const char* kana : {"ま", "ん", "が"}) {
    driver->Xdotool(std::string("type --delay 100 -- '") + kana + "'");
    driver->Pause(200);
  }
  Shot(ruby, 4, "ruby");
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the ruby dialog did not close on OK";
  Shot(property, 5, "text-page-ruby");
  ClickOk(property);
  const PkShot vertical = ShotWhen(6, "vertical", blank, false, 5000);
  ASSERT_TRUE(SavedBecomes(page, 1)) << "OK made no text layer: " << texts.size() << " text layers saved";
  EXPECT_EQ(texts[0], (SavedText{"漫画", true, {"まんが"}}));

  // ---- A second text, set horizontally (the vertical box cleared).
  property = NewTextAt(200, 1000, 7);
  ASSERT_NE(property, 0u);
  ClickClient(property, kFixed, PageX(112), PageY(79));
  TypeText(property, "Hello");
  ClickOk(property);
  const PkShot both = ShotWhen(8, "both", vertical, false, 5000);
  ASSERT_TRUE(SavedBecomes(page, 2)) << "the second OK made no text layer: " << texts.size() << " saved";
  EXPECT_EQ(texts[1], (SavedText{"Hello", false, {}}));

  // ---- Undo takes the second text away, redo brings it back.
  PointAtMain();
  driver->Keys("ctrl+z");
  driver->WaitFor([&] { return SameInk(driver->Settled(main), shown, vertical, shown) == 1; }, 5000);
  EXPECT_TRUE(SameInk(Shot(9, "undone"), shown, vertical, shown)) << "Ctrl+Z did not take the second text away";
  driver->Keys("ctrl+y");
  driver->WaitFor([&] { return SameInk(driver->Settled(main), shown, both, shown) == 1; }, 5000);
  EXPECT_TRUE(SameInk(Shot(10, "redone"), shown, both, shown)) << "Ctrl+Y did not bring the second text back";

  // ---- Saved and opened again: the same texts, the same page.
  ASSERT_TRUE(SavedBecomes(page, 2));
  const std::vector<SavedText> saved = texts;
  KillProgram();
  KxRect again;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &again));
  const PkShot reopened = Shot(11, "reopened");
  EXPECT_TRUE(SameInk(reopened, again, both, shown)) << "the reopened page differs (08-both.png, 11-reopened.png)";
  ASSERT_TRUE(SavedBecomes(page, 2));
  EXPECT_EQ(texts, saved);
  KillProgram();
}

// A ring drawn on the page, selected and registered through the page's
// editing menu (register as balloon), is a balloon material; a new text put
// into a balloon of it on the property palette's balloon page is framed by
// the ring on the page. The balloon page opened again shows the frame's
// handles: a corner dragged makes the frame larger; undo and redo take the
// size back and forth; the saved page, opened again, holds and shows the same
// balloon, and so do its PNG export and its print.
TEST_F(TextRoad, ARegisteredRingFramesANewTextAndItsHandlesResizeTheBalloon) {
  BaseUnits();
  const std::string page = docs + "/page/balloon.qpg";
  // A ring 24 pixels wide around (100, 100)-(400, 300).
  ASSERT_TRUE(SavePage(page, kPageWidth, kPageHeight, nullptr, [](KxVOffscreen* image) {
    image->RectFill(KxRect(100, 100, 400, 300), 0, 0xFF000000u);
    image->RectFill(KxRect(124, 124, 376, 276), 0, 0xFFFFFFFFu);
  }));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  Shot(1, "ring");
  const auto materials = [&] {
    int n = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root + "/home", error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      n += it->path().filename() == "info.mfd" ? 1 : 0;
    return n;
  };
  const int before = materials();

  // ---- The material palette shown (the registration goes to it), the ring
  // selected (Ctrl+A) and registered: the dialog, the question, the notice.
  driver->WaitShown("UTILITY", "图层", 10000);
  if (!Palette("素材")) {
    PointAtMain();
    driver->Keys("F10");
    driver->WaitShown("UTILITY", "素材", 10000);
  }
  PointAtMain();
  driver->Keys("ctrl+a");
  driver->Pause(500);
  // The page's editing menu (a right click on the page), its last item.
  int px = 0, py = 0;
  PageToScreen(700, 900, &px, &py);
  driver->Xdotool("mousemove " + N(px) + " " + N(py) + " click 3");
  driver->Pause(500);
  Screen(90, "edit-menu");
  driver->Keys("f");
  const Window regist = WaitDialog(10000);
  ASSERT_NE(regist, 0u) << "Edit > register as balloon opened no dialog";
  Shot(regist, 2, "register-dialog");
  driver->Keys("Return");
  for (int answer = 0; answer < 2; ++answer) {
    const Window alert = driver->WaitShown("DIALOG", nullptr, 5000);
    if (!alert || alert == regist) break;
    Shot(alert, 3 + answer, answer ? "registered" : "question");
    driver->Keys("Return");
    driver->Pause(500);
  }
  ASSERT_TRUE(DialogsGone(5000)) << "a dialog stayed open after the registration";
  ASSERT_TRUE(driver->WaitFor([&] { return materials() == before + 1; }, 5000))
      << "no balloon material was registered";
  // The material palette hidden again, nothing selected.
  if (Palette("素材")) {
    PointAtMain();
    driver->Keys("F10");
  }
  PointAtMain();
  driver->Keys("ctrl+d");
  const PkShot ring = Shot(5, "deselected");

  // ---- A new vertical text below the ring.
  int tx = 0, ty = 0;
  ASSERT_TRUE(ToolButtonPoint(3, 2, &tx, &ty));
  driver->Xdotool("mousemove " + N(tx) + " " + N(ty) + " click 1");
  driver->Pause(500);
  Window property = NewTextAt(500, 900, 6);
  ASSERT_NE(property, 0u);
  TypeText(property, "漫画");
  ClickOk(property);
  const PkShot text = ShotWhen(7, "text", ring, false, 5000);
  ASSERT_TRUE(SavedBecomes(page, 1)) << "OK made no text layer";

  // ---- The text's balloon page: the ring, the first material, frames the
  // text on the page; the palette's OK makes the balloon.
  property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
  ASSERT_NE(property, 0u);
  property = BalloonTab(property, 8);
  ASSERT_NE(property, 0u);
  const PkShot preview = Shot(9, "balloon-preview");
  ASSERT_GT(preview.Differing(text, shown.left, shown.top, shown.right, shown.bottom), 200)
      << "the balloon page shows no frame on the page (09-balloon-preview.png)";
  BalloonOk(property);
  driver->Pause(800);
  const PkShot framed = Shot(10, "balloon");
  std::vector<SavedBalloon> balloons;
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return (balloons = SavedBalloons(page)).size() == 1; }, 15000))
      << "the balloon page's OK made no balloon (10-balloon.png)";
  EXPECT_EQ(balloons[0].text, "漫画");
  const KxRect made = balloons[0].frame;
  EXPECT_GT(made.Width(), 200) << "the balloon is not framed by the ring";
  const KxRect onScreen = Changed(framed, text);
  ASSERT_FALSE(onScreen.IsRectEmpty()) << "the balloon shows nothing on the page (10-balloon.png)";

  // ---- The balloon page again: the frame's lower right handle dragged out.
  property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
  ASSERT_NE(property, 0u);
  property = BalloonTab(property, 11);
  ASSERT_NE(property, 0u);
  const PkShot editing = Shot(12, "handles");
  // The handles are drawn cyan: the lower right one ends their box.
  const KxRect cyan = CyanBox(editing);
  ASSERT_LT(cyan.left, cyan.right) << "the balloon page shows no handles (12-handles.png)";
  EXPECT_LE(std::abs(cyan.CenterPoint().x - onScreen.CenterPoint().x), 6)
      << "the handles are not round the balloon (10-balloon.png, 12-handles.png)";
  const PkBox m = Box(main);
  Drag(m.left + cyan.right - 4, m.top + cyan.bottom - 4, m.left + cyan.right + 56, m.top + cyan.bottom + 36, 10);
  driver->Pause(800);
  const KxRect dragged = CyanBox(Shot(13, "dragged"));
  ASSERT_GT(dragged.Width(), cyan.Width()) << "the handle did not follow the drag (13-dragged.png)";
  BalloonOk(property);
  driver->Pause(800);
  const PkShot resized = Shot(14, "resized");
  // The frame lies where the handles left it (its selection outline round it).
  const KxRect inked = Changed(resized, text);
  EXPECT_NEAR(inked.left, dragged.left, 6) << "the resized frame left its place (13-dragged.png, 14-resized.png)";
  EXPECT_NEAR(inked.top, dragged.top, 6) << "the resized frame left its place (13-dragged.png, 14-resized.png)";
  EXPECT_NEAR(inked.right, dragged.right, 6) << "the resized frame left its place (13-dragged.png, 14-resized.png)";
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        balloons = SavedBalloons(page);
        return balloons.size() == 1 && balloons[0].frame.Width() > made.Width();
      },
      15000))
      << "the dragged handle did not make the balloon wider (13-dragged.png, 14-resized.png)";
  const KxRect larger = balloons[0].frame;
  EXPECT_GT(larger.Height(), made.Height());
  EXPECT_EQ(balloons[0].text, "漫画");

  // ---- Undo: the balloon as it was made; redo: resized again.
  PointAtMain();
  driver->Keys("ctrl+z");
  driver->WaitFor([&] { return SameInk(driver->Settled(main), shown, framed, shown) == 1; }, 5000);
  EXPECT_TRUE(SameInk(Shot(15, "undone"), shown, framed, shown)) << "Ctrl+Z did not bring the balloon's size back";
  driver->Keys("ctrl+y");
  driver->WaitFor([&] { return SameInk(driver->Settled(main), shown, resized, shown) == 1; }, 5000);
  EXPECT_TRUE(SameInk(Shot(16, "redone"), shown, resized, shown)) << "Ctrl+Y did not resize the balloon again";

  // ---- Saved and opened again: the same balloon, the same page.
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        balloons = SavedBalloons(page);
        return balloons.size() == 1 && balloons[0].frame == larger;
      },
      15000))
      << "the saved page does not hold the resized balloon";
  KillProgram();
  const std::string pdf = root + "/balloon.pdf";
  setenv("PK_PRINT_FILE", pdf.c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("PK_PRINT_FILE"); }
  } unset;
  KxRect again;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &again));
  EXPECT_TRUE(SameInk(Shot(17, "reopened"), again, resized, shown))
      << "the reopened page differs (14-resized.png, 17-reopened.png)";

  // ---- Exported as PNG and printed to PDF: the ink reaches from the ring's
  // top left corner to the balloon's bottom right one (page pixels at 600
  // dpi; the PDF drawn by pdftoppm at 600 dpi).
  const int inkRight = std::max(400, int(larger.right)), inkBottom = std::max(300, int(larger.bottom));
  const std::string png = shots + "/18-export.png";
  std::filesystem::remove(png);
  ASSERT_NO_FATAL_FAILURE(ExportPng(18, png));
  const std::vector<int> exported = InkBox(png);
  ASSERT_EQ(exported.size(), 6u) << "the exported PNG cannot be read";
  EXPECT_EQ(exported[4], kPageWidth);
  EXPECT_EQ(exported[5], kPageHeight);
  EXPECT_NEAR(exported[0], 100, 2);
  EXPECT_NEAR(exported[1], 100, 2);
  EXPECT_NEAR(exported[2], inkRight, 3) << "the balloon is not in the exported picture (18-export.png)";
  EXPECT_NEAR(exported[3], inkBottom, 3) << "the balloon is not in the exported picture (18-export.png)";
  ASSERT_NO_FATAL_FAILURE(PrintPdf(19, pdf));
  KillProgram();
  ASSERT_EQ(pktest::RunTool("pdftoppm -r 600 -gray -singlefile '" + pdf + "' '" + shots + "/19-printed'"), 0);
  const std::vector<int> printed = InkBox(shots + "/19-printed.pgm");
  ASSERT_EQ(printed.size(), 6u) << "the printed page cannot be drawn";
  EXPECT_NEAR(printed[2] - printed[0], inkRight - 100, 3) << "the balloon is not on the printed page (19-printed.pgm)";
  EXPECT_NEAR(printed[3] - printed[1], inkBottom - 100, 3) << "the balloon is not on the printed page (19-printed.pgm)";
}

// An oval drawn with the ellipse tool on a ruler layer, picked with the
// object selection tool and registered through the page's editing menu, is a
// balloon material whose frame takes tails. A new text put into a balloon of
// it on the balloon page gets a tail ("追加尾巴"), whose point is dragged out
// of the oval on the page; OK makes the balloon with its tail. The balloon
// page again: a corner handle dragged makes the balloon larger, the tail
// carried along; undo and redo; the saved page, opened again, holds the same
// balloon and tail, and the PNG export and the print show the tail's ink
// outside the oval where the tail points.
TEST_F(TextRoad, AnOvalRulerBalloonTakesATailDraggedOutOfItsFrame) {
  BaseUnits();
  const std::string page = docs + "/page/tail.qpg";
  ASSERT_TRUE(SavePage(page, kPageWidth, kPageHeight));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot blank = Shot(1, "page");
  const auto materials = [&] {
    int n = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root + "/home", error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      n += it->path().filename() == "info.mfd" ? 1 : 0;
    return n;
  };
  const int before = materials();
  const std::string w = W();
  const PkBox m = Box(main);

  // ---- Layer > New Layer (Ctrl+Shift+N), the ruler kind (seven below the
  // first of the kind list).
  PointAtMain();
  driver->Keys("ctrl+shift+n");
  const Window layerDialog = WaitDialog(5000);
  ASSERT_NE(layerDialog, 0u) << "the new layer dialog did not open";
  PointAtCaption(layerDialog);
  driver->Keys("alt+t Down Down Down Down Down Down Down");
  Shot(layerDialog, 2, "new-ruler-layer");
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(5000)) << "the new layer dialog did not close";

  // ---- The ellipse tool (U until the option palette names it): an oval
  // dragged from (150, 150) to (450, 350), a click where it ended keeps it
  // unturned.
  int ox0 = 0, oy0 = 0, ox1 = 0, oy1 = 0;
  PageToScreen(150, 150, &ox0, &oy0);
  PageToScreen(450, 350, &ox1, &oy1);
  auto optionPalette = [&]() -> Window {
    for (Window p : driver->Shown("UTILITY"))
      if (driver->Title(p).find("工具选项") != std::string::npos) return p;
    return 0;
  };
  bool chosen = false;
  for (int i = 0; i < 8 && !chosen; ++i) {
    driver->Xdotool("mousemove " + N((ox0 + ox1) / 2) + " " + N((oy0 + oy1) / 2));
    driver->Keys("u");
    driver->Pause(300);
    const Window p = optionPalette();
    chosen = p && driver->Title(p).find("椭圆") != std::string::npos;
  }
  ASSERT_TRUE(chosen) << "U did not reach the ellipse tool";
  Drag(ox0, oy0, ox1, oy1, 10);
  driver->Xdotool("mousemove " + N(ox1) + " " + N(oy1) + " click 1");
  driver->Pause(500);
  const PkShot oval = Shot(3, "oval-ruler");
  ASSERT_GT(oval.Differing(blank, shown.left, shown.top, shown.right, shown.bottom), 100)
      << "the ellipse tool drew no ruler (03-oval-ruler.png)";

  // ---- The object selection tool (O): a rubber band round the oval.
  driver->Xdotool("mousemove " + N((ox0 + ox1) / 2) + " " + N((oy0 + oy1) / 2));
  driver->Keys("o");
  Drag(ox0 - 30, oy0 - 30, ox1 + 30, oy1 + 30, 8);
  Shot(4, "oval-picked");

  // ---- Registered: the page's editing menu (right click), its last item;
  // the dialog, the question, the notice (the material palette shown).
  if (!Palette("素材")) {
    PointAtMain();
    driver->Keys("F10");
    driver->WaitShown("UTILITY", "素材", 10000);
  }
  int px = 0, py = 0;
  PageToScreen(700, 900, &px, &py);
  driver->Xdotool("mousemove " + N(px) + " " + N(py) + " click 3");
  driver->Pause(500);
  driver->Keys("f");
  const Window regist = WaitDialog(10000);
  ASSERT_NE(regist, 0u) << "Edit > register as balloon opened no dialog";
  Shot(regist, 5, "register-dialog");
  driver->Keys("Return");
  for (int answer = 0; answer < 2; ++answer) {
    const Window alert = driver->WaitShown("DIALOG", nullptr, 5000);
    if (!alert || alert == regist) break;
    Shot(alert, 6 + answer, answer ? "registered" : "question");
    driver->Keys("Return");
    driver->Pause(500);
  }
  ASSERT_TRUE(DialogsGone(5000)) << "a dialog stayed open after the registration";
  ASSERT_TRUE(driver->WaitFor([&] { return materials() == before + 1; }, 5000))
      << "no balloon material was registered";
  if (Palette("素材")) {
    PointAtMain();
    driver->Keys("F10");
  }
  // The oval ruler cut away (Ruler > Cut Ruler): only the balloon frames.
  driver->AltToMenuBar(main);
  driver->Keys("r");
  driver->WaitShown("POPUP_MENU", nullptr, 3000);
  driver->Pause(300);
  driver->Keys("t");
  driver->Pause(500);
  const PkShot cut = Shot(8, "ruler-cut");

  // ---- A new vertical text.
  int tx = 0, ty = 0;
  ASSERT_TRUE(ToolButtonPoint(3, 2, &tx, &ty));
  driver->Xdotool("mousemove " + N(tx) + " " + N(ty) + " click 1");
  driver->Pause(500);
  Window property = NewTextAt(500, 800, 9);
  ASSERT_NE(property, 0u);
  TypeText(property, "漫画");
  ClickOk(property);
  const PkShot text = ShotWhen(10, "text", cut, false, 5000);
  ASSERT_TRUE(SavedBecomes(page, 1)) << "OK made no text layer";

  // ---- The balloon page: the oval frames the text; "追加尾巴" adds a tail
  // at the frame's centre; its point dragged down and left out of the frame.
  property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
  ASSERT_NE(property, 0u);
  property = BalloonTab(property, 11);
  ASSERT_NE(property, 0u);
  const PkShot preview = Shot(12, "balloon-preview");
  ASSERT_GT(preview.Differing(text, shown.left, shown.top, shown.right, shown.bottom), 200)
      << "the balloon page shows no frame on the page (12-balloon-preview.png)";
  const KxRect frameBox = CyanBox(preview);
  ASSERT_LT(frameBox.left, frameBox.right) << "the balloon page shows no frame handles (12-balloon-preview.png)";
  ClickClient(property, kFixed, PageX(37), PageY(49));
  driver->Pause(500);
  const PkShot tailed = Shot(13, "tail-added");
  const KxPoint centre = frameBox.CenterPoint();
  const KxPoint tip(frameBox.left - 30, frameBox.bottom + 25);
  Drag(m.left + centre.x, m.top + centre.y, m.left + tip.x, m.top + tip.y, 10);
  driver->Pause(500);
  const PkShot tailDragged = Shot(14, "tail-dragged");
  ASSERT_LT(CyanBox(tailDragged).left, frameBox.left - 20)
      << "the tail's point did not follow the drag (13-tail-added.png, 14-tail-dragged.png)";
  BalloonOk(property);
  driver->Pause(800);
  const PkShot framed = Shot(15, "balloon");
  std::vector<SavedBalloon> balloons;
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return (balloons = SavedBalloons(page)).size() == 1; }, 15000))
      << "the balloon page's OK made no balloon (15-balloon.png)";
  EXPECT_EQ(balloons[0].text, "漫画");
  ASSERT_EQ(balloons[0].tails, 1) << "the balloon has no tail (15-balloon.png)";
  const KxRect made = balloons[0].corners;
  // The tail's ink: dark pixels of the picture left of and below the frame's
  // box as first shown, where the oval has none.
  const auto tailInk = [&](const PkShot& shot) {
    int n = 0;
    for (int y = frameBox.bottom + 3; y < frameBox.bottom + 40; ++y)
      for (int x = frameBox.left - 40; x < frameBox.left - 3; ++x) n += (shot.At(x, y) & 0xFF) < 100;
    return n;
  };
  EXPECT_EQ(tailInk(text), 0);
  EXPECT_GT(tailInk(framed), 20) << "the tail shows no ink outside the frame (15-balloon.png)";

  // ---- The balloon page again: the lower right handle dragged out.
  property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
  ASSERT_NE(property, 0u);
  property = BalloonTab(property, 16);
  ASSERT_NE(property, 0u);
  const PkShot editing = Shot(17, "handles");
  const KxRect cyan = CyanBox(editing);
  ASSERT_LT(cyan.left, cyan.right) << "the balloon page shows no handles (17-handles.png)";
  // The handles' box reaches from the tail's point to the frame's lower right corner.
  Drag(m.left + cyan.right - 4, m.top + frameBox.bottom - 4, m.left + cyan.right + 26, m.top + frameBox.bottom + 16,
       10);
  driver->Pause(800);
  Shot(18, "dragged");
  BalloonOk(property);
  driver->Pause(800);
  const PkShot resized = Shot(19, "resized");
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        balloons = SavedBalloons(page);
        return balloons.size() == 1 && balloons[0].corners.Width() > made.Width();
      },
      15000))
      << "the dragged handle did not make the balloon wider (18-dragged.png, 19-resized.png)";
  EXPECT_GT(balloons[0].corners.Height(), made.Height());
  EXPECT_EQ(balloons[0].tails, 1) << "the resize lost the tail";
  const SavedBalloon larger = balloons[0];
  EXPECT_GT(tailInk(resized), 20) << "the resized balloon shows no tail (19-resized.png)";

  // ---- Undo: the balloon as it was made; redo: resized again.
  PointAtMain();
  driver->Keys("ctrl+z");
  driver->WaitFor([&] { return SameInk(driver->Settled(main), shown, framed, shown) == 1; }, 5000);
  EXPECT_TRUE(SameInk(Shot(20, "undone"), shown, framed, shown)) << "Ctrl+Z did not bring the balloon's size back";
  driver->Keys("ctrl+y");
  driver->WaitFor([&] { return SameInk(driver->Settled(main), shown, resized, shown) == 1; }, 5000);
  EXPECT_TRUE(SameInk(Shot(21, "redone"), shown, resized, shown)) << "Ctrl+Y did not resize the balloon again";

  // ---- Saved and opened again: the same balloon and tail, the same page.
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        balloons = SavedBalloons(page);
        return balloons.size() == 1 && balloons[0].corners == larger.corners;
      },
      15000))
      << "the saved page does not hold the resized balloon";
  EXPECT_EQ(balloons[0].tailPoints, larger.tailPoints);
  KillProgram();
  const std::string pdf = root + "/tail.pdf";
  setenv("PK_PRINT_FILE", pdf.c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("PK_PRINT_FILE"); }
  } unset;
  KxRect again;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &again));
  EXPECT_TRUE(SameInk(Shot(22, "reopened"), again, resized, shown))
      << "the reopened page differs (19-resized.png, 22-reopened.png)";
  {
    const std::vector<SavedBalloon> reopened = SavedBalloons(page);
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].tailPoints, larger.tailPoints) << "the tail changed on reopening";
  }

  // ---- Exported as PNG and printed to PDF: ink left of and below the
  // frame's box, reaching the tail's point (page pixels at 600 dpi; the
  // tail's points are millimetres from the frame's corner).
  ASSERT_EQ(larger.tailPoints.size(), 6u);
  const KxPoint tipOnPage(larger.corners.left + int(larger.tailPoints[4] * 600 / 25.4),
                          larger.corners.top + int(larger.tailPoints[5] * 600 / 25.4));
  EXPECT_LT(tipOnPage.x, larger.corners.left) << "the tail's point is not left of the frame";
  EXPECT_GT(tipOnPage.y, larger.corners.bottom) << "the tail's point is not below the frame";
  const std::string png = shots + "/23-export.png";
  std::filesystem::remove(png);
  ASSERT_NO_FATAL_FAILURE(ExportPng(23, png));
  const std::vector<int> exported = InkBox(png);
  ASSERT_EQ(exported.size(), 6u) << "the exported PNG cannot be read";
  EXPECT_LT(exported[0], larger.corners.left - 20) << "no tail left of the frame in the export (23-export.png)";
  EXPECT_GT(exported[3], larger.corners.bottom + 20) << "no tail below the frame in the export (23-export.png)";
  EXPECT_NEAR(exported[0], tipOnPage.x, 30) << "the tail's ink does not reach its point (23-export.png)";
  EXPECT_NEAR(exported[3], tipOnPage.y, 30) << "the tail's ink does not reach its point (23-export.png)";
  EXPECT_NEAR(exported[2], larger.corners.right, 6) << "the frame is not in the export (23-export.png)";
  EXPECT_NEAR(exported[1], larger.corners.top, 6) << "the frame is not in the export (23-export.png)";
  ASSERT_NO_FATAL_FAILURE(PrintPdf(24, pdf));
  KillProgram();
  ASSERT_EQ(pktest::RunTool("pdftoppm -r 600 -gray -singlefile '" + pdf + "' '" + shots + "/24-printed'"), 0);
  const std::vector<int> printed = InkBox(shots + "/24-printed.pgm");
  ASSERT_EQ(printed.size(), 6u) << "the printed page cannot be drawn";
  EXPECT_NEAR(printed[2] - printed[0], exported[2] - exported[0], 3) << "the print differs (24-printed.pgm)";
  EXPECT_NEAR(printed[3] - printed[1], exported[3] - exported[1], 3) << "the print differs (24-printed.pgm)";
}

}  // namespace
