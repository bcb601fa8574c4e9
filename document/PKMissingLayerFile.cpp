/*
 * Writes and reads a small placeholder document that holds a layer type behind the common header,
 * and recognises such a file from its first bytes without loading it.
 */
#include "PKMissingLayerFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "KxArchive.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "win32/shell.h"

namespace PKTOOL {

PKMissingLayerFile::PKMissingLayerFile(uint32_t layerType)
    : PKDocument(kCreator, kKind, kVersion), m_layerType(layerType) {}

PKMissingLayerFile::~PKMissingLayerFile() = default;

void PKMissingLayerFile::Serialize(KxArchive& ar) {
  if (ar.IsSaving()) {
    WriteVersionInfo(ar);
    ar << m_layerType;
  } else {
    // The header must be read first, in the order it was written, so that the archive stands at
    // the layer type.
    ReadVersionInfo(ar);
    ar >> m_layerType;
  }
}

bool PKMissingLayerFile::IsMissingLayerFile(const KxFilePath& path) {
  const std::string file = pkPathToKernel(path.GetPathString().GetStr());
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char head[4] = {};
  const bool read4 = read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head);
  close(fd);
  // Little-endian, as every document of the program.
  const uint32_t kind = uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
  // The kind 0x504B4D53 lies on disk as 53 4D 4B 50. A file shorter than four bytes fails the read
  // count and answers false.
  return read4 && kind == kKind;
}

}  // namespace PKTOOL
