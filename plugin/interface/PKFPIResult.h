// Result codes and capability bits of the file-format plug-in interface.
#pragma once

#include <cstdint>

// Results of the plug-in slots. Other values: a common-class error code (files, memory
// blocks) or the utility library's last error.
constexpr int32_t kPKFPIOk = 0;
constexpr int32_t kPKFPIOutOfMemory = 8;
constexpr int32_t kPKFPIFormatNotSupported = 0x6001138A;  // not a form the plug-in reads, or the codec failed
constexpr int32_t kPKFPICodecUnavailable = 0x6001138C;    // the format library cannot be initialised
constexpr int32_t kPKFPICancelled = 0x6001138D;           // the user cancelled; the host shows nothing
// The host's own: no plug-in was found, and a plug-in that broke the contract (let an
// exception escape, or answered nonsense).
constexpr int32_t kPKFPINoPlugIn = 0x60011388;
constexpr int32_t kPKFPIPlugInFailed = 0x6001138E;

// Capability bits (GetCapabilities).
constexpr int32_t kPKFPICanImport = 1;
constexpr int32_t kPKFPICanExport = 2;
constexpr int32_t kPKFPIWritesLayers = 4;

// A four-character code as a 32-bit value, first character most significant.
constexpr uint32_t PKFourCC(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}
static_assert(PKFourCC("8BPS") == 0x38425053u);
