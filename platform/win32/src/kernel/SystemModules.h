// Internal: the stand-in system modules ("kernel32", "comctl32", ...).
//
// Each has one read-only page of address space as its handle, so that module
// handles stay distinct from real modules and a walk over the address space
// (VirtualQuery) meets them like loaded modules. The pages are never unmapped.
#pragma once

#include <string>
#include <vector>

#include "win32/kernel.h"

namespace pkkernel {

// Lower-cased name without folder and extension ("TWAIN_32.dll" -> "twain_32").
std::string moduleStem(const std::string& name);

// A stand-in module by stem, or null. With `loadedOnly`, only one that is
// loaded (always-loaded ones, or a LoadLibraryA count above 0).
HMODULE systemModule(const std::string& stem, bool loadedOnly);
bool isSystemModule(HMODULE module);
// Whether the stem names a system module this system leaves out on purpose
// ("uxtheme", "shfolder"): its callers fall back to their own code, and no
// file of that name on the library path is that module.
bool isAbsentSystemModule(const std::string& stem);
// "<system folder>/<name>.dll" of a stand-in module; empty for any other handle.
std::string systemModulePath(HMODULE module);
// The compiled version record of a stand-in module whose path this is, or null.
const void* systemModuleVersion(const std::string& path, size_t* size);
// The base and size of the page of a stand-in module that contains `address`.
bool systemModuleRange(const void* address, const void** base, size_t* size);

// The pages of all stand-in modules (the kernel may merge them with
// neighbouring mappings, so a view of the address space splits them out).
std::vector<const void*> systemModulePages();

// Load count changes by LoadLibraryA/FreeLibrary; false for an unknown handle.
bool addSystemModuleRef(HMODULE module);
bool releaseSystemModule(HMODULE module);
FARPROC systemModuleExport(HMODULE module, const char* name, WORD ordinal);

}  // namespace pkkernel
