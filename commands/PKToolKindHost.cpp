/*
 * Translates between tool kinds and names by scanning the default tool keys, where the first match
 * wins, and bases tool availability on the same lookup.
 */
#include "PKToolKindHost.h"

#include <strings.h>

#include <cstdio>

#include "PKAccelDefaults.h"

namespace PKTOOL {

PKToolKindHost::~PKToolKindHost() = default;

int PKToolKindHost::GetToolKindName(char* out, int32_t kind) const {
  for (const PKDefaultToolKey& key : kDefaultToolKeys)
    if (key.toolKind == kind) {
      snprintf(out, 32, "%s", key.name);
      return 1;
    }
  snprintf(out, 32, "none");
  return 0;
}

int32_t PKToolKindHost::FindToolKindByName(const char* name) const {
  if (!name) return 0;
  for (const PKDefaultToolKey& key : kDefaultToolKeys)
    if (strcasecmp(key.name, name) == 0) return key.toolKind;
  return 0;
}

bool PKToolKindHost::IsToolAvailable(int32_t kind) const {
  char name[32];
  // Colour kinds are refused before the lookup, even if a default key names them; the name is
  // discarded and only the found flag counts.
  return !IsColorKind(kind) && GetToolKindName(name, kind) != 0;
}

bool PKToolKindHost::IsColorEnabled(int32_t colorKind) const { return colorKind == 47; }

const PKToolKindHost& PKToolKindHost::Default() {
  static const PKToolKindHost host;
  return host;
}

}  // namespace PKTOOL
