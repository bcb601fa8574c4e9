#include "PKParamKeys.h"

#include <string>

#include "KxLength.h"
#include "KxPreferenceFile.h"

namespace PKTOOL {

bool ReadParamInt(KxPreferenceFile& file, const char* key, int32_t& value) {
  int v = 0;
  if (!file.GetPreferenceFile(key, v)) return false;
  value = v;
  return true;
}

bool ReadParamUInt(KxPreferenceFile& file, const char* key, uint32_t& value) {
  unsigned int v = 0;
  if (!file.GetPreferenceFile(key, v)) return false;
  value = v;
  return true;
}

bool ReadParamDouble(KxPreferenceFile& file, const char* key, double& value) {
  return file.GetPreferenceFile(key, value);
}

bool ReadParamLength(KxPreferenceFile& file, const char* name, KxLength& length) {
  const std::string base(name);
  double data = 0.0, resolution = 0.0;
  int32_t unit = 0;
  if (!ReadParamDouble(file, (base + "Data").c_str(), data) ||
      !ReadParamDouble(file, (base + "Res").c_str(), resolution) ||
      !ReadParamInt(file, (base + "Unit").c_str(), unit))
    return false;
  length = KxLength(data, unit, resolution);
  return true;
}

void WriteParamInt(KxPreferenceFile& file, const char* key, int32_t value) {
  file.SetPreferenceFile(key, int(value));
}

void WriteParamUInt(KxPreferenceFile& file, const char* key, uint32_t value) {
  file.SetPreferenceFile(key, static_cast<unsigned int>(value));
}

void WriteParamDouble(KxPreferenceFile& file, const char* key, double value) {
  file.SetPreferenceFile(key, value);
}

void WriteParamLength(KxPreferenceFile& file, const char* name, const KxLength& length) {
  const std::string base(name);
  WriteParamDouble(file, (base + "Data").c_str(), length.GetData());
  WriteParamDouble(file, (base + "Res").c_str(), length.GetResolution());
  WriteParamInt(file, (base + "Unit").c_str(), length.GetUnit());
}

}  // namespace PKTOOL
