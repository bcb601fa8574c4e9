// The walk that finds plug-in modules: every file with the given extension in
// a folder and its sub-folders, at any depth, hidden entries left out. What a
// module is, and whether a file really is one, is the caller's: take is handed
// each candidate's path and answers whether it accepted the file as a module.
//
// Only files that no one but their owner (root or the program's user) can
// change are candidates: a file, or a folder of the walk, that another user
// could write (group or world write bit, another owner) would let that user
// run code in the program. Such files are not handed to take; the file or
// folder that made each one refused is added to *refused (when given), once.
#pragma once

#include <functional>
#include <vector>

#include "KxFilePath.h"

// Answers whether take accepted any file below folder.
bool pkScanPlugInFolder(const KxFilePath& folder, const char* extension,
                        const std::function<bool(const KxFilePath&)>& take,
                        std::vector<KxFilePath>* refused = nullptr);
