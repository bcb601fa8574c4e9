// The look-ups of the tool-kind table (PKToolKindList.def: every tool's kind
// number, its name used in file names and settings files, its option kind, the
// command id whose string is its display name, its palette icon and what it
// takes); the option-panel names of the tool option palette; the category
// folder names; the custom brush style words and the brush head shape names.
#pragma once

#include <cstdint>

#include "PKToolKindTable.h"

class KxString;

namespace PKTOOL {

// The option panels of the tool option palette, named from the panel list.
enum OptionPanel : int32_t {
#define PK_OPTION_PANEL(id, name, text) kOptionPanel##name = id,
#include "PKOptionPanelList.def"
#undef PK_OPTION_PANEL
};

// Flags of the icon and display-name look-ups.
enum : int { kToolKindWantName = 1, kToolKindWantIcon = 4 };

// Copies the kind's name into out (at least 32 bytes) and answers 1; "none"
// and 0 for a kind without a row (46 and 56 among them).
int GetToolKindName(char* out, int kind);
// The kind whose name equals the text without regard to case; 0 when none.
int FindToolKindByName(const char* name);
// The option kind; 0 for a kind without a row.
int GetToolOptionKind(int kind);
// The palette icon when flags has kToolKindWantIcon, else 0.
int GetToolKindIconId(int kind, int flags);
// With kToolKindWantName and a kind with a display name: out := the name
// (the string of its command id) and 1; else 0 with out untouched.
int GetToolKindDisplayName(KxString& out, int kind, int flags);
// The command id whose string names the kind; 0 for none.
int GetToolKindCommandId(int kind);

// The option panel's name into out (null: only the answer); an id not in the
// table writes the empty text and answers 0.
int GetOptionPanelName(char* out, int id);
// The panel id whose name equals the text without regard to case; -1 when none.
int FindOptionPanelByName(const char* name);

// "View", "Select", "Shape", "Brush", "Vector" or "Etc"; 0 (out untouched)
// for option kind 0.
int GetToolCategoryName(KxString& out, int optionKind);

// Custom brush styles: 1 "pen", 2 "stamp", 3 "airbrush"; any other "none".
// out holds at least 16 bytes.
void GetCustombrushStyleName(char* out, int style);
// The style of a word, without regard to case; 0 for any other word.
int FindCustombrushStyle(const char* name);

// The display name of brush head shapes 0 (round) to 3 (pattern); 0 for others.
int GetBrushHeadShapeName(KxString& out, int shape);

}  // namespace PKTOOL
