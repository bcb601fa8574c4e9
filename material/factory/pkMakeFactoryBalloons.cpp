// Makes the factory balloon materials from their list in the resources: each
// line becomes a balloon design (a balloon drawn from a closed ruler outline,
// with a text area inside it, no text yet) registered as a material in the
// balloon folder "对话框素材" of the output folder, as a user's balloon
// registered from the page is. Run at build time; a line that does not read as
// a balloon stops the build.
//   pkMakeFactoryBalloons LIST OUTPUT-FOLDER
// Line: name | shape (ellipse, box) | width mm | height mm | line width mm
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxLength.h"
#include "KxRect.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKMaterial.h"
#include "PKPageInfo.h"
#include "PKRulerLayer.h"
#include "PKRulerLayerMaker.h"
#include "PKRulerObject.h"
#include "PKServices.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "PKVectorShapes.h"
#include "PkFactoryList.h"
#include "win32/codepage.h"

namespace {

using namespace PKTOOL;

constexpr double kRulerUnitsPerInch = 9600.0;
constexpr int kBalloonDepth = 32;
constexpr int kBalloonResolutionLevel = 3;
// The folder of balloon materials, as the program names it (its string 2104).
constexpr const char* kBalloonFolder = "对话框素材";

double Number(const std::string& s, double least, double most) {
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (s.empty() || !end || *end != '\0' || !(v >= least && v <= most))
    throw pkfactory::LineError{"width, height and line width are millimetres in range"};
  return v;
}

// The closed outline of the shape over the rectangle (ruler units).
std::unique_ptr<PKRulerObject> Outline(const std::string& shape, const KxRect& r) {
  std::unique_ptr<PKRulerObject> object;
  if (shape == "ellipse") {
    std::vector<KxPointD> outline;
    if (EllipseToPolygonInRect(r, nullptr, &outline, 0.0, 256, 16) < 2)
      throw pkfactory::LineError{"the ellipse is too small"};
    outline.pop_back();  // the closing point repeats the first
    object.reset(CreateRulerObject(kRulerCurve));
    for (const KxPointD& p : outline) object->AddVertex(p);
    object->SetClosed(1);
    object->FindMajorAxis();
  } else if (shape == "box") {
    object.reset(CreateRulerObject(kRulerStraight));
    for (const KxPointD& p : {KxPointD(r.left, r.top), KxPointD(r.right, r.top), KxPointD(r.right, r.bottom),
                              KxPointD(r.left, r.bottom)})
      object->AddVertex(p);
    object->SetClosed(1);
  } else {
    throw pkfactory::LineError{"shape is ellipse or box"};
  }
  return object;
}

}  // namespace

int main(int argc, char** argv) {
  // Ruler and text layers come from their libraries, as in the program.
  pkInstallServices(pkServicesChanged([](PKServices& s) {
    pkWireRulerLayers(s);
    pkWireTextLayers(s);
  }));
  return pkfactory::Run(argc, argv, "pkMakeFactoryBalloons", "balloons", "factory balloons", 5,
                        [&](const std::vector<std::string>& f, const std::string& out) {
    const std::string folderName = out + "/" + kBalloonFolder;
    mkdir(folderName.c_str(), 0755);
    const KxFilePath folder(pkUtf8ToAnsi(folderName).c_str());
    const std::string name = pkUtf8ToAnsi(f[0]);
    if (name.empty() || name.size() > 255) throw pkfactory::LineError{"a name of 1 to 255 bytes"};
    const double widthMm = Number(f[2], 5.0, 200.0), heightMm = Number(f[3], 5.0, 200.0);
    const double lineMm = Number(f[4], 0.1, 5.0);

    // A design page as the material library reads its layers on (paper 1).
    PKPageInfo page;
    page.SetPaper(1, 0);
    const double base = page.GetBaseResolution();
    const int w = KxLength(widthMm, KxLength::kUnitMillimeter, base).GetAsPixel(base);
    const int h = KxLength(heightMm, KxLength::kUnitMillimeter, base).GetAsPixel(base);
    const int left = (page.GetPagePixelWidth() - w) / 2, top = (page.GetPagePixelHeight() - h) / 2;
    const KxRect shape(left, top, left + w, top + h);
    const double toRuler = kRulerUnitsPerInch / base;
    const KxRect units(long(shape.left * toRuler), long(shape.top * toRuler), long(shape.right * toRuler),
                       long(shape.bottom * toRuler));

    PKLayerArray shapes;
    shapes.SetOwnsLayers(1);
    std::unique_ptr<PKLayer> made(CreateLayer(kLayerRuler, -1, &page));
    auto* rulers = dynamic_cast<PKRulerLayer*>(made.get());
    if (!rulers) throw pkfactory::LineError{"no ruler layer could be made"};
    rulers->Initialize(name.c_str());
    rulers->AddObject(Outline(f[1], units).release());
    rulers->UpdateObjectBounds();
    rulers->UpdateBounds();
    shapes.InsertLayer(made.release(), 0, -1);
    std::vector<int32_t> ids{shapes.GetLayer(0)->GetId()};

    std::unique_ptr<PKLayer> group(CreateLayer(kLayerTextGroup, -1, &page));
    auto* balloon = dynamic_cast<PKTextGroupLayer*>(group.get());
    if (!balloon) throw pkfactory::LineError{"no balloon layer could be made"};
    balloon->SetLineWidth(KxLength(lineMm, KxLength::kUnitMillimeter, base));
    balloon->SetOutlineColour(0xFF000000u);
    balloon->SetFillColour(0xFFFFFFFFu);
    const double reduced = page.GetReducedResolution(kBalloonResolutionLevel);
    if (balloon->ComposeFromLayers(&shapes, ids, kBalloonDepth, reduced, name.c_str()) != 1)
      throw pkfactory::LineError{"the outline drew nothing"};
    // The text area: the largest box inside the outline (an ellipse's
    // inscribed rectangle, a box less a margin of a tenth), in the balloon's
    // pixels relative to its rectangle.
    const double inset = f[1] == "ellipse" ? (1.0 - 1.0 / std::sqrt(2.0)) / 2.0 : 0.1;
    const KxRect text(long(shape.left + w * inset), long(shape.top + h * inset), long(shape.right - w * inset),
                      long(shape.bottom - h * inset));
    const KxRect rect = balloon->GetLayerRect();
    const KxPoint at = balloon->GetPosition();
    const double high = page.GetHighResolution() > 0 ? page.GetHighResolution() : base;
    const long dx = rect.left + long(at.x * reduced / high), dy = rect.top + long(at.y * reduced / high);
    auto toBalloon = [&](long pagePixels) { return long(pagePixels * reduced / base); };
    balloon->SetFrameRect(KxRect(toBalloon(text.left) - dx, toBalloon(text.top) - dy, toBalloon(text.right) - dx,
                                 toBalloon(text.bottom) - dy));
    PKMaterial material;
    if (material.RegisterLayer(folder, balloon) != 0) throw pkfactory::LineError{"the balloon was refused as material"};
  });
}
