// Every tool object and parameter record of the running program. It makes
// tools by kind with their records read from the tool settings files, loads
// the tool settings of a kind from the user's folder (first copying the
// factory's), keeps which tool the palette selected, and answers which tool
// the pointer input of a page window goes to now: modifier keys, a looped
// modeless dialog, action playback and the property palette come first.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxTArray.h"

class KxString;

namespace PKTOOL {

class PKPageEditView;
class PKTool;
class PKToolParam;
class PKTransformHost;

class PKToolManager {
public:
  enum : int { kMaxToolsPerKind = 99 };
  // Makes the tool object of a kind (null when the kind has no tool class).
  using ToolMaker = PKTool* (*)(int kind);

  // maker null: the program's tool factory (CreateToolObject).
  explicit PKToolManager(ToolMaker maker = nullptr);
  // Saves every record of a kind with an option kind to its own file, then
  // deletes all records and tools.
  virtual ~PKToolManager();
  PKToolManager(const PKToolManager&) = delete;
  PKToolManager& operator=(const PKToolManager&) = delete;

  // The "Tool" folders below the user's and the factory's data folders.
  void SetToolRoots(const KxFilePath& user, const KxFilePath& factory);
  // What the free transform tools made from now on ask of the page (not
  // owned; null: the tool's base host).
  void SetTransformHost(PKTransformHost* host) { m_transformHost = host; }

  // ---- Creation and removal ----
  // Deletes everything without saving, then makes the free transform and 3D
  // layer tools; answers the last one.
  PKTool* Reset();
  PKTool* CreateTool(int kind);
  int CreateToolFromFile(PKTool** toolOut, PKToolParam** recordOut, const KxFilePath& path, int kind);
  PKTool* AddToolFromFile(const KxFilePath& path, int kind);
  int DeleteTool(PKTool* tool);
  int RemoveRecord(PKToolParam* record);
  int ReplaceToolRecord(PKTool* tool, PKToolParam* record);
  // 1 while fewer than 99 tools of the kind exist; else the limit alert and 0.
  int CheckToolLimit(int kind);

  // ---- Look-ups ----
  PKTool* FindTool(int kind) const;
  int CollectToolsOfKind(KxTArray<PKTool*>& out, int kind) const;
  PKTool* FindToolBySettingName(int kind, const KxString& name) const;
  PKTool* FindToolBySettingNames(const char* kindName, const KxString& name) const;
  PKTool* FindToolBySettingsPath(const KxFilePath& path) const;
  PKToolParam* FindSharedRecord(int optionKind) const;
  void MakeUniqueSettingName(KxString& name, int kind) const;

  // ---- Selection and input ----
  PKTool* GetSelectedTool() const;
  int SelectToolAt(int index);
  int SelectTool(PKTool* tool);
  PKTool* GetActiveTool();
  int SetViewOfAllTools(PKPageEditView* view);
  void OnViewChanged(PKPageEditView* view);
  void OnViewPaint(PKPageEditView* view);

  // ---- Settings files ----
  int SaveRecord(PKToolParam* record, const KxFilePath* path);
  int SaveRecordAsNewFile(PKToolParam* record);
  int LoadKindTools(int kind);
  int ScanToolFolder(const KxFilePath& folder, int kind);
  // Copies the factory settings of the kind into the user's folder: every
  // file with copyAll, else only the "itp" files the user lacks (with their
  // "jpg" and "brp" files), asking first while the prompt state is 1609 or
  // 1610 (1609 yes, 1610 no, 1611 yes to all, 1612 no to all).
  void CopyFactoryToolSettings(int kind, int copyAll, int& promptState);
  // The kind's palette state file (option panels and the current setting's
  // name) read into the kind's stored list, or written from it; the folder is
  // made when missing. 0 when the kind has no such file or no user folder.
  int LoadToolOptionStates(int kind, KxString* currentSetting);
  int SaveToolOptionStates(int kind, const char* currentSetting);

  int GetToolCount() const { return m_tools.GetSize(); }
  PKTool* GetTool(int index) const { return m_tools[index]; }
  int GetRecordCount() const { return m_records.GetSize(); }
  int GetSelectedIndex() const { return m_selected; }

private:
  int IndexOf(const PKTool* tool) const;
  int CountToolsOfKind(int kind) const;
  PKTool* SpaceTool(int& decided);
  PKTool* FreeTransformOverride();
  int PaletteStatePath(KxFilePath& out, int kind) const;

  KxTArray<PKToolParam*> m_records;  // owned
  KxTArray<PKTool*> m_tools;         // owned, in creation order
  int32_t m_selected = 0;
  ToolMaker m_maker;
  KxFilePath m_userRoot;
  KxFilePath m_factoryRoot;
  PKTransformHost* m_transformHost = nullptr;
};

}  // namespace PKTOOL
