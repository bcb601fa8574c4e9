// The B4 page of the page benchmarks (BenchPage.h: line art over the whole page, grey panels
// and tone panels, ten layers at 600 dpi) in a page document, exported as a layered Photoshop
// file through the program's PSD plug-in as File > Export writes it: each layer rendered
// alone into the page-sized target and written as one plug-in layer, grey, at 100 %. There is
// no outside reference for this step. Before the timing, one export is read back by
// python3-psd-tools when it is installed: the file must hold a layer for each of the ten.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchPage.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKOutputSettings.h"
#include "PKPageDocument.h"
#include "PKPageExport.h"
#include "PKPageOutput.h"

using namespace PKTOOL;
using namespace benchpage;

namespace {

struct PsdPage {
  PKPageDocument doc;
  PKFPIManager modules;
  PKFPIModule* module = nullptr;
  std::string folder;

  PsdPage() {
    FillPageDocument(doc);
    char tmpl[] = "/tmp/pkbench-psd-XXXXXX";
    if (mkdtemp(tmpl)) folder = tmpl;
    modules.Scan(KxFilePath(PK_BENCH_PLUGIN_DIR));
    module = modules.FindModuleForFile(KxFilePath("/x.psd"), 0);
  }
  ~PsdPage() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

  // One export into `path`, as the export command makes it: 1 when written.
  int Export(const std::string& path) {
    PKOutputSettings settings;
    settings.Zoom = 100.0;
    settings.Side = 0;
    settings.DstResolution = 600.0;
    settings.Details.Color = 1;
    settings.Details.OutputArea = 1;
    settings.Details.PSLayerMerge = 0;
    const PKPageExportGeometry g = ComputePageExportGeometry(&doc, settings, 0, 0, KxRect());
    KxVOffscreen* target = KxVOffscreen::CreateOffscreen(8);
    target->Create(kxGetVirtualMemory(), g.width, g.height, g.resolution);
    PKPageOutputContext context;
    doc.GetPageInfo()->GetPixelRects(settings.Zoom, settings.Side, 1, 1, &context.leftUsed, &context.leftSource,
                                     &context.rightUsed, &context.rightSource);
    context.pageWidth = g.pageWidth;
    context.pageHeight = g.pageHeight;
    PlaceExportSides(context, g.width, g.height);
    context.settings = &settings;
    context.target = &target;
    context.layers = &doc.GetLayers();
    context.page = &doc;
    context.outputPage = settings.Side;
    int written = 0;
    try {
      written = WritePageImageFile(context, module, KxFilePath(path.c_str()));
    } catch (...) {
      written = 0;
    }
    KxVOffscreen::DeleteOffscreen(target);
    return written;
  }
};

PsdPage& ThePsdPage() {
  static PsdPage* page = new PsdPage;
  return *page;
}

// Once per process: an export that psd-tools reads with at least ten layers (or, without
// psd-tools, a file that was written).
bool PsdWritten() {
  static const bool ok = [] {
    PsdPage& p = ThePsdPage();
    if (!p.module || p.folder.empty()) {
      std::fprintf(stderr, "PsdExport: no PSD plug-in in %s\n", PK_BENCH_PLUGIN_DIR);
      return false;
    }
    const std::string path = p.folder + "/check.psd";
    if (p.Export(path) != 1 || !std::filesystem::exists(path)) {
      std::fprintf(stderr, "PsdExport: the export wrote no file\n");
      return false;
    }
    if (std::system("/usr/bin/python3 -c 'import psd_tools' 2>/dev/null") != 0) return true;
    const std::string command = "/usr/bin/python3 -c 'import sys; from psd_tools import PSDImage; "
                                "print(len(list(PSDImage.open(sys.argv[1]).descendants())))' " + path;
    FILE* pipe = popen(command.c_str(), "r");
    int layers = -1;
    if (pipe) {
      if (std::fscanf(pipe, "%d", &layers) != 1) layers = -1;
      pclose(pipe);
    }
    std::fprintf(stderr, "PsdExport: psd-tools reads %d layers\n", layers);
    return layers >= kLayers;
  }();
  return ok;
}

void PsdExport(benchmark::State& state) {
  if (!PsdWritten()) return state.SkipWithError("the PSD export did not write a readable file");
  PsdPage& p = ThePsdPage();
  const std::string path = p.folder + "/page.psd";
  for (auto _ : state) benchmark::DoNotOptimize(p.Export(path));
}
BENCHMARK(PsdExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
