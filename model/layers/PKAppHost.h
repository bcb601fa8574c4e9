// What the layer model and the renderer ask of the application object: default
// properties per layer kind, the active page's resolution levels, the default
// ruler colour, the temporary folder, the filter plug-in manager and the active
// tool. The narrow view the libraries below the application core have of it: the
// program's application object (PKApp in app/) derives from it and is the
// registry's app entry (PKServices). With none wired, as in the libraries' own
// tests, the answers below stand: the factory values of a fresh program with no
// page open, no plug-in and no tool.
#pragma once

#include <cstdint>

#include "PKLayerProperties.h"

class KxFilePath;

namespace PKTOOL {

class PKLPIModule;

class PKAppHost {
public:
  virtual ~PKAppHost();
  // Stored defaults of a user-interface kind (the base: computed defaults).
  virtual void CopyLayerKindSettings(PKLayerProperties& out, int uiKind) const;
  virtual double GetPageResolutionDraft() const { return 150.0; }
  virtual double GetPageResolutionLow() const { return 300.0; }
  virtual double GetPageResolutionStandard() const { return 600.0; }
  virtual double GetPageResolution() const { return 600.0; }
  // Highest layer resolution of the active page (1200 without a page).
  virtual double GetMaxLayerResolution() const { return 1200.0; }
  virtual uint32_t GetDefaultRulerColor() const { return 0x00ff8000; }
  // Whether the path lies in the application's temporary folder.
  virtual bool IsInTemporaryFolder(const KxFilePath& path) const;
  // The installed filter plug-in with this kind word, or null.
  virtual PKLPIModule* FindPlugInModule(int32_t kindWord) const;
  // The current colour of the colour set as a colour word; 0 when it is the transparent
  // colour (drawing then erases).
  virtual uint32_t GetCurrentArgb() const { return 0xFF000000u; }
  // Tool kind of the active tool (18 the eraser); 0 without one. The one place the
  // layer model and the renderer ask which tool pointer input goes to.
  virtual int GetActiveToolKind() const { return 0; }
  // The preference "PrefUndoCount": how many changes each page keeps for undo.
  virtual int GetUndoCount() const { return 10; }
};

// The registry's application object; never null (an object giving the answers
// above until one is wired).
PKAppHost* pkGetAppHost();

}  // namespace PKTOOL
