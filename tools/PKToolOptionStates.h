// Which option panels the tool option palette shows for a tool kind and
// whether each is shaded (collapsed). The kinds 9 to 20, 26 and 27 keep one
// list each for the whole run, loaded from and saved to the kind's palette
// state file ("Palette" + kind name + ".pff"); the others have a fixed list.
#pragma once

#include <cstdint>

#include "KxTArray.h"

class KxFilePath;
class KxString;

namespace PKTOOL {

struct ToolOptionState {
  int32_t panelId;  // an option panel of the panel table
  int32_t shade;    // 1 collapsed
};

typedef KxTArray<ToolOptionState> ToolOptionStateList;

// The stored list of the kind, or null for a kind that keeps none. The lists
// start empty; user-interface thread only.
ToolOptionStateList* GetToolOptionStates(int kind);
void AddToolOptionState(ToolOptionStateList& list, int panelId, int shade);
// Empties the list and fills the kind's default list (empty for kinds that
// keep none); answers 1.
int SetDefaultToolOptionStates(ToolOptionStateList& list, int kind);
// The panels of the kind: its stored list when useStored is set and it keeps
// one, else its fixed list (the custom brush adds the panel of its style:
// 2 stamp, 3 airbrush).
void BuildOptionPanelList(ToolOptionStateList& out, int kind, int useStored, int custombrushStyle);

// Loads the palette state file into the kind's stored list and, when
// currentSetting is given, the name of the setting that was current (a
// missing key leaves it). A missing or unreadable file, a missing key, an
// unknown panel name or a list that is not a reordering of the default list
// resets the stored list to its default and answers 0.
int ReadToolOptionStates(const KxFilePath& path, int kind, KxString* currentSetting);
// Writes the name (when given) and the stored list; entries whose panel has no
// name are skipped. Errors are swallowed; answers 1 when the file was written.
int WriteToolOptionStates(const KxFilePath& path, int kind, const char* currentSetting);

}  // namespace PKTOOL
