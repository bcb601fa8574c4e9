// A whole comic through the running program, from a fresh home, as an artist
// makes one: a story of two B4 pages at 600 dpi; on page 1 panels cut with
// the ruler-cut tool on a frame-line layer, pen strokes with pressure, a
// sketch layer hidden, a 55-line 30 % tone dropped on a selection and a
// vertical dialogue in a balloon; on page 2 a perspective ruler on a ruler
// layer that the pen follows, concentration lines in a selection, a Gaussian
// blur, a 3D layer rendered into lines and tones and a balloon material of the
// factory folder dragged from the material palette. The program is ended,
// started again and the story opened from the recent files; every page is
// exported as PNG and as a layered Photoshop file from the story window, and
// the story is printed on the "PDF file" printer. What it wrote is judged by
// outside readers: pngcheck and PIL for the PNG files, psd-tools and PIL for
// the Photoshop files (the merged image is the PNG of the same page, within a
// grey level; the layers carry the page's names, folders and hidden layers),
// pdfinfo and pdftoppm for the PDF (a sheet of the story's paper for every
// page).
//
// The steps share one home and one story in this process, in order: a step
// whose predecessor has not run here yet walks it first, so that each runs
// alone, shuffled or in a shard of its own. Every step leaves pictures in
// build/e2e/<test>/NN-name.png.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxRect.h"
#include "ManuscriptDeliverySteps.h"
#include "ManuscriptRoadSteps.h"
#include "PKEffectFilters.h"
#include "PKFrameLineLayer.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishV3.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKTextGroupLayer.h"
#include "PKToneEngine.h"
#include "PKToneLayer.h"
#include "PaletteRoadSteps.h"
#include "PkPdfTools.h"
#include "PkScratchFolder.h"
#include "ThreeDPageRoadSteps.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

// B4 (257 x 364 mm) at 600 dpi, and in points (1/72 inch).
constexpr int kB4Width = 6071, kB4Height = 8598;
constexpr double kB4WidthPt = 257 / 25.4 * 72, kB4HeightPt = 364 / 25.4 * 72;

// A layer of a saved page as read back in this process.
struct HeldLayer {
  std::string name;  // UTF-8
  int kind = 0, depth = 0;
  bool visible = true, holdsMembers = false;
  std::string parent;  // the group or folder it is a member of (UTF-8), empty at the top
  int inked = 0;       // dark pixels of a raster drawing layer of up to 8 bits, every second row
  KxRect content;      // where it draws on the page
};

// What the saved page holds: its layers bottom first (a group's members after
// it), its frames, tones, balloons and perspective rulers.
struct HeldPage {
  bool readable = false;
  std::string error;
  std::vector<HeldLayer> layers;
  int frames = 0, vanishRulers = 0, balloons = 0, groups3d = 0;
  std::vector<PKToneValues> tones;

  static void Read(const PKLayerArray& array, const std::string& parent, HeldPage& held) {
    for (int i = array.First(); i < array.GetCount(); ++i) {
      PKLayer* l = array.GetLayer(i);
      HeldLayer seen;
      seen.name = pkAnsiToUtf8(l->GetName().GetStr());
      seen.kind = l->GetTypeCode();
      seen.depth = l->GetFolderDepth();
      seen.visible = l->IsVisible();
      seen.content = l->GetContentRect();
      // Folders and groups (a 3D render, a balloon); a drawing layer's own
      // rulers, which it holds as members too, make no folder of it.
      seen.holdsMembers = seen.kind == kLayerFolder || seen.kind == kLayerTextFolder || seen.kind == kLayerGroup ||
                          seen.kind == kLayerTextGroup;
      seen.parent = parent;
      // In a flat array a folder's members follow it one level deeper.
      if (parent.empty() && seen.depth > 0)
        for (auto it = held.layers.rbegin(); it != held.layers.rend(); ++it)
          if (it->parent.empty() && it->depth == seen.depth - 1 && it->holdsMembers) {
            seen.parent = it->name;
            break;
          }
      if (seen.kind == kLayerFrameLine) held.frames += static_cast<PKFrameLineLayer*>(l)->GetObjectCount();
      if (auto* rulers = dynamic_cast<PKRulerLayer*>(l))
        for (int k = 0; k < rulers->GetObjectCount(); ++k)
          held.vanishRulers += dynamic_cast<const PKRulerVanishV3*>(rulers->GetObjectAt(k)) != nullptr;
      if (auto* tone = seen.kind == kLayerTone ? dynamic_cast<PKToneLayer*>(l) : nullptr)
        held.tones.push_back(tone->GetToneValues());
      if (dynamic_cast<PKTextGroupLayer*>(l)) ++held.balloons;
      if (auto* group = dynamic_cast<PKGroupLayer*>(l); group && (group->GetInfoFlags() & PKGroupLayer::kInfo3D))
        ++held.groups3d;
      KxVOffscreen* image = seen.kind == kLayerRasterV3 ? l->GetImage() : nullptr;
      if (image && image->GetBitCount() <= 8) {
        // Only the layer's content holds ink.
        const KxRect c = l->GetContentRect();
        const int x0 = std::max(0, int(c.left)), x1 = std::min(image->GetWidth(), int(c.right));
        for (int y = std::max(0, int(c.top)); y < std::min(image->GetHeight(), int(c.bottom)); y += 2) {
          if (x0 >= x1) break;
          image->MoveCursor(x0, y);
          for (int x = x0; x < x1; ++x) {
            seen.inked += image->GetColor() != 0;
            if (x + 1 < x1) image->NextCursorX();
          }
        }
      }
      held.layers.push_back(seen);
      if (PKLayerArray* members = l->GetChildArray()) Read(*members, seen.name, held);
    }
  }
  static HeldPage Of(const std::string& path) {
    PkRoadTest::EnsureMemoryPool();
    PKServicesScope scope{pkServicesChanged([](PKServices& s) {
      pkWireToneEngine(s);
      pkWireEffectFilters(s);
    })};
    HeldPage held;
    PKPageDocument doc;
    if (!pkroad::OpenSavedPage(doc, path, &held.error)) return held;
    held.readable = true;
    Read(doc.GetLayers(), "", held);
    return held;
  }
  const HeldLayer* Named(const std::string& name) const {
    for (const HeldLayer& l : layers)
      if (l.name == name) return &l;
    return nullptr;
  }
  int RasterLayers() const {
    int n = 0;
    for (const HeldLayer& l : layers) n += l.kind == kLayerRasterV3;
    return n;
  }
  std::string Describe() const {
    std::string out;
    for (const HeldLayer& l : layers)
      out += std::string(size_t(l.depth) * 2, ' ') + std::to_string(l.kind) + " " + l.name + (l.visible ? "" : " (hidden)") +
             (l.parent.empty() ? "" : " in " + l.parent) + (l.inked ? " ink " + std::to_string(l.inked) : "") + "\n";
    return out;
  }
};

// The judges of the exported pages: each PNG checked by PIL (format, size,
// resolution), each Photoshop file opened by psd-tools (its layers' names,
// kinds, visibility and groups, bottom first) and by PIL (its merged image),
// and the merged image against the PNG of the same page: the largest
// difference of a grey level, and how many pixels differ at all.
constexpr char kExportJudge[] = R"(
import numpy as np
from PIL import Image
from psd_tools import PSDImage
for n, (png, psd) in enumerate(PAIRS, 1):
    p = 'page%d.' % n
    try:
        im = Image.open(png)
        im.load()
        print(p + 'png.format', im.format)
        print(p + 'png.size', '%dx%d' % im.size)
        print(p + 'png.dpi', '%d' % round(float(im.info.get('dpi', (0, 0))[0])))
        flat = np.asarray(im.convert('L'), dtype=np.int16)
    except Exception as e:
        print(p + 'png.error', repr(e).replace('\n', ' '))
        flat = None
    try:
        doc = PSDImage.open(psd)
        print(p + 'psd.size', '%dx%d' % doc.size)
        rows = []
        def walk(group, parent):
            for layer in group:
                rows.append('%s:%s:%s:%s' % ('group' if layer.is_group() else 'layer', layer.name,
                                            int(layer.visible), parent))
                if layer.is_group():
                    walk(layer, layer.name)
        walk(doc, '')
        print(p + 'psd.layers', '|'.join(rows))
    except Exception as e:
        print(p + 'psd.error', repr(e).replace('\n', ' '))
    try:
        merged = Image.open(psd)
        merged.load()
        print(p + 'merged.mode', merged.mode)
        if merged.mode == 'RGBA':
            merged = Image.alpha_composite(Image.new('RGBA', merged.size, (255, 255, 255, 255)), merged)
        m = np.asarray(merged.convert('L'), dtype=np.int16)
        print(p + 'merged.ink', int((m < 128).sum()))
        if flat is not None and m.shape == flat.shape:
            d = np.abs(m - flat)
            print(p + 'merged.worst', int(d.max()))
            print(p + 'merged.differing', int((d > 1).sum()))
        elif flat is not None:
            print(p + 'merged.shape', '%s against %s' % (m.shape, flat.shape))
    except Exception as e:
        print(p + 'merged.error', repr(e).replace('\n', ' '))
    if flat is not None:
        print(p + 'png.ink', int((flat < 128).sum()))
)";

// The judge of a printed sheet: how many pictures pdfimages finds on it,
// the first one's resolution and size, its ink, and its pixels that differ
// (in two levels) from the render of the page outside the rectangles TEXTS.
constexpr char kSheetJudge[] = R"(
import subprocess
import numpy as np
from PIL import Image
Image.MAX_IMAGE_PIXELS = None
rows = subprocess.run(['pdfimages', '-f', str(SHEET), '-l', str(SHEET), '-list', PDF], capture_output=True,
                      text=True).stdout.splitlines()[2:]
print('images', len(rows))
if rows:
    f = rows[0].split()
    print('size', f[3] + 'x' + f[4])
    print('ppi', f[12], f[13])
    subprocess.run(['pdfimages', '-f', str(SHEET), '-l', str(SHEET), PDF, STEM], check=True)
    im = Image.open(STEM + '-000.' + ('pbm' if f[7] == '1' else 'pgm' if f[5] == 'gray' else 'ppm'))
    printed = np.asarray(im.convert('L')) < 128
    print('ink', int(printed.sum()))
    rendered = np.asarray(Image.open(RENDER).convert('L')) < 128
    if printed.shape == rendered.shape:
        apart = np.zeros(printed.shape, bool)
        for x0, y0, x1, y1 in TEXTS:
            apart[max(0, y0):max(0, y1), max(0, x0):max(0, x1)] = True
        d = (printed != rendered) & ~apart
        print('differing', int(d.sum()))
        print('differing.texts', int(((printed != rendered) & apart).sum()))
        if d.any():
            ys, xs = np.nonzero(d)
            print('differing.box', xs.min(), ys.min(), xs.max(), ys.max())
    else:
        print('shape', printed.shape, 'against', rendered.shape)
)";

using ComicRoadBase = pkroad::ManuscriptDelivery<WithThreeDPage<PkManuscriptRoadTest>>;

class ComicRoad : public ComicRoadBase {
 protected:
  // What the road keeps in this process from step to step: the home its
  // program runs with (fresh before the first step), the story and its page
  // files, how far the road went, and each page as the program showed it
  // last, whole in its window.
  struct Road {
    pktest::ScratchFolder folder{"pkcomic-", "/tmp"};
    std::string story;
    std::vector<std::string> pages;
    int reached = 0;
    int broken = 0;  // the step that failed on its way, 0 while none did
    std::map<int, PkShot> seen;
    std::map<int, KxRect> seenAt;  // where the page lay in it
  };
  static Road& TheRoad() {
    static Road road;
    return road;
  }

  void SetUp() override {
    ComicRoadBase::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The program of every step runs with the road's home. (The first
    // driver goes first: each puts back the X error handler it found.)
    driver.reset();
    driver = std::make_unique<PkProgramDriver>(xvfb, TheRoad().folder.Path());
    ASSERT_TRUE(driver->Connected());
    std::filesystem::remove(TheRoad().folder.Path() + "/pen.answer");
    docs = TheRoad().folder.Path() + "/docs";
    std::filesystem::create_directories(docs);
    home = TheRoad().folder.Path() + "/home";
  }

  // The steps before `step` walked in this process (those not walked yet,
  // in order); false with a failure when one of them failed on its way.
  bool Reach(int step) {
    Road& road = TheRoad();
    while (road.reached + 1 < step && !road.broken) {
      const int next = road.reached + 1;
      std::fprintf(stderr, "the road's step %d first\n", next);
      WalkStep(next);
      if (road.reached < next) road.broken = next;
    }
    if (road.broken) ADD_FAILURE() << "step " << road.broken << " of the road failed on its way: the road ends there";
    return !road.broken;
  }
  void WalkStep(int step) {
    static const std::vector<void (ComicRoad::*)()> kSteps = {
        &ComicRoad::PanelsPenAndToneOnPage1, &ComicRoad::ABalloonOnPage1AndAPerspectiveRulerOnPage2,
        &ComicRoad::EffectLinesBlur3DAndAMaterialOnPage2, &ComicRoad::ReopenedFromTheRecentFiles,
        &ComicRoad::ExportedAsPngAndPsd, &ComicRoad::PrintedToPdf};
    (this->*kSteps[size_t(step - 1)])();
  }
  // Walks the step (after those before it) and records how it ended.
  void Walk(int step) {
    if (TheRoad().reached >= step) GTEST_SKIP() << "walked already, on the way to a later step";
    if (!Reach(step)) return;
    WalkStep(step);
    if (TheRoad().reached < step) TheRoad().broken = step;
  }

  // ---- Places on the page ----

  // The screen point of a page point, with the whole page shown at `shown`.
  void PageToScreen(int x, int y, int* sx, int* sy) override {
    const PkBox m = Box(main);
    *sx = m.left + shown.left + int(int64_t(x) * shown.Width() / kB4Width);
    *sy = m.top + shown.top + int(int64_t(y) * shown.Height() / kB4Height);
  }
  KxPoint PageToWindow(int x, int y) {
    return KxPoint(shown.left + int(int64_t(x) * shown.Width() / kB4Width),
                   shown.top + int(int64_t(y) * shown.Height() / kB4Height));
  }
  KxRect PageRectInWindow(int x0, int y0, int x1, int y1) {
    const KxPoint a = PageToWindow(x0, y0), b = PageToWindow(x1, y1);
    return KxRect(a.x, a.y, b.x, b.y);
  }
  void DragOnPage(int x0, int y0, int x1, int y1) {
    int a, b, c, d;
    PageToScreen(x0, y0, &a, &b);
    PageToScreen(x1, y1, &c, &d);
    Drag(a, b, c, d, 12);
  }

  // Page n (from 1) opened from the story window by a double click on its
  // thumbnail (tried again when two clicks came too far apart to make one),
  // the windows placed, the whole page found in the window's picture (kept
  // as NN-page-N.png): the paper round a white part of it (rulers' guide
  // lines may cut the white into small parts).
  PkShot OpenPage(int n, int step) {
    KxRect inner;
    PkShot whole;
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
      std::vector<KxRect> thumbnails;
      if (!driver->WaitFor(
              [&] {
                thumbnails = Thumbnails(driver->Settled(main));
                return int(thumbnails.size()) >= n;
              },
              30000))
        break;
      const KxPoint centre = thumbnails[size_t(n - 1)].CenterPoint();
      driver->Xdotool("mousemove --window " + W() + " " + N(centre.x) + " " + N(centre.y) +
                      " click --repeat 2 --delay 80 1");
      opened = driver->WaitFor(
          [&] {
            whole = driver->Settled(main);
            // The page's window covers the thumbnail.
            const std::vector<KxRect> now = Thumbnails(whole);
            const KxRect& clicked = thumbnails[size_t(n - 1)];
            return std::none_of(now.begin(), now.end(), [&](const KxRect& r) { return r == clicked; }) &&
                   FindPage(whole, &inner, 20);
          },
          30000);
    }
    EXPECT_TRUE(opened) << "page " << n << " did not open from the story window";
    PlaceWindows();
    whole = Shot(step, ("page-" + N(n)).c_str());
    if (!opened || !FindPage(whole, &inner, 20)) {
      ADD_FAILURE() << "no page " << n << " shown (" << N(step) << "-page-" << N(n) << ".png)";
      return whole;
    }
    shown = PageOutline(whole, inner);
    view = ViewAround(whole, shown);
    viewBackground = whole.At(view.left + 4, view.top + 4);
    EXPECT_NEAR(double(shown.Height()) / shown.Width(), double(kB4Height) / kB4Width, 0.05)
        << "page " << n << " does not show whole in its proportions";
    return whole;
  }
  // The page in view, whole (Ctrl+0), once its picture has settled: its
  // place and the view's are taken again from the picture (NN-name.png).
  PkShot WholePage(int step, const char* name) {
    PointAtMain();
    driver->Keys("ctrl+0");
    // Whole, the page lies inside the view with the view's background round it.
    const KxPoint corner(view.left + 4, view.top + 4);
    KxRect inner;
    PkShot whole;
    EXPECT_TRUE(driver->WaitFor(
        [&] {
          whole = driver->Settled(main);
          return whole.At(corner.x, corner.y) == viewBackground && FindPage(whole, &inner, 20);
        },
        pktest::kWaitMs))
        << "Ctrl+0 did not show the whole page";
    whole.SavePng(shots + "/" + (step < 10 ? "0" : "") + N(step) + "-" + name + ".png");
    shown = PageOutline(whole, inner);
    return whole;
  }
  // At 100 % about the page's middle (Ctrl+Alt+0), from the whole page: the
  // window point of the page's middle, where page and window pixels agree
  // (the view's corner shows the page then, not the background round it).
  KxPoint ActualPixels(int step, const char* name) {
    const uint32_t background = viewBackground;
    const KxPoint corner(view.left + 4, view.top + 4);
    PointAtMain();
    driver->Keys("ctrl+alt+0");
    EXPECT_TRUE(driver->WaitFor([&] { return driver->Settled(main).At(corner.x, corner.y) != background; }, pktest::kWaitMs))
        << "Ctrl+Alt+0 did not show the page at 100 %";
    Shot(step, name);
    return view.CenterPoint();
  }
  // The layer palette's row of the current layer (its highlight), as a
  // client y of the palette; -1 when none is highlighted.
  int CurrentLayerRow(Window layers) {
    const PkShot palette = driver->Settled(layers);
    const POINT o = ClientOffset(kSizable);
    for (int row = 0; row < 12; ++row) {
      const int y = pkroad::LayerRowMiddle(row);
      if (o.y + y >= palette.height) break;
      const uint32_t p = palette.At(o.x + pkroad::kLayerNameX + 30, o.y + y);
      if ((p & 0xFF) > 0xE0 && (p >> 16 & 0xFF) < 0xC0) return y;
    }
    return -1;
  }

  // The pixels of the page in view (at `shown`) that differ from page p as
  // the road saw it last, once the view has drawn (the picture kept as
  // NN-name.png); -1 when the page lies elsewhere or at another size.
  int DifferingFromSeen(int p, int step, const char* name) {
    const Road& road = TheRoad();
    const PkShot& was = road.seen.at(p);
    const KxRect& at = road.seenAt.at(p);
    if (at.Width() != shown.Width() || at.Height() != shown.Height()) return -1;
    int differing = -1;
    PkShot now;
    driver->WaitFor(
        [&] {
          now = driver->Settled(main);
          differing = 0;
          for (int y = 0; y < at.Height(); ++y)
            for (int x = 0; x < at.Width(); ++x)
              differing += now.At(shown.left + x, shown.top + y) != was.At(at.left + x, at.top + y);
          return differing == 0;
        },
        pktest::kWaitMs);
    now.SavePng(shots + "/" + N(step) + "-" + name + ".png");
    return differing;
  }
  // The page in view kept as the road's last sight of page p.
  void Seen(int p, const PkShot& whole) {
    TheRoad().seen[p] = whole;
    TheRoad().seenAt[p] = shown;
  }

  // ---- Tools, layers and saving ----

  // The tool's key pressed over the page until the tool option palette names
  // the tool (a key goes round the tools that share it); false when it never does.
  bool ToolByKey(const char* key, const char* name) {
    for (int i = 0; i < 8; ++i) {
      PointAtMain();
      driver->Keys(key);
      if (driver->WaitFor([&] { return OptionTitle().find(name) != std::string::npos; }, 1500)) return true;
    }
    return false;
  }
  // Layer > New Layer (Ctrl+Shift+N): the kind `down` entries below the
  // first of the kind list (Alt+T; the arrows pass over its separators),
  // kept with OK; the layer palette shows one row more.
  void NewLayer(int down, int step, const char* name) {
    const Window layers = driver->WaitShown("UTILITY", pkroad::kLayerTitle, pktest::kWaitMs);
    ASSERT_NE(layers, 0u) << "no layer palette";
    const PkShot before = driver->Settled(layers);
    PointAtMain();
    driver->Keys("ctrl+shift+n");
    const Window dialog = WaitDialog(pktest::kWaitMs);
    ASSERT_NE(dialog, 0u) << "Layer > New Layer (Ctrl+Shift+N) opened no dialog";
    PointAtCaption(dialog);
    std::string keys = "alt+t";
    for (int i = 0; i < down; ++i) keys += " Down";
    driver->Keys(keys);
    Shot(dialog, step, name);
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(pktest::kWaitMs)) << "the new layer dialog did not close on OK";
    EXPECT_TRUE(driver->WaitFor([&] { return driver->Settled(layers).pixels != before.pixels; }, pktest::kWaitMs))
        << "the layer palette shows no new layer after the dialog's OK";
  }
  // Ctrl+S, then the saved page read until `fits` it; false after a while.
  bool SavedFits(const std::string& page, const std::function<bool(const HeldPage&)>& fits) {
    // Saved once the program has done what came before, as a user sees it done.
    driver->WaitIdle();
    PointAtMain();
    driver->Keys("ctrl+s");
    return PkProgramDriver::WaitFor(
        [&] {
          held = HeldPage::Of(page);
          return held.readable && fits(held);
        },
        pktest::kWaitMs);
  }
  // The page closed (File > Close) and the story window back.
  void ClosePageToStory(int step) {
    ClosePage();
    ASSERT_TRUE(driver->WaitFor([&] { return Thumbnails(driver->Settled(main)).size() >= 2; }, pktest::kWaitMs))
        << "closing the page did not bring the story window back";
    Shot(step, "story-window");
  }
  // The program started on the story named on its command line, as a
  // double click on the story file starts it; the story window shown.
  void StartOnTheStory() {
    ASSERT_TRUE(StartProgram({TheRoad().story})) << "the program did not start on the story";
    ASSERT_TRUE(driver->WaitFor([&] { return Thumbnails(driver->Settled(main)).size() == 2; }, pktest::kWaitMs))
        << "the story window does not show its two pages";
  }
  // Dark pixels new in `after` against `before` inside r.
  static int NewInk(const PkShot& after, const PkShot& before, const KxRect& r) {
    auto dark = [](uint32_t p) { return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 128; };
    int n = 0;
    for (int y = std::max(0, int(r.top)); y < std::min(after.height, int(r.bottom)); ++y)
      for (int x = std::max(0, int(r.left)); x < std::min(after.width, int(r.right)); ++x)
        n += dark(after.At(x, y)) && !dark(before.At(x, y));
    return n;
  }
  int Changed(const PkShot& a, const PkShot& b, const KxRect& r) {
    return a.Differing(b, r.left, r.top, r.right, r.bottom);
  }
  // A pen stream of the road's own: a stroke from window point `from` to
  // `to` in n samples, `wobble` pixels across its way and back, at a firm
  // pressure; drawn and kept as root/name.txt.
  void HandStroke(const std::string& name, const KxPoint& from, const KxPoint& to, double wobble) {
    const std::string path = root + "/" + name + ".txt";
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "# time_ms x y pressure tiltX tiltY buttons\n");
    const int n = 100;
    const double len = std::hypot(to.x - from.x, to.y - from.y), nx = -(to.y - from.y) / len, ny = (to.x - from.x) / len;
    for (int i = 0; i < n; ++i) {
      const double t = double(i) / (n - 1), w = wobble * std::sin(i * 0.45);
      fprintf(f, "%.1f %.2f %.2f %.4f 0.0 0.0 1\n", i * 5.0, (to.x - from.x) * t + nx * w,
              (to.y - from.y) * t + ny * w, 0.5 + 0.4 * std::sin(t * M_PI));
    }
    fclose(f);
    int wx, wy, ww, wh;
    driver->Geometry(main, &wx, &wy, &ww, &wh);
    std::string why;
    EXPECT_TRUE(driver->Stroke(path, wx + from.x, wy + from.y, &why)) << name << ": " << why;
  }

  // ---- The steps ----

  // 1. From a fresh home: File > New > Story, two B4 pages at 600 dpi; page 1
  // opened from the story window. A frame-line layer (the new layer dialog's
  // frame-line kind) holds the paper's inner frame; the ruler-cut tool (F,
  // then F again from the panel tool) cuts it in two across the middle. On a
  // raster layer two pressure strokes, one in each panel, at 100 %; on a
  // second raster layer a sketch, hidden with its eye in the layer palette;
  // the 55-line 30 % tone of the tone palette dropped on a selection of the
  // upper panel. Saved and closed.
  void PanelsPenAndToneOnPage1() {
    Road& road = TheRoad();
    ASSERT_FALSE(std::filesystem::exists(driver->MainPreferenceFile())) << "the road's home is not fresh";
    ASSERT_TRUE(StartProgram());
    Screen(1, "fresh-start");
    road.story = home + "/comic/comic.qst";
    ASSERT_NO_FATAL_FAILURE(NewStory("25.70", "36.40", 2, road.story, "01-new-story-dialog.png"));
    {
      EnsureMemoryPool();
      PKStoryDocument doc;
      KxFilePath file(road.story.c_str());
      ASSERT_EQ(doc.OnOpenDocument(file), 1) << "the new story does not open";
      ASSERT_EQ(doc.GetEntryCount(), 2);
      EXPECT_EQ(doc.GetPageInfo().GetPagePixelWidth(), kB4Width);
      EXPECT_EQ(doc.GetPageInfo().GetPagePixelHeight(), kB4Height);
      road.pages.clear();
      for (int i = 0; i < doc.GetEntryCount(); ++i) {
        KxFilePath page;
        doc.GetEntry(i)->FindPageFile(page);
        road.pages.push_back(static_cast<const char*>(page));
      }
    }
    const std::string& page1 = road.pages[0];
    EXPECT_EQ(Thumbnails(Shot(1, "story-window")).size(), 2u) << "the story window does not show two pages";
    const PkShot blank = OpenPage(1, 2);
    ASSERT_FALSE(HasFailure());

    // Panels.
    ASSERT_NO_FATAL_FAILURE(NewLayer(8, 2, "new-frame-line-layer"));
    const PkShot framed = ShotWhen(2, "frame-line-layer", blank, false, 10000, 100);
    EXPECT_TRUE(SavedFits(page1, [](const HeldPage& h) { return h.frames == 1; }))
        << "the new frame-line layer holds " << held.frames << " frames, not the paper's inner frame:\n"
        << held.Describe();
    ASSERT_TRUE(ToolByKey("f", "框线尺切割")) << "F did not reach the ruler-cut tool: " << OptionTitle();
    DragOnPage(-300, kB4Height / 2, kB4Width + 300, kB4Height / 2);
    ShotWhen(2, "frame-cut", framed, false, 10000, 100);
    EXPECT_TRUE(SavedFits(page1, [](const HeldPage& h) { return h.frames == 2; }))
        << "the cut left " << held.frames << " frames, not 2:\n" << held.Describe();

    // Pen strokes, one in each panel, on a raster layer at 100 %.
    ASSERT_NO_FATAL_FAILURE(NewLayer(0, 3, "new-raster-layer"));
    const KxPoint middle = ActualPixels(3, "at-100");
    const PkShot before = driver->Settled(main);
    ASSERT_TRUE(ToolByKey("p", "钢笔")) << "P did not reach the pen: " << OptionTitle();
    Stroke("pressure.txt", middle.x - 270, middle.y - 20);   // below the cut
    Stroke("pressure.txt", middle.x - 270, middle.y - 360);  // above it
    const PkShot inked = Shot(3, "pen");
    EXPECT_GT(NewInk(inked, before, KxRect(middle.x - 150, middle.y + 150, middle.x + 150, middle.y + 240)), 300)
        << "the stroke below the cut shows no ink (03-pen.png)";
    EXPECT_GT(NewInk(inked, before, KxRect(middle.x - 150, middle.y - 190, middle.x + 150, middle.y - 100)), 300)
        << "the stroke above the cut shows no ink (03-pen.png)";

    // A sketch on a second raster layer, hidden by its eye (the top row).
    ASSERT_NO_FATAL_FAILURE(NewLayer(0, 3, "new-sketch-layer"));
    ASSERT_TRUE(ToolByKey("p", "钢笔"));
    Stroke("hook.txt", middle.x + 150, middle.y + 60);
    const PkShot sketched = Shot(3, "sketch");
    const KxRect sketch(middle.x + 200, middle.y + 80, middle.x + 260, middle.y + 190);
    EXPECT_GT(NewInk(sketched, inked, sketch), 100) << "the sketch shows no ink (03-sketch.png)";
    const Window layers = driver->WaitShown("UTILITY", pkroad::kLayerTitle, pktest::kWaitMs);
    ASSERT_NE(layers, 0u);
    const int sketchRow = CurrentLayerRow(layers);
    ASSERT_GE(sketchRow, 0) << "the layer palette shows no current layer";
    ClickClient(layers, kSizable, pkroad::kLayerEyeX, sketchRow);
    Shot(layers, 3, "sketch-hidden-palette");
    EXPECT_TRUE(driver->WaitFor([&] { return NewInk(driver->Settled(main), inked, sketch) == 0; }, pktest::kWaitMs))
        << "the sketch's eye in the layer palette did not hide it";
    Shot(3, "sketch-hidden");

    // The tone on a selection of the upper panel, the whole page in view.
    const PkShot whole = WholePage(4, "whole");
    const Window tone = TonePaletteOnDots(4);
    ASSERT_NE(tone, 0u);
    ASSERT_NO_FATAL_FAILURE(ToneOnto(tone, PageRectInWindow(900, 1500, 3900, 3800), 0, 1, "tone-55L-30", 4));
    PointAtMain();
    driver->Keys("F6");
    Screen(4, "screen-page-1");
    EXPECT_TRUE(SavedFits(page1, [](const HeldPage& h) {
      int hidden = 0, inkedLayers = 0;
      for (const HeldLayer& l : h.layers) hidden += !l.visible && l.inked > 0, inkedLayers += l.inked > 0;
      return h.frames == 2 && h.tones.size() == 1u && hidden == 1 && inkedLayers == 2;
    })) << "the saved page 1 does not hold the panels, the strokes, the hidden sketch and the tone: " << held.frames
        << " frames, " << held.tones.size() << " tones\n"
        << held.Describe() << "read from " << page1 << ", beside:\n"
        << FolderListing(page1);
    if (held.tones.size() == 1u) {
      EXPECT_EQ(held.tones[0].linesPerInch, 55.0);
      EXPECT_EQ(held.tones[0].density, 30);
    }
    Seen(1, WholePage(4, "page-1-saved"));
    ASSERT_NO_FATAL_FAILURE(ClosePageToStory(4));
    Exit();
    road.reached = 1;
  }

  // 2. The story started again (named on the command line). On page 1 a
  // vertical dialogue made with the text tool over the upper panel, put into
  // the first balloon of the factory materials on the text's balloon tab.
  // On page 2 at 100 % a ruler layer, Ruler > New Perspective Ruler
  // (Ctrl+Shift+7), and on a raster layer two pen strokes drawn straight up
  // by a wobbling hand left and right of the middle: each lies on a straight
  // line, both lean in towards the vanishing point above the page.
  void ABalloonOnPage1AndAPerspectiveRulerOnPage2() {
    Road& road = TheRoad();
    ASSERT_NO_FATAL_FAILURE(StartOnTheStory());
    BaseUnits();
    const PkShot page1 = OpenPage(1, 10);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(DifferingFromSeen(1, 10, "page-1-reopened"), 0)
        << "page 1 opened again shows other pixels than it was saved with (04-page-1-saved.png)";
    PkShot typed, preview;
    Window property = 0;
    ASSERT_NO_FATAL_FAILURE(
        TextOnItsBalloonPage(4800, 1300, 11, "你好吗", "", page1, road.pages[0], 1, &typed, &preview, &property));
    {
      // The balloon page's colour buttons show their colours (the line's
      // black), and the slider buttons beside the width edits their arrows.
      const PkShot page = driver->Settled(property);
      const POINT o = ClientOffset(kFixed);
      const uint32_t background = page.At(o.x + PageX(150), o.y + PageY(104));
      auto differing = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = o.y + PageY(y0) + 2; y < o.y + PageY(y1) - 2; ++y)
          for (int x = o.x + PageX(x0) + 2; x < o.x + PageX(x1) - 2; ++x) n += page.At(x, y) != background;
        return n;
      };
      const int swatch = differing(66, 98, 96, 111), arrow = differing(118, 80, 130, 93);
      EXPECT_GT(swatch, (PageX(96) - PageX(66) - 4) * (PageY(111) - PageY(98) - 4) / 3)
          << "the balloon page's line colour button shows no colour (13-balloon-page.png)";
      EXPECT_GT(arrow, 4) << "the balloon page's line width slider button shows no arrow (13-balloon-page.png)";
    }
    PaletteOk(property);
    const PkShot ballooned = ShotWhen(15, "balloon", typed, false, 10000, 50);
    std::vector<SavedBalloon> balloons;
    PointAtMain();
    driver->Keys("ctrl+s");
    EXPECT_TRUE(driver->WaitFor([&] { return (balloons = SavedBalloons(road.pages[0])).size() == 1u; }, pktest::kWaitMs))
        << "the saved page 1 holds " << balloons.size() << " balloons";
    if (balloons.size() == 1u) {
      EXPECT_EQ(balloons[0].text, "你好吗");
      EXPECT_TRUE(balloons[0].vertical) << "the dialogue is not vertical";
    }
    Screen(15, "screen-balloon");
    Seen(1, WholePage(15, "page-1-saved"));
    ASSERT_NO_FATAL_FAILURE(ClosePageToStory(15));

    // Page 2: the perspective ruler.
    const std::string& page2 = road.pages[1];
    OpenPage(2, 20);
    ASSERT_FALSE(HasFailure());
    const KxPoint c = ActualPixels(20, "at-100");
    ASSERT_NO_FATAL_FAILURE(NewLayer(7, 21, "new-ruler-layer"));
    const PkShot beforeRuler = driver->Settled(main);
    PointAtMain();
    driver->Keys("ctrl+shift+7");
    const PkShot ruler = ShotWhen(21, "perspective-ruler", beforeRuler, false, 10000, 200);
    EXPECT_GT(Changed(ruler, beforeRuler, KxRect(0, 100, ruler.width, ruler.height - 40)), 200)
        << "Ctrl+Shift+7 showed no perspective ruler (21-perspective-ruler.png)";
    ASSERT_NO_FATAL_FAILURE(NewLayer(0, 22, "new-raster-layer"));
    ASSERT_TRUE(ToolByKey("p", "钢笔"));
    const PkShot beforeStrokes = driver->Settled(main);
    constexpr int kRise = 380;
    const KxPoint starts[2] = {KxPoint(c.x - 300, c.y + 200), KxPoint(c.x + 300, c.y + 200)};
    for (int k = 0; k < 2; ++k)
      HandStroke("straight-up-" + N(k), starts[k], KxPoint(starts[k].x, starts[k].y - kRise), 5.0);
    const PkShot strokes = Shot(22, "strokes-to-the-vanishing-point");
    // Each row's new ink centred on one straight line (least squares through
    // the rows' centres), which leans in: the hand's wobble of 5 pixels is gone.
    double lean[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      std::vector<std::pair<double, double>> centres;
      for (int y = starts[k].y - kRise + 10; y < starts[k].y - 10; ++y) {
        int n = 0;
        double sum = 0;
        for (int x = starts[k].x - 60; x < starts[k].x + 60; ++x)
          if (NewInk(strokes, beforeStrokes, KxRect(x, y, x + 1, y + 1))) ++n, sum += x;
        if (n) centres.push_back({double(y), sum / n});
      }
      ASSERT_GT(int(centres.size()), (kRise - 20) * 9 / 10) << "stroke " << k << " left little ink (22-*.png)";
      double my = 0, mx = 0, syy = 0, sxy = 0;
      for (const auto& [y, x] : centres) my += y, mx += x;
      my /= centres.size(), mx /= centres.size();
      for (const auto& [y, x] : centres) syy += (y - my) * (y - my), sxy += (y - my) * (x - mx);
      const double slope = sxy / syy;
      double worst = 0;
      for (const auto& [y, x] : centres) worst = std::max(worst, std::fabs(mx + slope * (y - my) - x));
      lean[k] = -slope * kRise;  // how far right the stroke's top lies of its foot
      EXPECT_LT(worst, 2.5) << "stroke " << k << " is not straight: the hand's wobble shows (22-*.png)";
    }
    EXPECT_GT(lean[0], 8.0) << "the left stroke does not lean in towards the vanishing point";
    EXPECT_LT(lean[1], -8.0) << "the right stroke does not lean in towards the vanishing point";
    const PkShot whole2 = WholePage(23, "whole");
    EXPECT_TRUE(SavedFits(page2, [](const HeldPage& h) { return h.vanishRulers == 1 && h.RasterLayers() >= 2; }))
        << "the saved page 2 holds " << held.vanishRulers << " perspective rulers:\n" << held.Describe();
    Seen(2, WholePage(23, "page-2-saved"));
    ASSERT_NO_FATAL_FAILURE(ClosePageToStory(23));
    Exit();
    road.reached = 2;
  }

  // 3. Page 2 again: concentration lines (Filter > 描画 > 集中线) in a
  // selection of the upper half, kept by the property palette's OK; the
  // Gaussian blur (Filter > 效果 > 高斯模糊) over the same layer; a 3D layer
  // (File > Import 3DRX) with a box model rendered into line and tone layers
  // by its 3D tab's OK; and the factory balloon material dragged from the
  // material palette's folder 默认 > 对话框素材 onto the lower half (with
  // Shift: under the pointer). Saved.
  void EffectLinesBlur3DAndAMaterialOnPage2() {
    Road& road = TheRoad();
    const std::string& page2 = road.pages[1];
    ASSERT_NO_FATAL_FAILURE(StartOnTheStory());
    BaseUnits();
    const PkShot opened = OpenPage(2, 30);
    ASSERT_FALSE(HasFailure());
    const int w = shown.Width(), h = shown.Height();
    const KxRect upper(shown.left + w / 8, shown.top + h / 10, shown.right - w / 8, shown.top + h * 45 / 100);
    const KxRect lower(shown.left + w / 8, shown.top + h * 55 / 100, shown.right - w / 8, shown.top + h * 9 / 10);

    // Concentration lines: the top layer chosen in the layer palette (a new
    // layer goes above the current one), a new raster layer, the selection,
    // the filter, whose centre handle (at the page's middle) is dragged into
    // the selection's middle.
    {
      const Window layers = driver->WaitShown("UTILITY", pkroad::kLayerTitle, pktest::kWaitMs);
      ASSERT_NE(layers, 0u);
      ClickClient(layers, kSizable, pkroad::kLayerNameX, pkroad::LayerRowMiddle(0));
      EXPECT_TRUE(driver->WaitFor([&] { return CurrentLayerRow(layers) == pkroad::LayerRowMiddle(0); }, pktest::kWaitMs))
          << "a click on the layer palette's top row did not make it the current layer";
    }
    ASSERT_NO_FATAL_FAILURE(NewLayer(0, 30, "new-raster-layer"));
    ASSERT_NO_FATAL_FAILURE(SelectRectangle(upper));
    const PkShot selected = Shot(31, "selection");
    ChooseFilter("d", "c");
    const PkShot preview = ShotWhen(31, "concentration-preview", selected, false, 20000, 300);
    const Window property = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
    ASSERT_NE(property, 0u) << "the concentration lines show no page on the property palette";
    {
      const PkBox m = Box(main);
      Drag(m.left + shown.CenterPoint().x, m.top + shown.CenterPoint().y, m.left + upper.CenterPoint().x,
           m.top + upper.CenterPoint().y, 10);
      ShotWhen(31, "concentration-centred", preview, false, 10000, 300);
    }
    Screen(31, "concentration-page");
    const int withPage = Box(property).Height();
    {
      // Grown to the lines' page, the property palette stays on the screen
      // with its OK and Cancel.
      const PkBox b = Box(property);
      EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= kScreenWidth && b.bottom <= kScreenHeight)
          << "the property palette with the concentration lines' page lies at (" << b.left << ", " << b.top << ") to ("
          << b.right << ", " << b.bottom << "), off the screen (31-concentration-page.png)";
    }
    PointAtMain();
    driver->Keys("Return");
    EXPECT_TRUE(driver->WaitFor([&] { return Box(property).Height() < withPage; }, pktest::kWaitMs))
        << "the concentration lines' page did not close on OK";
    PointAtMain();
    driver->Keys("ctrl+d");
    const PkShot lined = ShotWhen(32, "concentration-lines", selected, false);
    EXPECT_GT(Changed(lined, opened, upper), 300) << "no concentration lines in the selection (32-*.png)";
    EXPECT_EQ(Changed(lined, opened, KxRect(lower.left, lower.top + 3, lower.right, lower.bottom)), 0)
        << "the concentration lines reach outside their selection (32-*.png)";

    // The Gaussian blur of the lines' layer.
    ChooseFilter("e", "g");
    const Window blur = FilterDialog();
    ASSERT_NE(blur, 0u) << "Filter > 效果 > 高斯模糊 opened no dialog";
    Shot(blur, 33, "gaussian-blur-dialog");
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(pktest::kWaitMs)) << "the Gaussian blur's dialog did not close on OK";
    const PkShot blurred = ShotWhen(33, "blurred", lined, false, pktest::kWaitMs, 100);
    EXPECT_GT(Changed(blurred, lined, upper), 100) << "the blur left the lines as they were (33-blurred.png)";

    // The 3D layer over the lower half.
    WriteModel();  // docs/box.obj, the only file there
    Window property3d = 0;
    ASSERT_NO_FATAL_FAILURE(NewThreeDLayerOnItsPage(34, &property3d));
    const PkShot empty = Shot(36, "empty-scene");
    ASSERT_NO_FATAL_FAILURE(ImportByKeys(property3d, "End", 37));
    const PkShot model = Shot(39, "model");
    EXPECT_GT(Changed(model, empty, shown), 300) << "the model does not show on the page (39-model.png)";
    bool rendered = false;
    const PkShot withLines = RenderLinesAndTones(property3d, 40, model, shown, &rendered);
    EXPECT_TRUE(rendered) << "the 3D tab's OK left the page as the 3D view showed it (42-rendered.png)";
    EXPECT_TRUE(SavedFits(page2, [](const HeldPage& h) { return h.groups3d == 1; }))
        << "the saved page 2 holds no rendered 3D group:\n" << held.Describe();

    // The factory balloon material dragged onto the lower half.
    const Window palette = OpenMaterialPalette();
    ASSERT_NE(palette, 0u) << "the material palette is not shown (F10)";
    ASSERT_TRUE(PlaceMaterialPalette(palette, 20, 600));
    driver->Xdotool("windowraise " + N((long)palette));
    const PkShot tree = Shot(palette, 43, "material-palette");
    const PkBox box = Box(palette);
    const POINT o = ClientOffset(kSizable);
    const auto at = [&](int x, int y) { return N(box.left + o.x + x) + " " + N(box.top + o.y + y); };
    constexpr int kRow = 18;
    const int rowY = pkroad::material::kTreeTop + 2 + kRow / 2;
    // The local group opened by a double click on its name (its folders 默认
    // and 用户 below it), then 默认 (its folder 对话框素材 below it), and
    // that folder chosen.
    driver->Xdotool("mousemove " + at(40, rowY) + " click --repeat 2 --delay 80 1");
    driver->WaitFor([&] { return driver->Settled(palette).pixels != tree.pixels; }, pktest::kWaitMs);
    const PkShot localOpen = Shot(palette, 43, "local-group");
    driver->Xdotool("mousemove " + at(60, rowY + kRow) + " click --repeat 2 --delay 80 1");
    driver->WaitFor([&] { return driver->Settled(palette).pixels != localOpen.pixels; }, pktest::kWaitMs);
    const PkShot factoryOpen = Shot(palette, 43, "factory-folder");
    driver->Xdotool("mousemove " + at(95, rowY + 2 * kRow) + " click 1");
    PkShot balloonsListed;
    driver->WaitFor(
        [&] {
          balloonsListed = driver->Settled(palette);
          return balloonsListed.pixels != factoryOpen.pixels;
        },
        pktest::kWaitMs);
    Shot(palette, 43, "factory-balloons");
    // The list's first icon: the centre of what changed in its first cell.
    const int listLeft = o.x + pkroad::material::kTreeWidth + 12, listTop = o.y + pkroad::material::kToolBarHeight + 4;
    int n = 0, sx = 0, sy = 0;
    for (int y = listTop; y < listTop + 80; ++y)
      for (int x = listLeft; x < listLeft + 80; ++x)
        if (balloonsListed.At(x, y) != factoryOpen.At(x, y)) ++n, sx += x, sy += y;
    ASSERT_GT(n, 200) << "the folder 对话框素材 lists no balloon (43-factory-balloons.png)";
    const PkShot beforeMaterial = driver->Settled(main);
    const PkBox m = Box(main);
    const KxPoint drop = lower.CenterPoint();
    // With Shift held the material lands under the pointer.
    driver->Xdotool("keydown shift");
    Drag(box.left + sx / n, box.top + sy / n, m.left + drop.x, m.top + drop.y, 12);
    driver->Xdotool("keyup shift");
    const PkShot dropped = ShotWhen(44, "material-dropped", beforeMaterial, false, 10000, 100);
    EXPECT_GT(Changed(dropped, beforeMaterial, lower), 100) << "the balloon material did not land (44-*.png)";
    Screen(44, "screen-page-2");
    PointAtMain();
    driver->Keys("F10");
    driver->WaitFor([&] { return Palette(pkroad::material::kTitle) == 0; }, pktest::kWaitMs);
    EXPECT_TRUE(SavedFits(page2, [](const HeldPage& h) { return h.groups3d == 1 && h.balloons == 1; }))
        << "the saved page 2 holds " << held.balloons << " balloons:\n" << held.Describe();
    std::fprintf(stderr, "page 2:\n%s", held.Describe().c_str());
    Seen(2, WholePage(44, "page-2-saved"));
    ASSERT_NO_FATAL_FAILURE(ClosePageToStory(44));
    Exit();
    road.reached = 3;
  }

  // 4. The program ended and started again with nothing named: File >
  // 最近使用的文件 holds the story, whose item opens the story window; each
  // page opened from it shows what it showed when it was saved, and page 1
  // of the story opened from the recent files comes in its story window.
  void ReopenedFromTheRecentFiles() {
    Road& road = TheRoad();
    // From here on the steps leave the story as it is: the road goes on past
    // what each finds.
    road.reached = 4;
    std::vector<std::string> recent;
    {
      KxPreferenceFile prefs;
      ASSERT_TRUE(prefs.OpenPreferenceFile(0, KxFilePath(driver->MainPreferenceFile().c_str())))
          << "the program kept no preferences at its end";
      int count = 0;
      prefs.GetPreferenceFile("RecentPathCount", count);
      for (int i = 0; i < count; ++i) {
        KxString path;
        if (prefs.GetPreferenceFile(("RecentPath" + N(i)).c_str(), path)) recent.push_back(pkAnsiToUtf8(path.GetStr()));
      }
    }
    std::string listed;
    for (const std::string& r : recent) listed += "\n  " + r;
    ASSERT_FALSE(recent.empty()) << "the recent files are empty after the story was opened twice";
    EXPECT_EQ(recent[0], road.story) << "the recent files do not begin with the story:" << listed;
    EXPECT_EQ(std::count(recent.begin(), recent.end(), road.story), 1) << "the story is not once in:" << listed;

    ASSERT_TRUE(StartProgram()) << "the program did not start again";
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    ASSERT_NE(driver->WaitShown("POPUP_MENU", nullptr, pktest::kWaitMs), 0u) << "the File menu did not open";
    driver->Keys("f");
    bool submenu = driver->WaitFor([&] { return driver->Shown("POPUP_MENU").size() >= 2; }, pktest::kWaitMs);
    Screen(50, "recent-files");
    ASSERT_TRUE(submenu) << "File > 最近使用的文件 opened no list (50-recent-files.png)";
    driver->Keys("Return");
    const bool storyShown = driver->WaitFor([&] { return Thumbnails(driver->Settled(main)).size() == 2; }, pktest::kWaitMs);
    Shot(50, "opened-from-recent-files");
    EXPECT_TRUE(storyShown) << "the first recent file did not open the story's window (50-*.png)";
    if (!storyShown) {
      // The road goes on with the story opened as before.
      Exit();
      ASSERT_NO_FATAL_FAILURE(StartOnTheStory());
    }
    for (int p = 1; p <= 2; ++p) {
      OpenPage(p, 50 + p);
      ASSERT_FALSE(HasFatalFailure());
      EXPECT_EQ(DifferingFromSeen(p, 50 + p, ("page-" + N(p) + "-reopened").c_str()), 0)
          << "page " << p << " opened from the recent story shows other pixels than it was saved with";
      ASSERT_NO_FATAL_FAILURE(ClosePageToStory(50 + p));
    }
    Exit();
  }

  // The story window's File > Export > by pixel count (Alt, Down, E, P):
  // the story's export dialog, RGB colour (Alt+C), for a layered file its
  // layer settings (使用图层设定) checked, the type chosen in its type list
  // (opened by a click, the type reached by keys: Home, Down `type` times),
  // its folder and base name as the dialog proposes them, OK; the "done"
  // alert answered. The pages land in the folder the dialog proposes, the
  // user's documents folder (in a fresh home the home itself), named after
  // the story and numbered: *files, page 1 first; the files the export wrote
  // there, whatever their names, go to *written.
  void ExportStory(int step, int type, const std::string& extension, std::vector<std::string>* files,
                   std::vector<std::string>* written) {
    const Window dialog = OpenExportDialog();
    ASSERT_NE(dialog, 0u) << "File > Export > by pixel count opened no export dialog in the story window";
    PointAtCaption(dialog);
    driver->Keys("alt+c");
    // The template is 356 x 388 units: the layer settings box at (14, 208),
    // the type list at (238, 300).
    if (extension == "psd") ClickDialogUnits(dialog, 356, 388, 20, 213);
    ClickDialogUnits(dialog, 356, 388, 290, 306);
    std::string keys = "Home";
    for (int i = 0; i < type; ++i) keys += " Down";
    driver->Keys(keys + " Return");
    Shot(dialog, step, ("export-" + extension).c_str());
    files->clear();
    for (int p = 1; p <= 2; ++p) {
      char name[32];
      std::snprintf(name, sizeof name, "comic%04d.%s", p, extension.c_str());
      files->push_back(home + "/" + name);
    }
    std::set<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(home)) before.insert(e.path().string());
    PointAtCaption(dialog);
    driver->Keys("Return");
    ASSERT_TRUE(AnswerDone(step, ("export-" + extension + "-done").c_str()))
        << "no \"done\" alert after the export (" << N(step) << "-export-" << extension << ".png)";
    written->clear();
    for (const auto& e : std::filesystem::directory_iterator(home))
      if (!before.count(e.path().string()) && e.path().extension() == "." + extension)
        written->push_back(e.path().string());
    std::sort(written->begin(), written->end());
    std::string names;
    for (const std::string& w : *written) names += " " + std::filesystem::path(w).filename().string();
    EXPECT_EQ(*written, *files) << "the export of the story did not write its pages named after it; it wrote:" << names;
    ASSERT_EQ(written->size(), 2u) << "the export wrote" << names;
  }

  // 5. Every page exported from the story window as PNG, then as layered
  // Photoshop files. pngcheck passes each PNG; PIL reads it at the page's
  // size and resolution, and its ink is the page's as the program renders
  // it. psd-tools reads each Photoshop file: its layers are the page's by
  // name, bottom first, its groups are the page's folders and groups with
  // their members, a layer hidden on the page is hidden in the file; PIL
  // reads its merged image, which is the PNG of the same page within one
  // grey level.
  void ExportedAsPngAndPsd() {
    Road& road = TheRoad();
    road.reached = 5;
    if (!pktest::HaveTool("pngcheck")) GTEST_SKIP() << "needs pngcheck";
    if (pktest::RunTool("/usr/bin/python3 -c 'import numpy, PIL, psd_tools'") != 0)
      GTEST_SKIP() << "needs numpy, PIL and psd-tools";
    ASSERT_NO_FATAL_FAILURE(StartOnTheStory());
    Screen(60, "story-window");
    std::vector<std::string> named, png, psd;
    ASSERT_NO_FATAL_FAILURE(ExportStory(60, 2, "png", &named, &png));
    ASSERT_NO_FATAL_FAILURE(ExportStory(61, 3, "psd", &named, &psd));
    Exit();

    std::string pairs = "PAIRS = [";
    for (int p = 0; p < 2; ++p) pairs += "('" + png[size_t(p)] + "', '" + psd[size_t(p)] + "'), ";
    auto said = pkroad::Python(pairs + "]\n" + kExportJudge, root);
    ASSERT_EQ(said["status"], "0") << said["output"];
    std::fprintf(stderr, "%s", said["output"].c_str());
    for (int p = 1; p <= 2; ++p) {
      SCOPED_TRACE("page " + N(p));
      const std::string k = "page" + N(p) + ".";
      const std::string& file = png[size_t(p - 1)];
      std::string out;
      EXPECT_EQ(pktest::RunTool("pngcheck -q '" + file + "'", &out), 0) << "pngcheck: " << out;
      pktest::RunTool("/usr/bin/python3 -c \"from PIL import Image; Image.open('" + file + "').reduce(8).save('" + shots +
                      "/62-page-" + N(p) + "-png.png')\"");
      EXPECT_EQ(said[k + "png.error"], "");
      EXPECT_EQ(said[k + "png.format"], "PNG");
      EXPECT_EQ(said[k + "png.dpi"], "600");
      // The page as the program renders it for the export, by its ink.
      std::string why;
      const pkroad::Picture page = pkroad::RenderSavedPage(road.pages[size_t(p - 1)], 100, &why);
      ASSERT_GT(page.width, 0) << why;
      EXPECT_EQ(said[k + "png.size"], N(page.width) + "x" + N(page.height));
      const long ink = std::atol(said[k + "png.ink"].c_str());
      EXPECT_GT(ink, 1000) << "the PNG of page " << p << " holds no drawing";
      EXPECT_NEAR(double(ink), double(page.Inked()), page.Inked() * 0.01 + 10)
          << "the PNG's ink is not the page's render's";

      // The layered file.
      EXPECT_EQ(said[k + "psd.error"], "") << "psd-tools cannot open " << psd[size_t(p - 1)];
      EXPECT_EQ(said[k + "merged.error"], "") << "PIL cannot read the merged image of " << psd[size_t(p - 1)];
      EXPECT_EQ(said[k + "psd.size"], said[k + "png.size"]);
      EXPECT_EQ(said[k + "merged.shape"], "");
      EXPECT_LE(std::atoi(said[k + "merged.worst"].c_str()), 1)
          << "the Photoshop file's merged image is not the PNG of page " << p << ": " << said[k + "merged.differing"]
          << " pixels differ by more than a grey level";
      EXPECT_EQ(said[k + "merged.worst"].empty(), false) << said["output"];
      // Its layers against the page's.
      const HeldPage onPage = HeldPage::Of(road.pages[size_t(p - 1)]);
      ASSERT_TRUE(onPage.readable) << onPage.error;
      std::vector<std::vector<std::string>> rows;
      {
        std::istringstream in(said[k + "psd.layers"]);
        for (std::string row; std::getline(in, row, '|');) {
          std::vector<std::string> fields;
          std::istringstream cells(row);
          for (std::string f; std::getline(cells, f, ':');) fields.push_back(f);
          fields.resize(4);
          rows.push_back(fields);
        }
      }
      std::string pageNames, fileNames;
      for (const HeldLayer& l : onPage.layers) pageNames += " " + l.name;
      for (const auto& r : rows) fileNames += " " + r[0] + ":" + r[1];
      // The page's drawing layers in the file in their order (bottom first,
      // a group's members after it), each matched by its name; names repeat
      // (a 3D render's line layer takes the page's first layer name).
      int drawn = 0;
      size_t next = 0;
      for (const HeldLayer& l : onPage.layers) {
        const bool draws = l.kind == kLayerRasterV3 || l.kind == kLayerTone || l.kind == kLayerVector;
        if (!draws) continue;
        ++drawn;
        const auto row = std::find_if(rows.begin() + long(next), rows.end(),
                                      [&](const auto& r) { return r[0] == "layer" && r[1] == l.name; });
        EXPECT_TRUE(row != rows.end()) << "the page's layer \"" << l.name << "\" (in \"" << l.parent
                                       << "\") is not in the file by its name, in its order; the file's:" << fileNames
                                       << "; the page's:" << pageNames;
        if (row == rows.end()) continue;
        next = size_t(row - rows.begin()) + 1;
        EXPECT_EQ((*row)[2], l.visible ? "1" : "0") << "\"" << l.name << "\" is " << (l.visible ? "shown" : "hidden")
                                                    << " on the page but not in the file";
        EXPECT_EQ((*row)[3], l.parent) << "\"" << l.name << "\" is not in the file's group of its page folder";
      }
      EXPECT_GT(drawn, 2);
      for (const HeldLayer& l : onPage.layers) {
        if (!l.holdsMembers) continue;
        bool members = false;
        for (const HeldLayer& m : onPage.layers) members |= m.parent == l.name;
        if (!members) continue;
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r[0] == "group" && r[1] == l.name; }))
            << "the page's folder \"" << l.name << "\" is no group of the file:" << fileNames;
      }
    }
  }

  // 6. The story printed from the story window (File > Print, Ctrl+P) on
  // the "PDF file" printer, the print dialog as it comes: the PDF lands in
  // the documents folder (the home itself in a fresh home) named after the
  // story; pdfinfo gives one sheet a page, each of the story's paper (B4:
  // 728.5 x 1031.8 points); pdfimages finds on each sheet one picture of
  // the whole sheet at the print's 300 dpi, whose pixels are the page's
  // render at that resolution (a text's glyphs, laid again at every size,
  // may lie a few pixels apart). pdftoppm draws each sheet to look at.
  void PrintedToPdf() {
    Road& road = TheRoad();
    road.reached = 6;
    for (const char* tool : {"pdftoppm", "pdfinfo", "pdfimages"})
      if (!pktest::HaveTool(tool)) GTEST_SKIP() << "needs " << tool;
    if (pktest::RunTool("/usr/bin/python3 -c 'import numpy, PIL'") != 0) GTEST_SKIP() << "needs numpy and PIL";
    unsetenv("PK_PRINT_FILE");
    std::set<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(home)) before.insert(e.path().string());
    ASSERT_NO_FATAL_FAILURE(StartOnTheStory());
    PointAtMain();
    driver->Keys("ctrl+p");
    const Window dialog = WaitDialog(pktest::kWaitMs);
    ASSERT_NE(dialog, 0u) << "Ctrl+P opened no print dialog in the story window";
    Shot(dialog, 70, "print-dialog");
    PointAtCaption(dialog);
    driver->Keys("Return");
    ASSERT_TRUE(AnswerDone(71, "print-done")) << "no \"done\" alert after the print";
    Exit();
    std::vector<std::string> made;
    for (const auto& e : std::filesystem::directory_iterator(home))
      if (!before.count(e.path().string()) && e.path().extension() == ".pdf") made.push_back(e.path().string());
    ASSERT_EQ(made.size(), 1u) << "the print wrote " << made.size() << " PDF files in the documents folder " << home;
    const std::string pdf = made[0];
    EXPECT_EQ(std::filesystem::path(pdf).filename().string(), "comic.pdf") << "the printed story is not named after it";
    std::string info;
    ASSERT_EQ(pktest::RunTool("pdfinfo -l 2 '" + pdf + "'", &info), 0) << info;
    std::fprintf(stderr, "%s", info.c_str());
    EXPECT_EQ(pktest::PdfPageCount(pdf), 2) << info;
    for (int p = 1; p <= 2; ++p) {
      SCOPED_TRACE("sheet " + N(p));
      double w = 0, h = 0;
      const size_t at = info.find("Page    " + N(p) + " size:");
      ASSERT_NE(at, std::string::npos) << info;
      ASSERT_EQ(std::sscanf(info.c_str() + at, "Page %*d size: %lf x %lf", &w, &h), 2) << info;
      EXPECT_NEAR(w, kB4WidthPt, 0.5) << "the sheet is not the story's B4 paper";
      EXPECT_NEAR(h, kB4HeightPt, 0.5) << "the sheet is not the story's B4 paper";
      pktest::Raster sheet;
      ASSERT_TRUE(pktest::RenderPdfPage(pdf, p, 100, true, root + "/sheet-" + N(p), sheet));
      PkShot look;
      look.width = sheet.width;
      look.height = sheet.height;
      for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) look.pixels.push_back(*sheet.At(x, y) * 0x010101u);
      EXPECT_TRUE(look.SavePng(shots + "/72-sheet-" + N(p) + ".png"));

      // The sheet's picture against the page rendered whole at 300 dpi, as a
      // print at actual size carries it; the text layers' places (at 300 dpi)
      // are judged apart, and must match too (the render lays texts out in
      // the program's fonts).
      std::string why;
      const pkroad::Picture page = pkroad::RenderSavedPage(road.pages[size_t(p - 1)], 50, &why, true);
      ASSERT_GT(page.width, 0) << why;
      const std::string render = root + "/render-" + N(p) + ".ppm";
      ASSERT_TRUE(page.SavePpm(render));
      std::string texts = "TEXTS = [";
      const HeldPage onPage = HeldPage::Of(road.pages[size_t(p - 1)]);
      ASSERT_TRUE(onPage.readable) << onPage.error;
      for (const HeldLayer& l : onPage.layers)
        if (l.kind == kLayerText && !l.content.IsRectEmpty())
          texts += "(" + N(l.content.left / 2 - 8) + ", " + N(l.content.top / 2 - 8) + ", " + N(l.content.right / 2 + 8) +
                   ", " + N(l.content.bottom / 2 + 8) + "), ";
      auto said = pkroad::Python("PDF = '" + pdf + "'\nSHEET = " + N(p) + "\nRENDER = '" + render + "'\nSTEM = '" + root +
                                     "/picture-" + N(p) + "'\n" + texts + "]\n" + kSheetJudge,
                                 root);
      ASSERT_EQ(said["status"], "0") << said["output"];
      std::fprintf(stderr, "sheet %d:\n%s", p, said["output"].c_str());
      EXPECT_EQ(said["images"], "1") << "the sheet is not one picture: " << said["output"];
      EXPECT_EQ(said["ppi"], "300 300") << said["output"];
      EXPECT_EQ(said["size"], N(page.width) + "x" + N(page.height)) << "the sheet's picture is not the whole page at 300 dpi";
      const long ink = std::atol(said["ink"].c_str());
      EXPECT_GT(ink, 10000) << "sheet " << p << " carries no drawing (72-sheet-" << p << ".png)";
      EXPECT_NEAR(double(ink), double(page.Inked()), page.Inked() * 0.01)
          << "sheet " << p << " does not carry the ink of page " << p << " (72-sheet-" << p << ".png)";
      EXPECT_EQ(said["differing"], "0") << "sheet " << p << " is not the render of page " << p
                                        << " outside its texts (72-sheet-" << p << ".png): " << said["output"];
      EXPECT_EQ(said["differing.texts"], "0") << "sheet " << p << "'s texts are not those of the render of page " << p
                                              << " (72-sheet-" << p << ".png): " << said["output"];
    }
  }

  std::string home;
  HeldPage held;
  KxRect view;  // the page view's part of the main window
  uint32_t viewBackground = 0;  // its colour round a page
};

TEST_F(ComicRoad, Step1PanelsPenAndToneOnPage1OfANewTwoPageStory) {
  Walk(1);
}

TEST_F(ComicRoad, Step2ABalloonWithVerticalTextAndAPerspectiveRulerTheStrokesFollow) {
  Walk(2);
}

TEST_F(ComicRoad, Step3EffectLinesABlurA3DLayerAndAMaterial) {
  Walk(3);
}

TEST_F(ComicRoad, Step4TheStoryReopensFromTheRecentFiles) {
  Walk(4);
}

TEST_F(ComicRoad, Step5EveryPageExportsAsPngAndPsdThatOutsideReadersJudge) {
  Walk(5);
}

TEST_F(ComicRoad, Step6TheStoryPrintsToAPdfOfItsPaperNamedAfterIt) {
  Walk(6);
}

}  // namespace
