/*
 * Gives both interfaces their out-of-line destructors and forwards manager creation to the
 * registered factory.
 */
#include "PKUndoManager.h"

#include "PKServices.h"

namespace PKTOOL {

PKUndoManager::~PKUndoManager() = default;

PKUndoManagerFactory::~PKUndoManagerFactory() = default;

std::unique_ptr<PKUndoManager> pkCreateUndoManager() {
  // Read afresh on each call, so nothing is cached here.
  PKUndoManagerFactory* factory = pkServices().undoManagers;
  return factory ? factory->CreateUndoManager() : nullptr;
}

}  // namespace PKTOOL
