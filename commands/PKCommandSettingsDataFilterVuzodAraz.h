// The recorded screen-tone plug-in step: the tone file the plug-in reported
// and the plug-in's own settings block, as it returned it. The step needs
// the plug-in's dialog while either is missing.
#pragma once

#include "KxFilePath.h"
#include "KxHandle.h"
#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataFilterVuzodAraz : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override;
  int GetLineCount() override { return 1; }
  // The full path, or "..." while it is empty.
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  // The path as its full text, the block's size (i32), then its bytes. A
  // size of 0 leaves the block unallocated; a size that is negative or
  // larger than what is left of the record is a damaged file.
  void Serialize(KxArchive& ar) override;

  // The tone file path the plug-in keeps in a settings block: the
  // zero-terminated text from the block's third byte on (up to the block's
  // end when it has no terminator); empty for a block too short to hold it.
  static KxString PathInBlock(const KxHandle& block);

  KxFilePath path;
  KxHandle block;
};

}  // namespace PKTOOL
