// The text and balloon steps that several roads walk in the running program:
// the text tool's new text on the property palette's text page, typed into
// its input edit, a reading given to some of its characters through the ruby
// dialog, the palette's OK; the balloon page of a text, a tail added and its
// point dragged on the page; an oval drawn with the ellipse tool on a ruler
// layer and registered as a balloon material; and what the saved page holds
// of texts and balloons. A road says where its page points lie on the screen
// (PageToScreen).
#pragma once

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "FilterRoadSteps.h"
#include "KxRect.h"
#include "PKPageDocument.h"
#include "PKText.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "PKTextRubi.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

class PkTextRoadTest : public PkFilterRoadTest {
protected:
  static constexpr char kPropertyTitle[] = "图层属性";

  // The screen point of a point of the road's page.
  virtual void PageToScreen(int x, int y, int* sx, int* sy) = 0;

  // The kind page lies at (2, 0) of the palette's panel, in the tab
  // control's display area below one row of tabs.
  int PageX(int x) const { return 2 + 2 + X(x); }
  int PageY(int y) const { return (by + 6) + 2 + Y(y); }
  // The palette's OK below a page whose controls reach (right, bottom).
  POINT OkButton(int right, int bottom) const {
    const int w = X(right) + 2, h = Y(bottom) + 2;
    return POINT{2 + w + 6 - 2 * X(50) - 10 + X(25), h + 48 + Y(7)};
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
    PKTOOL::PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath file(path.c_str());
    try {
      if (doc.OnOpenDocument(file) != 1) return {SavedText{"(unreadable)"}};
    } catch (...) {
      return {SavedText{"(unreadable)"}};
    }
    const PKTOOL::PKLayerArray& layers = doc.GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i)
      if (auto* layer = dynamic_cast<PKTOOL::PKTextLayer*>(layers.GetLayer(i))) {
        const PKTOOL::PKText& block = layer->GetTextBlock();
        SavedText t{pkAnsiToUtf8(layer->GetText().GetStr()), block.IsVertical() != 0, {}};
        for (int r = 0; r < block.GetRubyCount(); ++r) t.rubies.push_back(pkAnsiToUtf8(block.GetRuby(r)->GetText().GetStr()));
        out.push_back(t);
      }
    return out;
  }
  // Ctrl+S, then the saved page read until it holds `count` text layers.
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
  std::vector<SavedText> texts;

  // The saved page's balloons: each one's text (its last text layer's, with
  // its direction and rubies) and frame rectangle.
  struct SavedBalloon {
    std::string text;
    bool vertical = false;
    std::vector<std::string> rubies;
    KxRect frame;
    int tails = 0;
    // The frame's corners (page pixels at 600 dpi) and the tails' points
    // (millimetres), as stored.
    KxRect corners;
    std::vector<double> tailPoints;
  };
  static std::vector<SavedBalloon> SavedBalloons(const std::string& path) {
    std::vector<SavedBalloon> out;
    PKTOOL::PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath file(path.c_str());
    try {
      if (doc.OnOpenDocument(file) != 1) return out;
    } catch (...) {
      return out;
    }
    const PKTOOL::PKLayerArray& layers = doc.GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i)
      if (auto* balloon = dynamic_cast<PKTOOL::PKTextGroupLayer*>(layers.GetLayer(i))) {
        SavedBalloon b;
        if (PKTOOL::PKTextLayer* text = balloon->FindLastTextLayer()) {
          const PKTOOL::PKText& block = text->GetTextBlock();
          b.text = pkAnsiToUtf8(text->GetText().GetStr());
          b.vertical = block.IsVertical() != 0;
          for (int r = 0; r < block.GetRubyCount(); ++r)
            b.rubies.push_back(pkAnsiToUtf8(block.GetRuby(r)->GetText().GetStr()));
        }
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

  // The text tool (third of the tool palette's run after its third separator).
  void PickTextTool() {
    int tx = 0, ty = 0;
    ASSERT_TRUE(ToolButtonPoint(3, 2, &tx, &ty)) << "no text tool on the tool palette";
    driver->Xdotool("mousemove " + N(tx) + " " + N(ty) + " click 1");
    driver->WaitIdle();
  }
  // A click of the text tool on the page point: the property palette on the
  // new text's page, placed with the others. Both must come: they are waited
  // for the usual time (a sanitized program on two busy cores can be slow).
  Window NewTextAt(int x, int y, int step) {
    Window property = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
    if (!property) return 0;
    const int before = Box(property).Height();
    int sx = 0, sy = 0;
    PageToScreen(x, y, &sx, &sy);
    driver->Xdotool("mousemove " + N(sx) + " " + N(sy) + " click 1");
    if (!driver->WaitFor([&] { return Box(property).Height() > std::max(before, 300); }, pktest::kWaitMs)) {
      ADD_FAILURE() << "the click brought no text page (palette " << Box(property).Height() << " high)";
      return 0;
    }
    textPaletteHeight = Box(property).Height();
    PlaceWindows();
    property = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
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
      driver->WaitIdle();
      i += n;
    }
    driver->WaitIdle();
  }
  // The text page's vertical box cleared: the text is set horizontally.
  void SetHorizontal(Window property) { ClickClient(property, kFixed, PageX(112), PageY(79)); }
  void ClickOk(Window property) {
    const POINT ok = OkButton(196, 258);
    ClickClient(property, kFixed, ok.x, ok.y);
    driver->WaitIdle();
  }
  // The last two characters of the text page's input selected, the ruby
  // button's dialog, the reading typed into its first row and OK: the
  // dialog's picture (step) and the text page's after (step + 1).
  void RubyOverTheLastTwo(Window property, const std::string& reading, int step) {
    driver->Keys("shift+Left shift+Left");
    ClickClient(property, kFixed, PageX(27), PageY(130));
    const Window ruby = WaitDialog(pktest::kWaitMs);
    ASSERT_NE(ruby, 0u) << "the ruby button opened no dialog";
    // The first row's reading edit: (111, 22) 100 x 13 of the 400 x 210 template.
    ASSERT_TRUE(TypeIntoDialogEdit(ruby, 400, 210, KxRect(111, 22, 211, 35), reading))
        << "the reading does not show in the ruby dialog (" << N(step) << "-ruby.png)";
    Shot(ruby, step, "ruby");
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(pktest::kWaitMs)) << "the ruby dialog did not close on OK";
    Shot(property, step + 1, "text-page-ruby");
  }
  // Characters typed into a dialog's edit (its rectangle in units of the
  // dialog's template) one at a time, each waited for in the edit's picture:
  // one that does not show (typed before the edit had the focus, or before
  // the keyboard's new mapping for it) is typed again. False when one never
  // shows.
  bool TypeIntoDialogEdit(Window dialog, int templateWidth, int templateHeight, const KxRect& edit,
                          const std::string& text) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    DialogPoint(dialog, templateWidth, templateHeight, edit.left, edit.top, &x0, &y0);
    DialogPoint(dialog, templateWidth, templateHeight, edit.right, edit.bottom, &x1, &y1);
    const auto ink = [&] { return driver->Settled(dialog).Dark(x0 + 2, y0 + 2, x1 - 2, y1 - 2); };
    const auto focus = [&] {
      // The right end of the edit, past its text: the caret goes to its end.
      driver->Xdotool("mousemove --window " + N((long)dialog) + " " + N(x1 - 4) + " " + N((y0 + y1) / 2) + " click 1");
      driver->WaitIdle();
    };
    focus();
    for (size_t i = 0; i < text.size();) {
      size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      const int before = ink();
      bool shown = false;
      for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        if (attempt) focus();
        driver->Xdotool("type --delay 100 -- '" + text.substr(i, n) + "'");
        shown = driver->WaitFor([&] { return ink() > before; }, 3000);
      }
      if (!shown) return false;
      i += n;
    }
    return true;
  }
  int textPaletteHeight = 0;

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
    driver->WaitIdle();
    for (int x = 100; x <= 200 && !isBalloonPage(); x += 14) {
      ClickClient(property, kFixed, 2 + x, (by + 6) / 2);
      driver->WaitFor(isBalloonPage, 3000);
    }
    const bool found = isBalloonPage();
    PlaceWindows();
    property = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
    if (property) Shot(property, step, "balloon-page");
    if (!found) {
      ADD_FAILURE() << "no tab of the property palette shows the balloon page (palette " << Box(property).Height()
                    << " high)";
      return 0;
    }
    return property;
  }
  // A copy of the built program whose Settings folder holds everything but
  // the factory materials: its balloon page lists only the balloons a road
  // registers itself (the factory balloons would come first).
  std::string ProgramWithoutFactoryMaterials() { return ProgramCopy("bare-program", "Material"); }
  // The palette's OK below its page (the balloon page, the tone designer),
  // left of its Cancel.
  void PaletteOk(Window property) {
    const PkBox b = Box(property);
    driver->Xdotool("mousemove " + N(b.right - 118) + " " + N(b.bottom - 19) + " click 1");
    driver->WaitIdle();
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

  // A new vertical text made with the text tool at the page point (a reading
  // over its last two characters when one is given) and kept with OK: the
  // saved page then holds `count` text layers. Then the text's balloon page,
  // whose frame (the first balloon material) shows round it on the page. The
  // page's pictures with the text (step + 1) and with the balloon's preview
  // (step + 3); the property palette on the balloon page.
  void TextOnItsBalloonPage(int x, int y, int step, const std::string& text, const std::string& reading,
                            const PkShot& before, const std::string& page, size_t count, PkShot* typed,
                            PkShot* preview, Window* property) {
    ASSERT_NO_FATAL_FAILURE(PickTextTool());
    Window palette = NewTextAt(x, y, step);
    ASSERT_NE(palette, 0u);
    TypeText(palette, text);
    if (!reading.empty()) { ASSERT_NO_FATAL_FAILURE(RubyOverTheLastTwo(palette, reading, step)); }
    ClickOk(palette);
    *typed = ShotWhen(step + 1, "text", before, false, 5000);
    ASSERT_TRUE(SavedBecomes(page, count)) << "OK made no text layer: " << texts.size() << " saved";
    palette = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
    ASSERT_NE(palette, 0u);
    palette = BalloonTab(palette, step + 2);
    ASSERT_NE(palette, 0u);
    *preview = Shot(step + 3, "balloon-preview");
    ASSERT_GT(preview->Differing(*typed, shown.left, shown.top, shown.right, shown.bottom), 200)
        << "the balloon page shows no frame on the page (" << N(step + 3) << "-balloon-preview.png)";
    *property = palette;
  }
  // On the balloon page: "追加尾巴" adds a tail at the frame's centre, whose
  // point is dragged down and left out of the frame on the page (pictures
  // step and step + 1). The frame's box on the page as the preview showed it.
  void TailDraggedOutOfTheFrame(Window property, const PkShot& preview, int step, KxRect* frameBox) {
    *frameBox = CyanBox(preview);
    ASSERT_LT(frameBox->left, frameBox->right)
        << "the balloon page shows no frame handles (" << N(step - 1) << "-balloon-preview.png)";
    ClickClient(property, kFixed, PageX(37), PageY(49));
    driver->WaitIdle();
    Shot(step, "tail-added");
    const PkBox m = Box(main);
    const KxPoint centre = frameBox->CenterPoint();
    const KxPoint tip(frameBox->left - 30, frameBox->bottom + 25);
    Drag(m.left + centre.x, m.top + centre.y, m.left + tip.x, m.top + tip.y, 10);
    driver->WaitIdle();
    const PkShot dragged = Shot(step + 1, "tail-dragged");
    ASSERT_LT(CyanBox(dragged).left, frameBox->left - 20)
        << "the tail's point did not follow the drag (" << N(step) << "-tail-added.png, " << N(step + 1)
        << "-tail-dragged.png)";
  }

  // The balloon materials registered in the test's home.
  int BalloonMaterials() {
    int n = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root + "/home", error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      n += it->path().filename() == "info.mfd" ? 1 : 0;
    return n;
  }
  // What is selected registered as a balloon material through the page's
  // editing menu (a right click at the page point `menuAt`, its last item):
  // the dialog (picture `step`), the question and the notice (step + 1, + 2),
  // with the material palette shown while the registration goes to it.
  void SelectionRegisteredAsBalloon(const KxPoint& menuAt, int step) {
    const int before = BalloonMaterials();
    if (!Palette("素材")) {
      PointAtMain();
      driver->Keys("F10");
      driver->WaitShown("UTILITY", "素材", 10000);
    }
    int px = 0, py = 0;
    PageToScreen(menuAt.x, menuAt.y, &px, &py);
    driver->Xdotool("mousemove " + N(px) + " " + N(py) + " click 3");
    driver->WaitIdle();
    driver->Keys("f");
    const Window regist = WaitDialog(10000);
    ASSERT_NE(regist, 0u) << "Edit > register as balloon opened no dialog";
    Shot(regist, step, "register-dialog");
    driver->Keys("Return");
    for (int answer = 0; answer < 2; ++answer) {
      const Window alert = driver->WaitShown("DIALOG", nullptr, 5000);
      if (!alert || alert == regist) break;
      Shot(alert, step + 1 + answer, answer ? "registered" : "question");
      driver->Keys("Return");
      driver->WaitIdle();
    }
    ASSERT_TRUE(DialogsGone(5000)) << "a dialog stayed open after the registration";
    ASSERT_TRUE(driver->WaitFor([&] { return BalloonMaterials() == before + 1; }, 5000))
        << "no balloon material was registered";
    if (Palette("素材")) {
      PointAtMain();
      driver->Keys("F10");
    }
  }
  // An oval drawn with the ellipse tool from page point `from` to `to` on a
  // new ruler layer, picked with the object selection tool and registered
  // through the page's editing menu (opened at the page point `menuAt`) as a
  // balloon material whose frame takes tails; the oval ruler cut away after.
  // Pictures from step to step + 6; the last, of the page, in *cut.
  void OvalRegisteredAsBalloon(const KxPoint& from, const KxPoint& to, const KxPoint& menuAt, int step,
                               const PkShot& blank, PkShot* cut) {
    // Layer > New Layer (Ctrl+Shift+N), the ruler kind (seven below the
    // first of the kind list).
    PointAtMain();
    driver->Keys("ctrl+shift+n");
    const Window layerDialog = WaitDialog(5000);
    ASSERT_NE(layerDialog, 0u) << "the new layer dialog did not open";
    PointAtCaption(layerDialog);
    driver->Keys("alt+t Down Down Down Down Down Down Down");
    Shot(layerDialog, step, "new-ruler-layer");
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(5000)) << "the new layer dialog did not close";

    // The ellipse tool (U until the option palette names it): the oval
    // dragged, a click where it ended keeps it unturned.
    int ox0 = 0, oy0 = 0, ox1 = 0, oy1 = 0;
    PageToScreen(from.x, from.y, &ox0, &oy0);
    PageToScreen(to.x, to.y, &ox1, &oy1);
    auto optionPalette = [&]() -> Window {
      for (Window p : driver->Shown("UTILITY"))
        if (driver->Title(p).find("工具选项") != std::string::npos) return p;
      return 0;
    };
    bool chosen = false;
    for (int i = 0; i < 8 && !chosen; ++i) {
      driver->Xdotool("mousemove " + N((ox0 + ox1) / 2) + " " + N((oy0 + oy1) / 2));
      driver->Keys("u");
      driver->WaitIdle();
      const Window p = optionPalette();
      chosen = p && driver->Title(p).find("椭圆") != std::string::npos;
    }
    ASSERT_TRUE(chosen) << "U did not reach the ellipse tool";
    Drag(ox0, oy0, ox1, oy1, 10);
    driver->Xdotool("mousemove " + N(ox1) + " " + N(oy1) + " click 1");
    driver->WaitIdle();
    const PkShot oval = Shot(step + 1, "oval-ruler");
    ASSERT_GT(oval.Differing(blank, shown.left, shown.top, shown.right, shown.bottom), 100)
        << "the ellipse tool drew no ruler (" << N(step + 1) << "-oval-ruler.png)";

    // The object selection tool (O): a rubber band round the oval.
    driver->Xdotool("mousemove " + N((ox0 + ox1) / 2) + " " + N((oy0 + oy1) / 2));
    driver->Keys("o");
    Drag(ox0 - 30, oy0 - 30, ox1 + 30, oy1 + 30, 8);
    Shot(step + 2, "oval-picked");

    ASSERT_NO_FATAL_FAILURE(SelectionRegisteredAsBalloon(menuAt, step + 3));
    // The oval ruler cut away (Ruler > Cut Ruler): only the balloon frames.
    driver->AltToMenuBar(main);
    driver->Keys("r");
    driver->WaitShown("POPUP_MENU", nullptr, 3000);
    driver->WaitIdle();
    driver->Keys("t");
    driver->WaitIdle();
    *cut = Shot(step + 6, "ruler-cut");
  }
};
