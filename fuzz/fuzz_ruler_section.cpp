// Ruler sections of ruler-family layer files: read into a ruler set, then
// copied, restored, measured and written, so whatever a section leaves behind
// is used.
#include <cstring>
#include <string>

#include "FuzzSeeds.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "PKRuler.h"
#include "PKRulerObject.h"
#include "PKRulerVanishV3.h"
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
    // A vanishing-point ruler guides a stroke and takes its edits with what it read.
    if (auto* vanish = dynamic_cast<PKRulerVanishV3*>(object)) {
      KxPoint target;
      vanish->ChooseGuideTarget(target, KxPoint(10, 10), 30, 600);
      const KxPointD pointer(100, 100);
      vanish->Move(PKRulerMove{5, 5, 0, &pointer});
      vanish->MakeHorizontal();
      for (int p = 0; p < vanish->GetVanishPointCount(); ++p) {
        vanish->ToggleInfinity(p);
        vanish->DeleteSelectedThroughLines(p, 0);
      }
      vanish->RemoveVanishPoint(vanish->GetVanishPointCount() - 1);
    }
  }
  KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  ruler.Serialize(out);
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Bytes;
using pkfuzz::Seed;

// Ruler sections: an empty set and one with every kind the factory makes, with
// selections, stamps, a closed ellipse and the special rulers' centres.
void RulerSeeds() {
  auto write = [](const std::string& name, PKRuler& ruler) {
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    ruler.Serialize(out);
    Seed("fuzz_ruler_section", name, Bytes(out));
  };
  PKRuler empty;
  write("empty", empty);
  PKRuler all;
  all.SetColors(0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu);
  PKRulerDataBase* set = all.GetDataBase();
  for (uint32_t kind = 0; kind <= kRulerVanishV3; ++kind) {
    PKRulerObject* object = CreateRulerObject(kind);
    if (!object) continue;
    const int vertices = kind == kRulerStraight ? 3 : kind == kRulerCurve ? 8 : 0;
    for (int i = 0; i < vertices; ++i) object->AddVertex(KxPointD(i * 960.0, (i % 3) * 480.0));
    object->SetClosed(kind == kRulerCurve ? 1 : 0);
    if (kind == kRulerCurve) object->SetEllipseMode(1);
    object->SetVertex(0, 4800, 4800);
    set->AddObject(object);
    set->SelectObject(object, kind % 2);
    object->SelectSegment(0, 1);
    object->SelectVertex(0, 1);
  }
  write("every-kind", all);
}

}  // namespace

PK_FUZZ_SEEDS(RulerSeeds)
