// The walk that finds plug-in modules: every file with the given extension in
// a folder and its sub-folders, at any depth, hidden entries left out. What a
// module is, and whether a file really is one, is the caller's: take is handed
// each candidate's path and answers whether it accepted the file as a module.
#pragma once

#include <functional>

class KxFilePath;

// Answers whether take accepted any file below folder.
bool pkScanPlugInFolder(const KxFilePath& folder, const char* extension,
                        const std::function<bool(const KxFilePath&)>& take);
