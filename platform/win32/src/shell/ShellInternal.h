// Helpers shared by the shell sources of the Windows stand-in (kernel paths in UTF-8).
#pragma once

#include <string>

#include "win32/base.h"

namespace pkshell {

// Each answers 0 or a Windows error code, and sets the last error on failure.
DWORD copyRegularFile(const std::string& from, const std::string& to, bool failIfExists);
DWORD copyTree(const std::string& from, const std::string& to);
DWORD removeTree(const std::string& path);
DWORD fail(int error);  // maps errno, sets the last error, answers the code
DWORD failAt(int error, const std::string& kernelPath);  // the same, refining ENOENT

std::string parentOf(const std::string& path);
std::string baseOf(const std::string& path);
// Strips trailing '/' except for the root itself.
std::string stripTrailing(std::string path);

}  // namespace pkshell
