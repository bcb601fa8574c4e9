// Sounds: a wave file played from its name, as the multimedia library's
// PlaySound does. Sounds are played through libcanberra (loaded when the first
// sound is asked for); a machine without it or without a sound device plays
// nothing, and the call says so by its result only.
#pragma once

#include "win32/base.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_FILENAME 0x00020000

// With SND_FILENAME, plays the wave file `sound` (a path in the ANSI code page):
// with SND_ASYNC it returns once the sound has started, else when it has ended.
// A sound still playing is stopped first. A null `sound` stops what is
// playing. FALSE when the file is missing (last error ERROR_FILE_NOT_FOUND),
// `sound` names no file (aliases and resources are not kept here: last error
// ERROR_INVALID_PARAMETER), or the sound cannot be played on this machine.
// No default sound is ever played in place of a missing one.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

// Tests: the file checked as above, then handed to `sink` instead of being
// played; the sink's result is PlaySoundA's. Null plays again. Returns the
// previous sink.
typedef BOOL (*PkSoundSink)(LPCSTR path, DWORD flags);
PkSoundSink pkSetSoundSink(PkSoundSink sink);
