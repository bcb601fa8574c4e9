// How parameter records read and write their values in a tool settings file:
// integers as 32-bit values, reals as text with one decimal ("%4.1lf"), and
// lengths as three keys ending in "Data", "Res" and "Unit". Readers answer
// whether the key (all three for a length) was there and leave the value
// alone otherwise; writers throw the preference file's errors, which the
// record and part writers swallow.
#pragma once

#include <cstdint>

class KxLength;
class KxPreferenceFile;

namespace PKTOOL {

bool ReadParamInt(KxPreferenceFile& file, const char* key, int32_t& value);
bool ReadParamUInt(KxPreferenceFile& file, const char* key, uint32_t& value);
bool ReadParamDouble(KxPreferenceFile& file, const char* key, double& value);
// name + "Data", "Res", "Unit"; the value follows KxLength's assignment rule
// (a resolution of 0 keeps the one the length had).
bool ReadParamLength(KxPreferenceFile& file, const char* name, KxLength& length);

void WriteParamInt(KxPreferenceFile& file, const char* key, int32_t value);
void WriteParamUInt(KxPreferenceFile& file, const char* key, uint32_t value);
void WriteParamDouble(KxPreferenceFile& file, const char* key, double value);
void WriteParamLength(KxPreferenceFile& file, const char* name, const KxLength& length);

}  // namespace PKTOOL
