// Base of the program's own documents: pages, stories, layer link documents
// and every layer. Adds the product word to the version header of KxDocument
// and fixes little-endian byte order for all of them.
//
// Header at the start of every document (or of its embedded section):
// u32 kind code, u16 version (high byte major), u32 product word.
#pragma once

#include <cstdint>

#include "KxDocument.h"

class KxArchive;
class KxString;

namespace PKTOOL {

class PKDocument : public KxDocument {
public:
  // Written after the version; whatever a file held is not kept.
  static constexpr uint32_t kProductWord = 0x80000000u;
  static constexpr uint32_t kCreator = 0x504B5444u;  // 'PKTD'

  PKDocument(uint32_t creator, uint32_t kind, uint16_t version);
  ~PKDocument() override;

  // Checks kind and major version and keeps the version read as the
  // serialise version, so Serialize can branch on the file's version.
  void ReadVersionInfo(KxArchive& ar) override;
  void WriteVersionInfo(KxArchive& ar) override;
  // 4 (little-endian, no swapping) for reading and writing.
  uint32_t GetEndianMode(int forWriting) const override;
};

// Reads a version header: another kind throws 0x2001000B, a newer major
// version 0x2001000C (both with the code's own message). Returns the version.
uint16_t ReadDocumentVersion(KxArchive& ar, uint32_t expectedKind, uint16_t programVersion);

// The name part of a document's path; true when it is not empty.
bool GetDocumentFileName(const KxDocument* doc, KxString& out);

}  // namespace PKTOOL
