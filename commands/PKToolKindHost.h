// What the shortcut table asks of the tool side: the tool-kind names that the
// shortcut file stores tool keys by, whether a tool of a kind exists (the tool
// manager holds one), and whether a colour choice (kinds 47 to 50) is enabled
// in the colour set. The tool framework and the colour set answer through a
// subclass once they exist; until then this base answers from the names of
// the default tool keys (every tool kind a factory key selects) with every
// named tool available and the main colour alone enabled.
#pragma once

#include <cstdint>

#include "PKToolKindTable.h"

namespace PKTOOL {

class PKToolKindHost {
public:
  virtual ~PKToolKindHost();
  // Copies the kind's name into out (at least 32 bytes) and answers 1; "none"
  // and 0 for a kind without a name.
  virtual int GetToolKindName(char* out, int32_t kind) const;
  // The kind whose name equals the text without regard to case; 0 when none.
  virtual int32_t FindToolKindByName(const char* name) const;
  // A tool of the kind exists (for the tool kinds, not the colour choices).
  virtual bool IsToolAvailable(int32_t kind) const;
  // The colour set holds the colour of a colour choice 47 to 50.
  virtual bool IsColorEnabled(int32_t colorKind) const;

  static bool IsColorKind(int32_t kind) {
    const pktool::Row* row = pktool::Find(kind);
    return row && row->fields.colour;
  }
  // The base object, used by a table that was given no host.
  static const PKToolKindHost& Default();
};

}  // namespace PKTOOL
