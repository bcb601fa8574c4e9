// Base of every command object: a menu command, a filter, a layer, ruler,
// selection, transform or file operation, and every step an action can hold.
//
// A command exists either as the registered instance the command
// administration keeps (no settings record; run from menus, palettes and
// shortcuts) or as a step instance owned by an action step, which carries the
// step's settings record and dialog flag and runs during playback.
//
// The shared Execute rules, which the helpers below carry out: outside
// playback a command with a dialog always shows it; during playback only when
// the step's dialog flag is set or its record is incomplete. A cancelled
// dialog or declined confirmation answers 0 outside playback and ends the
// playback (user abort, no message) inside it. While recording, a command
// records itself after its work. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "PKCommandTable.h"

class KxArchive;

namespace PKTOOL {

class PKCommandSettingsDataBase;
struct PKCommandContext;
struct PKEditContext;

class PKCommandBase {
public:
  // Category bits: in which kind of window a step's menu state is tested.
  enum : int32_t {
    kCategoryFile = 1,
    kCategoryEdit = 2,
    kCategorySelection = 8,
    kCategoryLayer = 16,
    kCategoryRuler = 32,
    kCategoryFilter = 64,
    kCategoryStory = 128,
  };
  enum : int32_t { kKindMenu = 0, kKindToolStep = 1, kKindFilterPlugIn = 2, kKindExtra = 3 };

  PKCommandBase();
  virtual ~PKCommandBase();
  PKCommandBase(const PKCommandBase&) = delete;
  // Copies as CopyFrom does.
  PKCommandBase& operator=(const PKCommandBase& other);

  virtual int Reserved1();
  // Called by the administration just before it deletes a registered command.
  virtual void Terminate();
  // Bit 0: the command may run while the page window is busy.
  virtual int MayRunWhileBusy();
  // Gives the command a settings record of its own class with its defaults.
  virtual void CreateSettingsRecord();
  virtual int NeedsDialog();
  virtual int IsEnabled();
  virtual int Reserved7();
  virtual int HasSettings();
  // Whether the action palette may edit the recorded settings.
  virtual int CanEditSettings();
  // Whether the step has a dialog its dialog flag switches.
  virtual int HasDialog();
  // 1 when the command did its work, 0 when it did nothing.
  virtual int Execute(PKCommandContext* context) = 0;
  // 2 without a settings record; else the dialog's answer (1 OK: the record
  // holds the new values and the recorded flag is set).
  virtual int EditSettings();
  // The header fields and the text; the settings record's values when both
  // commands have one. Never the edit context or the recorded flag.
  virtual void CopyFrom(const PKCommandBase& other);
  virtual void SerializeSettings(KxArchive& ar);

  // Lets the page's pending drawing finish, then prepares the command's edit
  // record for the context's page; the record lives until CloseUndoContext.
  PKEditContext* OpenUndoContext(PKCommandContext* context);
  void CloseUndoContext();

  // The string of the history string id, or the command's own text when the
  // id is -1.
  void GetName(KxString& out) const;
  void GetHistoryName(KxString& out) const { GetName(out); }

  int32_t GetHistoryStringId() const { return m_historyStringId; }
  int32_t GetNumber() const { return m_number; }
  void SetNumber(int32_t number) { m_number = number; }
  int32_t GetCategory() const { return m_category; }
  int32_t GetMenuId() const { return m_menuId; }
  void SetMenuId(int32_t id) { m_menuId = id; }
  int32_t GetDialogFlag() const { return m_dialogFlag; }
  void SetDialogFlag(int32_t flag) { m_dialogFlag = flag; }
  int32_t GetKind() const { return m_kind; }
  const KxString& GetText() const { return m_text; }
  void SetText(const char* text) { m_text = text; }
  int32_t GetRecordedFlag() const { return m_recorded; }
  void SetRecordedFlag(int32_t flag) { m_recorded = flag; }
  PKCommandSettingsDataBase* GetSettings() const { return m_settings; }
  PKEditContext* GetEditContext() const { return m_editContext; }

protected:
  // For the constructors of the concrete commands.
  void Setup(int32_t historyStringId, int32_t number, int32_t category, int32_t menuId, int32_t dialogFlag = 0,
             int32_t kind = kKindMenu);
  // The history string id, category and menu id of the number's row of the
  // command table (PKCommandList.def).
  void SetupFromTable(int32_t number, int32_t dialogFlag = 0, int32_t kind = kKindMenu);
  // Replaces the settings record (takes ownership; null deletes it).
  void SetSettings(PKCommandSettingsDataBase* settings);

  // Whether this run shows the command's dialog (the dialog rule above).
  int ShouldShowDialog();
  // What a cancelled dialog or declined confirmation gives: 0 outside
  // playback; during playback it throws the user abort.
  static int Cancelled();
  // The record step of a command without settings: while recording, a new
  // step of this command's number goes to the action being recorded.
  void RecordWithoutSettings() const;

private:
  PKEditContext* m_editContext = nullptr;  // owned; only during one Execute
  PKCommandSettingsDataBase* m_settings = nullptr;  // owned
  int32_t m_historyStringId = -1;
  int32_t m_number = 0;
  int32_t m_category = 0;
  int32_t m_menuId = 0;
  int32_t m_dialogFlag = 0;
  int32_t m_kind = kKindMenu;
  KxString m_text;
  int32_t m_recorded = 0;
};

}  // namespace PKTOOL
