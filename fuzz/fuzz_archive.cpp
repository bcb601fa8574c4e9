// The archive readers (memory and file): the tail of the input is a script of
// reads (numbers, strings, sections, blocks, seeks), the head is the stream.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxArchiveFile.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxRecords.h"
#include "KxString.h"
#include "qzw/qzMemory.h"
#include "win32/shell.h"

namespace {

// Runs at most 64 operations and stops early once the script is used up. Each choice takes one
// script byte modulo 19, so 6 and 25 both read an unsigned long. An exception from the archive
// ends the script and goes to the caller.
void RunScript(KxArchive& ar, FuzzedDataProvider& script) {
  int depth = 0;
  for (int step = 0; step < 64 && script.remaining_bytes() > 0; ++step) {
    switch (script.ConsumeIntegralInRange<int>(0, 18)) {
      case 0: { unsigned char v; ar >> v; break; }
      case 1: { short v; ar >> v; break; }
      case 2: { unsigned short v; ar >> v; break; }
      case 3: { int v; ar >> v; break; }
      case 4: { unsigned int v; ar >> v; break; }
      case 5: { long v; ar >> v; break; }
      case 6: { unsigned long v; ar >> v; break; }
      case 7: { float v; ar >> v; break; }
      case 8: { double v; ar >> v; break; }
      case 9: { tagQZRGBCOLOR16 v; ar >> v; break; }
      case 10: { tagQZHSVCOLOR16 v; ar >> v; break; }
      case 11: { KxString v; ar >> v; break; }
      case 12: { KxString v; ar.ReadJMString(v); break; }
      case 13: ar.BeginSection(); ++depth; break;
      case 14:
        // Sections are ended or sought only while one is open. The depth counts the begins not yet
        // matched by an end, so a script starting with 14 or 15 does nothing there.
        if (depth > 0) {
          --depth;
          ar.EndSection();
        }
        break;
      case 15: if (depth > 0) ar.SeekSection(); break;
      case 16: {
        // The length comes from the script, not from the stream, so a read may ask for more bytes
        // than are left, or for none.
        std::vector<uint8_t> block(script.ConsumeIntegralInRange<uint32_t>(0, 4096));
        ar.Read(block.data(), static_cast<uint32_t>(block.size()));
        break;
      }
      case 17: ar.Seek(script.ConsumeIntegral<int>(), script.ConsumeIntegralInRange<uint32_t>(0, 2)); break;
      default: ar.GetRemainingSectionSize(); ar.GetPosition(); ar.GetLength(); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Bit 1 chooses big-endian, bit 2 the cache value 16 in place of 512000, and bit 4 the file
  // archive in place of the memory one; higher bits have no effect.
  const uint8_t flags = data[0];
  // The script length is capped at what follows the two header bytes. With 10 bytes of input, a
  // length byte of 3 gives 5 stream bytes and 3 script bytes; a length byte of 200 gives an empty
  // stream and 8 script bytes.
  const size_t scriptSize = data[1] < size - 2 ? data[1] : size - 2;
  const uint8_t* stream = data + 2;
  const size_t streamSize = size - 2 - scriptSize;
  FuzzedDataProvider script(stream + streamSize, scriptSize);
  const uint32_t order = (flags & 1) ? KxArchive::kBigEndian : KxArchive::kLittleEndian;
  const uint32_t cache = (flags & 2) ? 16 : 512000;
  try {
    if (flags & 4) {
      pkfuzz::ClearScratch();
      const std::string path = pkfuzz::Scratch() + "/stream.bin";
      pkfuzz::WriteFile(path, stream, streamSize);
      KxArchiveFile ar(KxArchive::kLoading | order, cache);
      ar.FileOpen(KxFilePath(path.c_str()), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
      RunScript(ar, script);
      ar.FileClose();
    } else {
      // The extra byte keeps the request above zero for an empty stream; the length attached below
      // is still the stream's own.
      QZHANDLE h = qzAlloc(static_cast<uint32_t>(streamSize + 1), 0, nullptr);
      if (!h) return 0;
      if (streamSize) std::memcpy(qzLock(h), stream, streamSize);
      qzUnlock(h);
      KxArchiveMem ar(KxArchive::kLoading | order, cache);
      ar.Attach(h, static_cast<uint32_t>(streamSize));
      ar.SetMode(KxArchive::kLoading | order);
      RunScript(ar, script);
    }
  } catch (const KxException&) {
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Bytes;
using pkfuzz::Seed;

// An archive seed: flags, script length, a written stream, then the script.
void ArchiveSeeds() {
  // These values cover memory in both byte orders, then a little-endian file with the large cache
  // value (4) and with the small one (6).
  for (int flags : {0, 1, 4, 6}) {
    const uint32_t order = (flags & 1) ? KxArchive::kBigEndian : KxArchive::kLittleEndian;
    KxArchiveMem out(KxArchive::kSaving | order, 0);
    // The type of each value selects the operator that writes it, so casts and suffixes must stay
    // in step with the reads listed in the script below.
    out << static_cast<unsigned char>(7) << static_cast<short>(-2) << 123456 << 2.5;
    out << "text";
    out.BeginSection();
    out << 42u << 1.25f;
    out.EndSection();
    const std::vector<uint8_t> stream = Bytes(out);
    // The script: u8, short, int, double, string, section begin, uint, float, section end.
    const std::vector<uint8_t> script = {0, 1, 3, 8, 11, 13, 4, 7, 14, 18};
    std::vector<uint8_t> seed = {static_cast<uint8_t>(flags), static_cast<uint8_t>(script.size())};
    seed.insert(seed.end(), stream.begin(), stream.end());
    // FuzzedDataProvider takes integers from the end of its data: reversed.
    seed.insert(seed.end(), script.rbegin(), script.rend());
    Seed("fuzz_archive", "flags-" + std::to_string(flags), seed);
  }
}

}  // namespace

PK_FUZZ_SEEDS(ArchiveSeeds)
