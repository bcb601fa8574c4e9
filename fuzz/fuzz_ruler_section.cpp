// Ruler sections of ruler-family layer files: read into a ruler set, then
// copied, restored, measured and written, so whatever a section leaves behind
// is used.
#include <cstring>

#include "KxArchiveMem.h"
#include "KxException.h"
#include "PKRuler.h"
#include "PKRulerObject.h"
#include "qzw/qzMemory.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QZHANDLE h = qzAlloc(static_cast<uint32_t>(size + 1), 0, nullptr);
  if (!h) return 0;
  if (size) std::memcpy(qzLock(h), data, size);
  qzUnlock(h);
  KxArchiveMem in;
  in.Attach(h, static_cast<uint32_t>(size));
  in.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  PKRuler ruler;
  ruler.SetResolution(600);
  try {
    ruler.Serialize(in);
  } catch (const KxException&) {
    // The objects read before the fault stay and are used below.
  }
  PKRulerDataBase* set = ruler.GetDataBase();
  PKRulerDataBase copy;
  copy.CopyFrom(*set);
  copy.RestoreFrom(copy);
  for (int i = 0; i < copy.GetCount(); ++i) {
    PKRulerObject* object = copy.GetObjectAt(i);
    object->UpdateBounds();
    object->CountSelectedSegments();
    for (int v = 0; v < object->GetVertexCount(); ++v) ruler.RulerToPage(object->GetVertex(v).x, object->GetVertex(v).y);
    copy.SelectObject(object, 1);
    if (object->GetVertexCount() > 0) copy.SelectSegment(object, object->GetVertexCount() - 1, 1);
  }
  KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  ruler.Serialize(out);
  return 0;
}
