// The output steps that several roads walk: a saved page rendered in this
// process as the export and the print render it, outside judges in python3
// (PIL for flat images, psd-tools for layered files), File > Export through
// the export and save dialogs, and File > Print on the "PDF file" printer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessPageView.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKOutputSettings.h"
#include "PKPageDocument.h"
#include "PKPageExport.h"
#include "PKPageInfo.h"
#include "PKPageOutput.h"
#include "PKRasterDrawEntry.h"
#include "PKServices.h"
#include "PKToneEngine.h"
#include "PkPdfTools.h"
#include "PkRoadFixture.h"
#include "win32/codepage.h"

namespace pkroad {

using namespace PKTOOL;

// An RGB picture, rows top to bottom.
struct Picture {
  int width = 0, height = 0;
  double resolution = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  bool Dark(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const uint32_t p = At(x, y);
    return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 128;
  }
  int Inked() const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += Dark(x, y);
    return n;
  }
  // Written as a binary PPM for the outside judges.
  bool SavePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (uint32_t p : pixels) {
      const char rgb[3] = {char(p >> 16 & 255), char(p >> 8 & 255), char(p & 255)};
      out.write(rgb, 3);
    }
    return bool(out);
  }
};

// The saved page as the export renders it, in colour, with the bleed (the
// export dialog's first area), at the scale in percent: opened from its file in this process, away from the
// program that wrote it. `whole` renders the whole page with the same layers,
// crop marks included, as a print at actual size carries it, in two levels as
// the print's default colour mode (monochrome) has it.
inline Picture RenderSavedPage(const std::string& pageFile, double zoom, std::string* why, bool whole = false) {
  PkRoadTest::EnsureMemoryPool();
  // Texts laid out in the program's fonts (a face the machine lacks is the
  // program's default face): the layer model's own fonts would ask the system
  // for the face by name, which answers a missing one with another face of
  // other measures, and the columns would come out of another length.
  struct ProgramTexts {
    HMODULE previous = kxwSetInstanceHandle(pkAppModule());
    ~ProgramTexts() { kxwSetInstanceHandle(previous); }
  } texts;
  HeadlessApp fonts;
  // The layers draw through the renderer the program wires at start-up.
  PKRasterDrawEntry renderer;
  PKServicesScope scope{pkServicesChanged([&](PKServices& s) {
    s.layerRenderer = &renderer;
    s.app = &fonts;
    PKTOOL::pkWireToneEngine(s);
  })};
  Picture picture;
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  KxFilePath path(pageFile.c_str());
  try {
    if (doc.OnOpenDocument(path) != 1) return *why = "the page did not open", picture;
  } catch (const KxException& e) {
    return *why = "the page did not open: code " + std::to_string(e.GetErrorCode()), picture;
  }
  PKOutputSettings settings;
  settings.Details.Color = whole ? 0 : 2;
  settings.Details.OutputArea = 1;
  settings.Zoom = zoom;
  settings.Side = 0;
  PKPageExportGeometry g = ComputePageExportGeometry(&doc, settings, 0, 0, KxRect());
  if (whole) {
    g.width = g.pageWidth;
    g.height = g.pageHeight;
  }
  KxVOffscreen* target = KxVOffscreen::CreateOffscreen(24);
  target->Create(kxGetVirtualMemory(), g.width, g.height, g.resolution);
  target->SetClearColor(0x00FFFFFFu);
  PKPageOutputContext context;
  doc.GetPageInfo()->GetPixelRects(zoom, 0, whole ? 0 : 1, whole ? 0 : 1, &context.leftUsed, &context.leftSource,
                                   &context.rightUsed, &context.rightSource);
  // The page's size first, as the export has it: the sides are cut to the
  // page (a finish area with bleed may reach past it).
  context.pageWidth = g.pageWidth;
  context.pageHeight = g.pageHeight;
  PlaceExportSides(context, g.width, g.height);
  context.settings = &settings;
  context.target = &target;
  context.layers = &doc.GetLayers();
  context.page = &doc;
  context.outputPage = 0;
  if (RenderPageImage(context) != 0) {
    *why = "the render was cancelled";
  } else {
    picture.width = g.width;
    picture.height = g.height;
    picture.resolution = g.resolution;
    picture.pixels.resize(size_t(g.width) * g.height);
    KxVOffscreenAutoLock lock(target, 0);
    for (int y = 0; y < g.height; ++y) {
      target->MoveCursor(0, y);
      uint32_t* row = picture.pixels.data() + size_t(y) * g.width;
      for (int x = 0; x < g.width; ++x) {
        // Colour words hold red in their low byte (0xAABBGGRR).
        const uint32_t c = target->Get24BitColor();
        row[x] = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        if (x + 1 < g.width) target->NextCursorX();
      }
    }
  }
  KxVOffscreen::DeleteOffscreen(target);
  return picture;
}

// The names of the page's layers that hold pixels of their own, bottom first.
inline std::vector<std::string> DrawingLayerNames(const std::string& pageFile) {
  PkRoadTest::EnsureMemoryPool();
  std::vector<std::string> names;
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  KxFilePath path(pageFile.c_str());
  if (doc.OnOpenDocument(path) != 1) return names;
  const PKLayerArray& layers = doc.GetLayers();
  for (int i = layers.First(); i < layers.GetCount(); ++i)
    if (layers.GetLayer(i)->GetTypeCode() == kLayerRasterV3) names.push_back(pkAnsiToUtf8(layers.GetLayer(i)->GetName().GetStr()));
  return names;
}

// What python3 with PIL and psd-tools says: one "key value" line each.
inline std::map<std::string, std::string> Python(const std::string& script, const std::string& folder) {
  const std::string file = folder + "/judge.py";
  std::ofstream(file) << script;
  std::string out;
  const int status = pktest::RunTool("/usr/bin/python3 '" + file + "'", &out);
  std::map<std::string, std::string> said;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t space = line.find(' ');
    if (space != std::string::npos) said[line.substr(0, space)] = line.substr(space + 1);
  }
  said["status"] = std::to_string(status);
  said["output"] = out;
  return said;
}

// The flat images' verdicts: each file's format, size, resolution and how
// its pixels stand against the reference (a PPM of the page's render).
inline constexpr char kFlatJudge[] = R"(
from PIL import Image, ImageChops
ref = Image.open(REF).convert('RGB')
def ink(im):
    return im.convert('L').point(lambda v: 255 if v < 128 else 0)
def compare(name, im):
    diff = ImageChops.difference(im, ref).split()
    most = ImageChops.lighter(ImageChops.lighter(diff[0], diff[1]), diff[2]).histogram()
    print(name + '.differing', sum(most[1:]))
    print(name + '.where', ImageChops.lighter(ImageChops.lighter(diff[0], diff[1]), diff[2]).getbbox())
    print(name + '.worst', max([i for i, n in enumerate(most) if n] or [0]))
    print(name + '.levels', ImageChops.difference(ink(im), ink(ref)).histogram()[255])
for name in NAMES:
    try:
        im = Image.open(FOLDER + '/' + name)
        im.load()
    except Exception as e:
        print(name + '.error', repr(e).replace('\n', ' '))
        continue
    print(name + '.format', im.format)
    print(name + '.size', '%dx%d' % im.size)
    dpi = im.info.get('dpi', (0, 0))
    print(name + '.dpi', '%d' % round(float(dpi[0])))
    rgb = im.convert('RGB')
    if rgb.size == ref.size:
        compare(name, rgb)
)";

// The layered file's verdict: its layers bottom first (kind and name), each
// pixel layer's ink and where it lies, and its stored merged image and its
// layers composed over white, each against the reference.
inline constexpr char kPsdJudge[] = R"(
from psd_tools import PSDImage
from PIL import Image, ImageChops
psd = PSDImage.open(PSD)
print('size', '%dx%d' % psd.size)
names = []
def walk(group, depth):
    for layer in group:
        names.append(('group:' if layer.is_group() else '') + layer.name)
        if layer.is_group():
            walk(layer, depth + 1)
walk(psd, 0)
print('layers', '|'.join(names))
for layer in psd.descendants():
    if layer.is_group():
        continue
    im = layer.topil()
    if im is None:
        print('ink.' + layer.name.replace(' ', '_'), '0 0 0 0 0')
        continue
    im = im.convert('RGBA')
    ink = 0; box = [10**9, 10**9, -1, -1]
    px = im.load()
    for y in range(im.size[1]):
        for x in range(im.size[0]):
            r, g, b, a = px[x, y]
            if a >= 128 and r + g + b < 384:
                ink += 1
                X = x + layer.left; Y = y + layer.top
                box = [min(box[0], X), min(box[1], Y), max(box[2], X + 1), max(box[3], Y + 1)]
    print('ink.' + layer.name.replace(' ', '_'), ink, *box)
ref = Image.open(REF).convert('RGB')
ink = lambda im: im.convert('L').point(lambda v: 255 if v < 128 else 0)
# The merged image the file stores: the page as its flat export shows it.
stored = psd.topil()
if stored is not None and stored.size == ref.size:
    print('composite.levels', ImageChops.difference(ink(stored.convert('RGB')), ink(ref)).histogram()[255])
# The layers composed here, over white paper.
merged = psd.composite(ignore_preview=True).convert('RGBA')
paper = Image.new('RGBA', merged.size, (255, 255, 255, 255))
merged = Image.alpha_composite(paper, merged).convert('RGB')
if merged.size == ref.size:
    print('merged.levels', ImageChops.difference(ink(merged), ink(ref)).histogram()[255])
)";

inline std::string PyList(const std::vector<std::string>& names) {
  std::string out = "[";
  for (const std::string& n : names) out += "'" + n + "', ";
  return out + "]";
}

// File > Export and File > Print as a person walks them, on a road's fixture.
template <class Base>
class WithOutputSteps : public Base {
 protected:
  using Base::driver;
  using Base::main;
  using Base::root;
  using Base::Shot;
  using Base::WaitDialog;
  using Base::PointAtCaption;
  using Base::PointAtMain;
  using Base::DialogsGone;

  // Answers the information alert that ends an export or a print ("done",
  // under the program's title: the progress windows have titles of their
  // own) with Return; false when none came. A story's layered export under
  // the sanitizers takes about 30 s on a busy machine and over a minute when
  // it is overloaded (load three times its cores): the alert is waited for
  // three minutes, and comes as soon as the work is done.
  bool AnswerDone(int step, const char* name) {
    const Window alert = WaitDialog(180000, PkProgramDriver::kMainTitle);
    if (!alert) return false;
    Shot(alert, step, name);
    PointAtCaption(alert);
    driver->Keys("Return");
    return DialogsGone(10000);
  }

  // File > Export > by pixel count (Alt, Down, E, P): the export dialog.
  Window OpenExportDialog() {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("e");
    driver->Keys("p");
    return WaitDialog(10000, "导出图像");
  }
  // The page in view exported through the export dialog (RGB colour, Alt+C;
  // with a scale, that percent typed into its scale box, Alt+Z) and the save
  // dialog: the type chosen in its type list by the keyboard (Alt+T, Home,
  // then Down `type` times), the new file's full path typed into its name box
  // (Alt+N) and Return; the "done" alert answered.
  void ExportPage(int step, int type, const std::string& file, const std::string& scale = "") {
    const Window dialog = OpenExportDialog();
    ASSERT_NE(dialog, 0u) << "File > Export > by pixel count opened no export dialog";
    PointAtCaption(dialog);
    driver->Keys("alt+c");
    if (!scale.empty()) {
      driver->Keys("alt+z ctrl+a");
      driver->Xdotool("type --delay 50 '" + scale + "'");
      driver->Keys("Tab");
      driver->WaitIdle();
    }
    Shot(dialog, step, "export-dialog");
    driver->Keys("Return");
    const Window save = WaitDialog(10000, "另存为");
    ASSERT_NE(save, 0u) << "no save dialog after the export dialog's OK";
    PointAtCaption(save);
    std::string keys = "alt+t Home";
    for (int i = 0; i < type; ++i) keys += " Down";
    driver->Keys(keys);
    driver->Keys("alt+n");
    driver->Xdotool("type --delay 20 '" + file + "'");
    Shot(save, step, "save-dialog");
    driver->Keys("Return");
    ASSERT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(file); }, 60000))
        << "no file written at " << file << " (see " << step << "-save-dialog.png)";
    ASSERT_TRUE(AnswerDone(step, "export-done")) << "no \"done\" alert after the export of " << file;
  }
  // File > Print (Ctrl+P) on the "PDF file" printer, its document written
  // where PK_PRINT_FILE says, then moved to `pdf`.
  void Print(int step, const std::string& pdf) {
    const std::string printed = root + "/printed.pdf";
    std::filesystem::remove(printed);
    PointAtMain();
    driver->Keys("ctrl+p");
    const Window dialog = WaitDialog(10000);
    ASSERT_NE(dialog, 0u) << "Ctrl+P opened no print dialog";
    Shot(dialog, step, "print-dialog");
    PointAtCaption(dialog);
    driver->Keys("Return");
    ASSERT_TRUE(AnswerDone(step, "print-done")) << "no \"done\" alert after the print";
    ASSERT_TRUE(std::filesystem::exists(printed)) << "the PDF printer wrote nothing at " << printed;
    std::filesystem::rename(printed, pdf);
  }
};

}  // namespace pkroad
