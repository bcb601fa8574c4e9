/*
 * Supplies the fallback host: while the registry has no brushRegistration entry, callers share one
 * static base object, which they must not delete.
 */
#include "PKBrushRegistrationHost.h"

#include "KxFilePath.h"
#include "PKServices.h"

namespace PKTOOL {

PKBrushFigure::~PKBrushFigure() = default;

PKBrushRegistrationHost::~PKBrushRegistrationHost() = default;

// Clears out, so a path the caller left in it does not pass for a folder.
void PKBrushRegistrationHost::GetPatternFolder(KxFilePath& out, int) { out.Empty(); }

PKBrushRegistrationHost* pkGetBrushRegistrationHost() {
  static PKBrushRegistrationHost base;
  return pkServices().brushRegistration ? pkServices().brushRegistration : &base;
}

}  // namespace PKTOOL
