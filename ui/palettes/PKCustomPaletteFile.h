// The files of the custom tool palettes ("tps"): one arrangement of tool
// buttons, menu-command buttons, separators and colour choices each, named by
// the user and kept in the user's custom-data folder under numbered names
// (001.tps, ...). Tools are stored by kind name and setting name and commands
// by their command names, so a file survives renumbering; an older file or
// one naming a tool or command that no longer exists is written again as soon
// as it is read. Every write replaces the file in one step: a failed write
// leaves the old file as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"

namespace PKTOOL {

class PKMapResource;
class PKToolManager;
class PKToolPaletteItem;

// One custom palette setting: its display name and its file.
struct CustomPaletteSetting {
  KxString name;
  KxFilePath path;
  int32_t option = 0;  // passed through by the customise dialog; not stored
};

class PKCustomPaletteFile {
public:
  enum : uint32_t { kVersion = 0x10002, kVersionWithMagic = 0x10001, kVersionFirst = 0x10000 };
  enum : uint32_t { kCreator = 0x504B5444 };  // 'PKTD'
  // Alerts: a file that cannot be read, a tool setting and a command that no
  // longer exist.
  enum : uint32_t { kAlertBadFile = 0x82002242, kAlertNoTool = 0x84002243, kAlertNoCommand = 0x84002244 };
  // Shows an alert with its two texts.
  using Alerter = std::function<void(uint32_t alertId, const KxString& text1, const KxString& text2)>;

  // The first free name 001.tps ... 999.tps in folder; 0 when all are taken.
  static int MakeFilePath(KxFilePath& out, const KxFilePath& folder);
  // Writes name and items (the current tool of a tool button); 0 for an empty
  // path, a file that cannot be replaced or a write that failed (the file is
  // then as it was).
  static int Write(const KxFilePath& path, const KxString& name, const std::vector<PKToolPaletteItem*>& items,
                   const PKMapResource& commands);
  // Reads a file into new items (the caller owns them) and its name. A tool
  // setting or a command that is not found is reported, left out, and the
  // file written again without it. 0 with no items for a file that cannot be
  // read (reported).
  static int Read(const KxFilePath& path, KxString& name, std::vector<PKToolPaletteItem*>& items, int32_t* option,
                  PKToolManager& tools, const PKMapResource& commands, const Alerter& alert);
  // Appends a setting for every "tps" file in folder and its sub-folders,
  // named from the file (empty when unreadable). 0 when the folder cannot be
  // walked.
  static int ScanFolder(const KxFilePath& folder, std::vector<CustomPaletteSetting>& out);
  // The setting's name as stored in the file; 0 when it cannot be read.
  static int ReadName(const KxFilePath& path, KxString& name);
  // The command-state group of a main-menu popup (0 for any other menu).
  static int MenuGroupOf(int menuId);

private:
  enum { kMaxFolderDepth = 16 };
  static int ScanFolderTo(const KxFilePath& folder, std::vector<CustomPaletteSetting>& out, int depth);
};

}  // namespace PKTOOL
