// Vector stroke sections ('PKYS' 'VECT'): read into a stroke data base, then
// written, searched and drawn, so whatever a section leaves behind is used.
#include <cstring>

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
