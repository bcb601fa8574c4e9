// What the layered page export hands a layered format plug-in besides its layers: the start
// and the end of a layer group, and the joining of a spread's two page parts into one
// image. The module is loaded and its export begun by the caller.
#pragma once

#include <string>

#include "IKxAbortImplT.h"
#include "IKxProgressBarImplT.h"
#include "IPKAppImpl.h"
#include "KxRect.h"
#include "PKFPIParam.h"
#include "win32/base.h"

class KxFilePath;
class KxVOffscreen;
class PKFPIModule;

namespace PKTOOL {
class PKLayer;
}

// The first `bytes` bytes of a layer name (code page text), without half a double-byte
// character.
std::string CutLayerName(const char* name, int bytes);
// Closes the innermost open layer group: one ExportWrite with no layer and groupEnd set.
// A non-zero answer is thrown as a KxException with that code.
void WriteLayerSetEnd(PKFPIParam* p, PKFPIModule* module);
// Opens a layer group for a folder layer: one ExportWrite with a layer that has no image,
// the folder's name (its first 64 bytes) and its opacity (0 to 255), groupStart set,
// groupOpen the folder's open state for layer and text folders, and hidden as given.
// Throws as above.
void WriteLayerSetStart(PKFPIParam* p, PKFPIModule* module, PKTOOL::PKLayer* folder, int hidden = 0);
// A new image of the same depth and resolution holding two parts of `image` side by side:
// the part at `sourceA` in rectangle A and the part at `sourceB` in rectangle B (A's width
// plus B's wide, A's height high). The old image is deleted. Throws when the new image
// cannot be made (the old one is then kept).
KxVOffscreen* CombineImageParts(KxVOffscreen* image, POINT sourceA, POINT sourceB, const KxRect& a, const KxRect& b);

// The plug-in side of one layered export: the parameter block filled for the target image
// (size, depth, 8 for a 1-bit target, the path, the resolution recorded in the file, the
// layer count) with the host's interfaces, and the module loaded for the time of the
// export when it was not (unloading also drops what the plug-in holds of an export that
// did not end). Throws when the module cannot be loaded.
class PKFPILayeredWrite {
 public:
  PKFPILayeredWrite(PKFPIModule* module, const KxFilePath& path, KxVOffscreen* target, int layerCount,
                    double resolution);
  ~PKFPILayeredWrite();
  PKFPILayeredWrite(const PKFPILayeredWrite&) = delete;
  PKFPILayeredWrite& operator=(const PKFPILayeredWrite&) = delete;

  PKFPIParam* Block() { return &m_block; }

 private:
  IPKAppImpl m_app;
  IKxProgressBarImplT<IKxProgressBar> m_progress;
  IKxAbortImplT<IKxAbort> m_abort;
  PKFPIParam m_block{};
  PKFPIModule* m_module;
  std::string m_path;
  bool m_loadedHere = false;
};
