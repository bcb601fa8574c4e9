#include "PKCommandSettingsDataFilterVuzodAraz.h"

#include <cstring>
#include <string>

#include "KxArchive.h"
#include "KxString.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kPathOffset = 2;
}  // namespace

int PKCommandSettingsDataFilterVuzodAraz::NeedsDialog() { return path.IsEmpty() || block.IsEmpty(); }

void PKCommandSettingsDataFilterVuzodAraz::Describe(KxString& out, int) {
  out = path.IsEmpty() ? KxString("...") : path.GetPathString();
}

void PKCommandSettingsDataFilterVuzodAraz::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataFilterVuzodAraz*>(&other);
  if (!o || o == this) return;
  path = o->path;
  if (o->block.IsEmpty()) block.Free();
  else block = o->block;
}

void PKCommandSettingsDataFilterVuzodAraz::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) {
    KxString text;
    ar >> text;
    path = text;
    int32_t size = 0;
    ar >> size;
    if (size < 0 || static_cast<uint32_t>(size) > ar.GetRemainingSectionSize()) kxThrowError(KXERR_FILE_FORMAT);
    block.Free();
    if (size > 0) {
      block.Alloc(static_cast<uint32_t>(size));
      void* data = block.Lock();
      ar.Read(data, static_cast<uint32_t>(size));
      block.Unlock();
    }
  } else {
    ar << path.GetPathString();
    const uint32_t size = block.IsEmpty() ? 0 : block.GetSize();
    ar << static_cast<int32_t>(size);
    if (size > 0) {
      const void* data = block.Lock();
      ar.Write(data, size);
      block.Unlock();
    }
  }
  ar.EndSection();
  PatchLength(ar);
}

KxString PKCommandSettingsDataFilterVuzodAraz::PathInBlock(const KxHandle& block) {
  if (block.IsEmpty() || block.GetSize() <= kPathOffset) return KxString();
  const char* data = static_cast<const char*>(block.Lock());
  const char* text = data + kPathOffset;
  const size_t room = block.GetSize() - kPathOffset;
  const std::string path(text, strnlen(text, room));
  block.Unlock();
  return KxString(path.c_str());
}

}  // namespace PKTOOL
