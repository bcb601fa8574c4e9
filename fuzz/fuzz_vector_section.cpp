// Vector stroke sections ('PKYS' 'VECT'): read into a stroke data base, then
// written, searched and drawn, so whatever a section leaves behind is used.
#include <cstring>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKVectorDataBase.h"
#include "PKVectorDraw.h"
#include "qzw/qzMemory.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  QZHANDLE h = qzAlloc(static_cast<uint32_t>(size + 1), 0, nullptr);
  if (size) std::memcpy(qzLock(h), data, size);
  qzUnlock(h);
  KxArchiveMem in;
  in.Attach(h, static_cast<uint32_t>(size));
  in.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  PKVectorDataBase db;
  db.Initialize();
  db.Search().Initialize(KxRect(0, 0, 4800, 4800));
  try {
    db.Read(in);
  } catch (const KxException&) {
    return 0;
  }
  KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  db.Write(out);
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
  image->Create(kxGetVirtualMemory(), 64, 64, 600);
  {
    PKVectorDraw draw;
    draw.Initialize();
    draw.Begin(image, KxPoint(0, 0), 64, 1200, &db, nullptr, nullptr);
    db.Search().FindInRect(db.Store(), KxRect(0, 0, 4800, 4800));
    for (int s : db.Search().GetResults()) {
      RECT changed;
      draw.DrawPacket(s, &changed);
    }
    draw.Terminate();
  }
  KxVOffscreen::DeleteOffscreen(image);
  db.Compact();
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Bytes;
using pkfuzz::Seed;

// Stroke sections written by the vector engine: empty, and with strokes of
// plain, pressure and filled kinds.
void VectorSeeds() {
    PKVectorDataBase db;
  db.Initialize();
  db.Search().Initialize(KxRect(0, 0, 4800, 4800));
  auto write = [&](const char* name) {
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    db.Write(out);
    Seed("fuzz_vector_section", name, Bytes(out));
  };
  write("empty");
  _VSTROKEHEADER header{};
  header.drawFlags = 1;
  header.color = 0xFF000000u;
  header.pen.tipRatio = 1.0f;
  header.pen.tipSize = 40.0f;
  _VCURVE pieces[3] = {{100, 100, 900, 400, 1600, 300, 0, 0, 2, 0},
                       {0, 0, 2000, 900, 2400, 2000, 0, 2, 1, 0},
                       {0, 0, 1200, 2600, 300, 2400, 0, 3, 1, 0}};
  _VVPRESSURE pres[4] = {{0.3f, 1, 0, 0}, {0.9f, 1, 0, 800}, {1.2f, 1, 0, 1200}, {0.5f, 1, 0, 900}};
  db.AddStroke(pieces, 3, pres, 4, header);
  write("pressure");
  header.flags = 1;
  header.pen.tipShape = 2;
  header.pen.tipVertexCount = 3;
  db.AddStroke(pieces, 2, nullptr, 0, header);
  write("filled");
}

}  // namespace

PK_FUZZ_SEEDS(VectorSeeds)
