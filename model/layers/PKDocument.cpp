#include "PKDocument.h"

#include "KxArchive.h"
#include "KxString.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

PKDocument::PKDocument(uint32_t creator, uint32_t kind, uint16_t version) : KxDocument(creator, kind, version) {}

PKDocument::~PKDocument() = default;

uint16_t ReadDocumentVersion(KxArchive& ar, uint32_t expectedKind, uint16_t programVersion) {
  uint32_t kind = 0;
  ar >> kind;
  if (kind != expectedKind) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
  uint16_t version = 0;
  ar >> version;
  if ((version >> 8) > (programVersion >> 8)) kxThrowError(KXERR_FILE_VERSION, KXALERT_FROM_CODE);
  uint32_t product = 0;
  ar >> product;  // read and not interpreted
  return version;
}

void PKDocument::ReadVersionInfo(KxArchive& ar) {
  // The base checks kind and major version with the same codes and keeps the
  // version read for Serialize without making it the version of the next save.
  KxDocument::ReadVersionInfo(ar);
  uint32_t product = 0;
  ar >> product;
}

void PKDocument::WriteVersionInfo(KxArchive& ar) {
  KxDocument::WriteVersionInfo(ar);
  ar << kProductWord;
}

uint32_t PKDocument::GetEndianMode(int) const { return KxArchive::kLittleEndian; }

bool GetDocumentFileName(const KxDocument* doc, KxString& out) {
  if (!doc) return false;
  return doc->GetDocumentFileName(out);
}

}  // namespace PKTOOL
