// What the effect-line commands (concentration lines 703, vanishing points
// 704, stream lines 716) share: a settings record holding one copy of the
// effect's settings, and a command that, run from an action, makes the
// recorded settings the last-used ones and opens the page window's effect
// lines of its kind with them: with their page when the step shows its
// dialog, else drawn at once.
//
// Traits give the settings type (Data), the effect kind (kKind), the factory
// defaults (SetDefaults), the last-used settings (LastUsed) and the record's
// archive section (Serialize).
#pragma once

#include <cstdint>

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

// The lines of an effect-line step in the action palette: a string of the
// commands' table, a value line (format of one number) followed by its
// variation when that is switched on, and a line of one text.
KxString pkEffectLineCommandText(uint32_t id);
void pkDescribeEffectLineValue(KxString& out, uint32_t format, double value, int32_t varied, double variation);
void pkDescribeEffectLineText(KxString& out, uint32_t format, const KxString& value);

template <typename Traits>
class PKEffectLineCommandSettingsData : public PKCommandSettingsDataBase {
public:
  using Data = typename Traits::Data;

  // A new record holds the factory settings, not the last-used ones.
  PKEffectLineCommandSettingsData() { Traits::SetDefaults(data); }
  int NeedsDialog() override { return 0; }
  // Copies the settings of a record of the same class; others are ignored.
  void CopyFrom(const PKCommandSettingsDataBase& other) override {
    if (const auto* o = dynamic_cast<const PKEffectLineCommandSettingsData*>(&other)) data = o->data;
  }
  void Serialize(KxArchive& ar) override {
    PKCommandSettingsDataBase::Serialize(ar);
    Traits::Serialize(ar, data);
    PatchLength(ar);
  }

  Data data;
};

// Record: the command's settings record class (a PKEffectLineCommandSettingsData).
template <typename Record, int Number, typename Traits>
class PKEffectLineCommand : public PKCommandBase {
public:
  enum { kNumber = Number };

  PKEffectLineCommand() { SetupFromTable(kNumber); }
  // Makes the record when the command has none yet.
  void CreateSettingsRecord() override {
    if (!PKCommandBase::GetSettings()) SetSettings(new Record());
  }
  // The recorded settings are not edited in the action palette.
  int CanEditSettings() override { return 0; }
  // 0 unless the context's window is a page window; 1 once the effect lines
  // are opened; 0 when that throws.
  int Execute(PKCommandContext* context) override {
    try {
      PKCommandHost* host = pkGetCommandHost();
      if (!context || !context->window || host->GetDocWindowKind(context->window) != PKCommandHost::kPageWindow)
        return 0;
      const int dialog = ShouldShowDialog();
      // A played step draws with its own settings.
      if (auto* record = dynamic_cast<Record*>(PKCommandBase::GetSettings())) Traits::LastUsed() = record->data;
      host->OpenEffectLines(context->window, Traits::kKind, 1, dialog);
      return 1;
    } catch (...) {
      return 0;
    }
  }
  // The command's settings record, made first when it has none; null when
  // the record it holds is of another class (nothing is made then).
  Record* GetSettingsData() {
    CreateSettingsRecord();
    return dynamic_cast<Record*>(PKCommandBase::GetSettings());
  }
};

}  // namespace PKTOOL
