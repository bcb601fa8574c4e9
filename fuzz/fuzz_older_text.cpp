// Text records of the earlier program generation (the tagged and the flat
// form) read into a text block, which is then written as a text block record
// and read back.
#include <cstring>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "PKText.h"
#include "qzw/qzMemory.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxArchiveMem in;
  QZHANDLE h = qzAlloc(static_cast<uint32_t>(size + 1), 0, nullptr);
  if (size) std::memcpy(qzLock(h), data, size);
  qzUnlock(h);
  in.Attach(h, static_cast<uint32_t>(size));
  in.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  PKText text;
  try {
    text.ReadOlderRecord(in);
  } catch (const KxException&) {
    return 0;
  }
  // What was converted is a block the program stores and reads back unchanged.
  KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  text.WriteRecord(out);
  const uint32_t n = out.GetImageEnd();
  const uint8_t* written = static_cast<const uint8_t*>(out.Lock());
  std::vector<uint8_t> first(written, written + n);
  out.Unlock();
  KxArchiveMem back;
  QZHANDLE copy = qzAlloc(n + 1, 0, nullptr);
  std::memcpy(qzLock(copy), first.data(), n);
  qzUnlock(copy);
  back.Attach(copy, n);
  back.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  PKText reread;
  reread.ReadRecord(back);
  KxArchiveMem again(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  reread.WriteRecord(again);
  const uint32_t m = again.GetImageEnd();
  const bool same = m == n && std::memcmp(again.Lock(), first.data(), n) == 0;
  again.Unlock();
  if (!same) __builtin_trap();
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

// Older text records in the tagged form (text, an unknown and a ruby chunk)
// and the flat form of version 901.
void OlderTextSeeds() {
  auto put = [](std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  std::vector<uint8_t> text, word, chunk, ruby, rubies, tagged;
  auto bytes = [&](std::vector<uint8_t>& b, const char* t) {
    put(b, uint32_t(std::strlen(t)));
    b.insert(b.end(), t, t + std::strlen(t));
  };
  auto section = [&](std::vector<uint8_t>& b, const std::vector<uint8_t>& inner) {
    put(b, uint32_t(inner.size()));
    b.insert(b.end(), inner.begin(), inner.end());
  };
  put(word, 1), bytes(word, "Face"), put(word, 10), put(word, 1), bytes(word, "A");
  put(chunk, 0x10), put(chunk, 2), put(chunk, 3), put(chunk, 0), put(chunk, 5), put(chunk, 0), put(chunk, 3);
  section(chunk, word);
  std::vector<uint8_t> lineBreak;
  put(lineBreak, 0x20), bytes(lineBreak, "Face"), put(lineBreak, 10), put(lineBreak, 0), bytes(lineBreak, "");
  section(chunk, lineBreak);
  section(chunk, word);
  put(chunk, 0x00FF);
  bytes(ruby, "ab"), put(ruby, 0x21), bytes(ruby, "Ruby"), put(ruby, 5), put(ruby, 1), put(ruby, 0), put(ruby, 0),
      put(ruby, 0), put(ruby, 2);
  put(rubies, 1), section(rubies, ruby);
  put(tagged, 1000), put(tagged, 3), put(tagged, 1), section(tagged, chunk), put(tagged, 7);
  section(tagged, std::vector<uint8_t>(6, 0xAB));
  put(tagged, 2), section(tagged, rubies);
  Seed("fuzz_older_text", "tagged.bin", tagged);
  std::vector<uint8_t> flat;
  put(flat, 901), put(flat, 0), put(flat, 2);
  for (int r = 0; r < 2; ++r) {
    std::vector<uint8_t> face(256, 0), run(256, 0);
    std::memcpy(face.data(), "Mincho", 6);
    std::memcpy(run.data(), r ? "12!" : "AB", r ? 3 : 2);
    flat.insert(flat.end(), face.begin(), face.end()), put(flat, 0);
    flat.insert(flat.end(), run.begin(), run.end()), put(flat, 21), put(flat, r ? 0x10 : 0x20);
    put(flat, r ? 0 : 100), put(flat, r ? 0 : 50);
  }
  Seed("fuzz_older_text", "flat901.bin", flat);
}

}  // namespace

PK_FUZZ_SEEDS(OlderTextSeeds)
