// The result codes of the model readers (JM3DImport.h), shared with the model
// reading process.
#pragma once

namespace PKTOOL {

enum : int {
  kJM3DImportOK = 0,
  kJM3DImportNotFound = 2,
  kJM3DImportBadFormat = 32,      // not a file of the reader's format or version
  kJM3DImportNoMemory = 64,
  kJM3DImportInterrupted = 0x10000,
  kJM3DImportNoLayers = 0x20000,  // LightWave object without usable layers; a read error for the others
  kJM3DImportNoSurfaces = 0x40000,  // DXF without 3DFACE surfaces, block text without surfaces
  kJM3DImportReaderStopped = 0x80000,  // the reading process ended before it gave the model whole
};

}  // namespace PKTOOL
