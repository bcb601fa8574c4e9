// Text records of the earlier program generation (the tagged and the flat
// form) read into a text block, which is then written as a text block record
// and read back.
#include <cstring>
#include <vector>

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
