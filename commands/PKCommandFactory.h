// Making command objects by number: how action steps are rebuilt from action
// set files, duplicated and recorded. A number without a class of its own
// (705, the filter plug-in kind words from 10001 up, numbers no command has)
// gives a filter plug-in command; the caller decides what to do with it.
#pragma once

#include <cstdint>

namespace PKTOOL {

class PKCommandBase;

// A new command of the class the number names, as its constructor makes it
// (no settings record); owned by the caller. Out of memory throws.
PKCommandBase* CreateCommand(int32_t number);

// Creates the command and hands it to the action being recorded; answers
// it, or null when no step took it (it is then deleted). Failures of the
// recording delete the command and pass on.
PKCommandBase* CreateAndRecordCommand(int32_t number);

// The registered instance of a number of the registration order, or null
// when this build has no class for it yet.
PKCommandBase* CreateRegisteredCommand(int32_t number);

}  // namespace PKTOOL
