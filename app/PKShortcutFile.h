// The shortcut file: "shortcut.sac" in the "Shortcut" folder of the user data
// folder, holding the shortcut table's serialisation. The application object's
// LoadShortcuts and SaveShortcuts forward here with its table and folder.
#pragma once

#include "KxFilePath.h"
#include "win32/base.h"

namespace PKTOOL {

class PKAccelerator;

class PKShortcutFile {
public:
  static constexpr unsigned kDamagedAlert = 0x80002245u;  // string 8773

  // userDataFolder/Shortcut/shortcut.sac
  static KxFilePath GetPath(const KxFilePath& userDataFolder);

  // Reads the file into a scratch table and, when all of it was read, copies
  // that into table: 1. A missing file leaves table as it is: 0, no message.
  // A file that cannot be opened or read shows the damaged-file alert (owned
  // by owner), is moved aside as a backup so that the next save does not
  // overwrite it, leaves table as it is and answers 0.
  static int LoadShortcuts(PKAccelerator& table, const KxFilePath& userDataFolder, HWND owner);
  // Writes table to a temporary file beside the shortcut file and renames it
  // over that in one step: 1 on success and when there is no table; 0 without
  // a message on failure, the previous file untouched.
  static int SaveShortcuts(PKAccelerator* table, const KxFilePath& userDataFolder);

  // Moves a damaged file to the first free name of file.bak, file.bak2 ...
  // file.bak9 (replacing file.bak9 when all are taken); false when it could
  // not be moved.
  static bool KeepDamagedFile(const KxFilePath& file);
};

}  // namespace PKTOOL
