// The archive readers (memory and file): the tail of the input is a script of
// reads (numbers, strings, sections, blocks, seeks), the head is the stream.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
        if (depth > 0) {
          --depth;
          ar.EndSection();
        }
        break;
      case 15: if (depth > 0) ar.SeekSection(); break;
      case 16: {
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
  const uint8_t flags = data[0];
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
