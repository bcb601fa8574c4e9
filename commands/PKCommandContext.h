// What a command is run with: the document and window it acts on and what the
// caller knows of the moment (active tool, confirmation wish, current layer,
// undo manager, chosen filter plug-in). Filled by the caller; a field the
// caller has nothing for stays zero. A null context is allowed for the file
// commands that need no document.
#pragma once

#include <cstdint>

#include "PKDocWindowHandle.h"

namespace PKTOOL {

class PKUndoManager;
class PKDocument;
class PKLayer;
class PKLPIModule;

struct PKCommandContext {
  // The page or story document of the window that runs the command (not owned).
  PKDocument* document = nullptr;
  PKDocWindowHandle window;  // the page or story window (not owned)
  int32_t toolKind = 0;    // kind of the active tool; page windows only
  // 0 from every caller of this program; 3 makes the selection and clipboard
  // commands answer 0 without acting.
  int32_t mode = 0;
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  // 1: do not ask for confirmation (during playback: the step's dialog is off).
  int32_t noConfirmation = 0;
  PKLayer* currentLayer = nullptr;  // where edits go (not owned)
  PKUndoManager* undoManager = nullptr;  // the page document's (not owned)
  PKLPIModule* plugInModule = nullptr;  // filter plug-in commands only (not owned)
};

}  // namespace PKTOOL
