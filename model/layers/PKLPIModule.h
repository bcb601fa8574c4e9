// A filter plug-in module as the plug-in host presents it to layers. Modules
// belong to the application's plug-in manager; a layer only points to one.
#pragma once

#include "KxString.h"
#include "win32/gdi.h"

#include <cstdint>

class KxArchive;
class KxHandle;

namespace PKTOOL {

class PKBitmapLayer;

class PKLPIModule {
public:
  virtual ~PKLPIModule();
  // The word by which the module is found again (PKAppHost::FindPlugInModule).
  virtual int32_t GetKindWord() const = 0;
  // Bit 0: the module keeps settings per layer.
  virtual uint32_t GetFlags() const = 0;
  // Saving archive: writes the settings of data. Loading: reads them into
  // data. Answers 0 when the settings cannot be exchanged.
  virtual int ReadSettings(KxArchive& ar, KxHandle& data) = 0;
  // Runs the plug-in on the layer; 0 when it did not run.
  virtual int RunOnLayer(PKBitmapLayer* layer, int flags) = 0;
  // The module's icon as a new bitmap owned by the caller; null when the
  // module has no icon or it cannot be converted.
  virtual HBITMAP CreateIconBitmap() const { return nullptr; }
  // The module's name as its menu item shows it; empty when it has none.
  virtual KxString GetNameCopy() const { return KxString(); }
};

}  // namespace PKTOOL
