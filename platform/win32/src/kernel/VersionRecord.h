// Internal: version records.
//
// The compiled record (scripts/rescomp.py, "PKVR") is turned by
// GetFileVersionInfoA into a block of our own layout that VerQueryValueA reads:
//   "PKVI", u32 total size, VS_FIXEDFILEINFO (52 bytes, at offset 8),
//   u32 translation count, translations (u16 language, u16 code page),
//   u32 block count, per block: key "080404b0\0", u32 value count,
//   per value: name\0 value\0 (texts in the ANSI code page).
// The fixed part and the translations are 4-byte aligned when the block is.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pkkernel {

// The compiled record of a stand-in system module.
std::vector<unsigned char> buildVersionRecord(const std::string& name, int major, int minor, int build);
// Checks a compiled record and cooks it; false for a damaged record.
bool cookVersionRecord(const void* record, size_t size, std::vector<unsigned char>& block);

}  // namespace pkkernel
