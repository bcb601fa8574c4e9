// Filter plug-in parameter records from outside (a layer file's or an action
// step's settings): read through the program's sample filter, loaded from the
// build's PlugIn folder as the program loads it, and written back; and the
// host's archive and handle suites driven as a module may drive them, with
// counts, sizes, offsets and sections taken from the input, over the record.
//
// Input: u8 length n and n bytes of a script for the suites (one operation a
// byte, its arguments taken from the bytes after it), then the record.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxHandle.h"
#include "PKFilterPlugInBlock.h"
#include "PKLPIManager.h"

namespace {

PKLPIModule* g_sample = nullptr;
const uint8_t* g_script = nullptr;
size_t g_scriptLeft = 0;

uint32_t Arg() {
  uint32_t v = 0;
  for (int i = 0; i < 4 && g_scriptLeft > 0; ++i, --g_scriptLeft) v |= uint32_t(*g_script++) << (8 * i);
  return v;
}

// A module that runs the script through the suites of its call.
int32_t ScriptModule(int32_t, PKLPIParam* p) {
  PKLPIArchiveSuite* a = p->archiveSuite;
  PKLPIHandleSuite* h = p->handleSuite;
  PKLPIArchiveObject* ar = p->archive;
  char text[300];
  uint8_t buffer[512];
  while (g_scriptLeft > 0) {
    const uint8_t op = *g_script++;
    --g_scriptLeft;
    switch (op % 16) {
      case 0: a->Read(ar, buffer, Arg() % sizeof buffer); break;
      case 1: { uint8_t v; a->ReadU8(ar, &v); break; }
      case 2: { uint16_t v; a->ReadU16(ar, &v); break; }
      case 3: { uint32_t v; a->ReadU32(ar, &v); break; }
      case 4: { double v; a->ReadDouble(ar, &v); break; }
      case 5: a->ReadString(ar, text, int32_t(Arg() % (sizeof text + 1))); break;
      case 6: a->Seek(ar, int32_t(Arg()), Arg() % 4); break;
      case 7: a->BeginSection(ar); break;
      case 8: a->EndSection(ar); break;
      case 9: a->SeekSection(ar); break;
      case 10: (void)a->GetSectionSize(ar), (void)a->GetRemainingSectionSize(ar); break;
      case 11: h->Alloc(p->settings, Arg() % 65536); break;
      case 12: h->ReAlloc(p->settings, Arg() % 65536); break;
      case 13: {
        const uint32_t n = h->GetSize(p->settings);
        if (void* block = h->Lock(p->settings)) {
          std::memset(block, 0x5A, n);  // a module may write its whole block
          h->Unlock(p->settings);
        }
        break;
      }
      case 14: h->Free(p->settings); break;
      default: (void)a->GetPosition(ar), (void)a->GetLength(ar), (void)h->IsValid(p->settings); break;
    }
    if (a->IsLoading(ar) == 0) break;
  }
  return 0;
}

KxArchiveMem* Loaded(const uint8_t* data, size_t size) {
  auto* ar = new KxArchiveMem(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  if (size) ar->Write(data, uint32_t(size));
  ar->SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  ar->Seek(0, 0);
  return ar;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pkfuzz::WriteSeedsIfAsked();
  pkfuzz::EnsurePool();
  pkfuzz::PinModules(PK_FUZZ_PLUGIN_DIR, "qfl");
  static PKLPIManager filters;
  filters.Scan(KxFilePath(PK_FUZZ_PLUGIN_DIR));
  g_sample = filters.FindModule(30001, 2);
  // Loaded once, before the fuzzing starts, so that its coverage is seen.
  if (!g_sample || !g_sample->Load()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t scriptBytes = std::min<size_t>(data[0], size - 1);
  const uint8_t* record = data + 1 + scriptBytes;
  const size_t recordBytes = size - 1 - scriptBytes;

  // The sample filter's own reading, then its writing of what it read.
  {
    KxArchiveMem* in = Loaded(record, recordBytes);
    KxHandle settings;
    if (g_sample->SerializeSettings(*in, &settings)) {
      KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
      g_sample->SerializeSettings(out, &settings);
    }
    delete in;
  }
  // The suites under a module that reads as it likes.
  g_script = data + 1;
  g_scriptLeft = scriptBytes;
  KxArchiveMem* in = Loaded(record, recordBytes);
  KxHandle settings;
  try {
    PKFilterPlugInBlock block;
    block.SetArchive(in);
    block.SetSettings(&settings);
    block.Call(&ScriptModule, kPKLPISelectorSettingsIO);
  } catch (const KxException&) {
  }
  delete in;
  pkFilterErrorState() = FilterErrorState{};
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

// The sample filter's record as it writes it, under scripts of each suite entry.
void FilterSettingsSeeds() {
  PKLPIManager filters;
  filters.Scan(KxFilePath(PK_FUZZ_PLUGIN_DIR));
  PKLPIModule* sample = filters.FindModule(30001, 2);
  if (!sample) return;
  KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  out.BeginSection();
  out << uint32_t(1) << uint32_t(7);
  out.EndSection();
  const std::vector<uint8_t> record = pkfuzz::Bytes(out);
  const std::vector<std::vector<uint8_t>> scripts = {
      {}, {7, 3, 3, 8}, {5, 16, 0, 0, 0, 1}, {0, 8, 0, 0, 0, 6, 2, 0, 0, 0, 0, 0, 0, 0, 3}, {11, 8, 0, 0, 0, 13, 12, 64, 0, 0, 0, 14}};
  int n = 0;
  for (const std::vector<uint8_t>& script : scripts) {
    std::vector<uint8_t> seed = {uint8_t(script.size())};
    seed.insert(seed.end(), script.begin(), script.end());
    seed.insert(seed.end(), record.begin() + 4, record.end());  // the sample filter reads its words bare
    pkfuzz::Seed("fuzz_filter_settings", "script-" + std::to_string(++n), seed);
  }
  (void)sample;
}

}  // namespace

PK_FUZZ_SEEDS(FilterSettingsSeeds)
