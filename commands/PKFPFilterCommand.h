// The commands of the built-in framework filters: run on the current raster layer of a
// page (the filter's dialog with its live preview, or the recorded parameters during
// playback), one undo step per applied run, recorded into the action being recorded with
// the parameters it used, and the recorded parameters of an action step edited in the
// filter's dialog. The settings record keeps the filter's parameter block as bytes.
#pragma once

#include <cstdint>

#include "PKCommandBase.h"
#include "PKCommandSettingsDataBase.h"
#include "PKFPParam.h"

namespace PKTOOL {

class PKFPFilterSettingsData : public PKCommandSettingsDataBase {
 public:
  // A record without parameters cannot be replayed without the dialog.
  int NeedsDialog() override { return m_block.GetLength() == 0; }
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  // The base header, then one section holding the parameter block's bytes.
  void Serialize(KxArchive& ar) override;
  void StoreParams(const PKFPParam& block) { m_block.CopyFrom(block); }
  const PKFPParam& GetParams() const { return m_block; }

 protected:
  // A description line from a string with one value of the block's items; the block must
  // come from the filter (filterId), else the line is empty.
  PKFPParam m_block;
};

class PKFPFilterCommand : public PKCommandBase {
 public:
  enum { kModeDialogAndRun = 0, kModeDialogOnly = 1, kModeRun = 2 };

  int Execute(PKCommandContext* context) override;
  int EditSettings() override;
  using PKCommandBase::IsEnabled;
  virtual int IsEnabled(PKCommandContext* context);
  // Non-zero on success; the block holds the parameters the run used.
  virtual int Run(PKFPParam& block, int mode) = 0;
  virtual PKCommandBase* Create() = 0;
  // The settings record, made first when there is none, as the framework's record (null
  // when it is of another class). Hides the base's plain accessor, which derived commands
  // reach as PKCommandBase::GetSettings.
  PKFPFilterSettingsData* GetSettings();

 protected:
  int RunOn(PKCommandContext* context, bool editOnly);
};

}  // namespace PKTOOL
