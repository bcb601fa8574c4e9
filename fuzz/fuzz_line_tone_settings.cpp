// Line-and-tone settings as a converted group keeps them in its layer file:
// the section is read, then the conversion runs with whatever it holds over
// a small drawing, in preview and final form, for each layer type and both
// line methods. A damaged record must fail the run cleanly.
#include <cstring>
#include <memory>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PK2DRXInfo.h"
#include "PK2DRXSettings.h"
#include "PKFilter2DRX.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "qzw/qzMemory.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  QZHANDLE h = qzAlloc(static_cast<uint32_t>(size + 1), 0, nullptr);
  if (!h) return 0;
  if (size) std::memcpy(qzLock(h), data, size);
  qzUnlock(h);
  KxArchiveMem in;
  in.Attach(h, static_cast<uint32_t>(size));
  in.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  PK2DRXInfo info;
  try {
    info.Read(in);
  } catch (const KxException&) {
    return 0;
  }
  KxVOffscreen::DeleteOffscreen(info.firstImage);
  KxVOffscreen::DeleteOffscreen(info.sourceImage);
  info.firstImage = info.sourceImage = nullptr;

  PKPageDocument page;
  *page.GetPageInfo() = PKPageInfo(150.0, 120, 100);
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> source(KxVOffscreen::CreateOffscreen(8),
                                                                 KxVOffscreen::DeleteOffscreen);
  source->Create(kxGetVirtualMemory(), 60, 50, 150.0);
  source->RectFill(KxRect(5, 5, 40, 30), 0, 0xFF000000u);
  source->RectFill(KxRect(20, 25, 55, 45), 0, 0xFF808080u);
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> result(KxVOffscreen::CreateOffscreen(8),
                                                                 KxVOffscreen::DeleteOffscreen);
  result->Create(kxGetVirtualMemory(), 60, 50, 150.0);

  for (int preview : {1, 0}) {
    PK2DRXSettings settings;
    settings.TakeInfo(info);
    settings.createdLayers = KxTArray<PKLayer*>();
    settings.sourceImage = source.get();
    settings.resultImage = result.get();
    PKFilter2DRX().Run(settings, &page, preview, 0, nullptr);
    for (int i = 0; i < settings.createdLayers.GetSize(); ++i) delete settings.createdLayers[i];
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Bytes;
using pkfuzz::Seed;

// Line-and-tone settings sections: the defaults of each layer type, the
// edge-following method, and raster levels inside the tone ranges.
void LineToneSeeds() {
  for (int type = 0; type <= 4; ++type) {
    PK2DRXSettings settings;
    settings.LayersType = type;
    settings.UseAlgorithm1 = type % 2;
    settings.FakeCount = 3;
    settings.Fake[0] = 60;
    settings.Fake[1] = 130;
    settings.Fake[2] = 255;
    settings.Shave = type == 4 ? 3 : 1;
    settings.LineWidth = type - 2;
    settings.ImageWidth = 10.16;
    settings.ImageHeight = 8.47;
    PK2DRXInfo info;
    settings.GiveInfo(info);
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    info.Write(out);
    Seed("fuzz_line_tone_settings", "type-" + std::to_string(type), Bytes(out));
  }
}

}  // namespace

PK_FUZZ_SEEDS(LineToneSeeds)
