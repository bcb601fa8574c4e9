// Fuzz bytes read as a layer file is read: the header picks the layer's
// class through the factory, the class reads its record. Header only: the
// targets that use it link the layer library, the support library does not.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "KxArchiveMem.h"
#include "PKLayer.h"
#include "PKLayerFile.h"
#include "PKPageInfo.h"
#include "qzw/qzMemory.h"

namespace pkfuzz {

// The layer the bytes hold, for the page; null when no class reads them.
// Failures of the read pass on (KxException).
inline std::unique_ptr<PKTOOL::PKLayer> ReadLayerBytes(const uint8_t* data, size_t size, PKTOOL::PKPageInfo* page) {
  QZHANDLE h = qzAlloc(static_cast<uint32_t>(size + 1), 0, nullptr);
  if (!h) return nullptr;
  if (size) std::memcpy(qzLock(h), data, size);
  qzUnlock(h);
  KxArchiveMem ar;
  ar.Attach(h, static_cast<uint32_t>(size));
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  std::unique_ptr<PKTOOL::PKLayer> layer(PKTOOL::CreateLayerFromArchive(ar, page));
  if (layer) layer->ReadRecord(ar);
  return layer;
}

}  // namespace pkfuzz
