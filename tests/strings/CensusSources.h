// The program's sources and libraries as the census reads them: every source of the
// tree (the tests, benchmarks, fuzzers, scripts and build folders left out), the
// library module each folder's loaders read (from the pk_resources calls of the
// CMakeLists.txt files), and the loaders the census starts from.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "CensusCode.h"

namespace census {

// The index of every source of the tree below PK_SOURCE_DIR, made once.
const CodeIndex& ProgramCode();

// The modules of resources/ (its folders but desktop/).
const std::set<std::string>& ResourceModules();

// The module whose strings a file's own loaders read (its library's, as the
// pk_resources call of the nearest CMakeLists.txt above it names it; a plug-in's
// folder PlugIn/File/<name>/ its own): "" when none.
std::string OwnModule(const std::string& path);

// The modules that hold the program's own strings for code in `path`
// (kxwGetInstanceHandle): the application's; in the four-plane view, whose
// dialogs make their module the instance while they run, its own as well.
std::vector<std::string> InstanceModules(const std::string& path);

// Where the census starts: the window system's loaders (KxString::LoadStringA,
// LoadStringA, qzLoadString), the alert's SetAlertID, and the functions that keep an
// id in a member before they load it (which DeriveLoaders cannot follow).
std::vector<Loader> SeedLoaders();

// The seeds and every loader derived from them over the program's code, made once.
const std::vector<Loader>& ProgramLoaders();

}  // namespace census
