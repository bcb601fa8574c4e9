/*
 * Keeps the one installed source in an unowned global pointer.
 */
#include "PKOutputPreviewSource.h"

namespace PKTOOL {

namespace {
PKOutputPreviewSource* g_source = nullptr;
}

// Destroying a source that was already replaced leaves its successor installed.
PKOutputPreviewSource::~PKOutputPreviewSource() {
  if (g_source == this) g_source = nullptr;
}

PKOutputPreviewSource* PKOutputPreviewSource::Get() { return g_source; }
void PKOutputPreviewSource::Set(PKOutputPreviewSource* source) { g_source = source; }

}  // namespace PKTOOL
