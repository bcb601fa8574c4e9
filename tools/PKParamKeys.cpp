#include "PKParamKeys.h"

#include <algorithm>
#include <string>
#include <vector>

#include "KxLength.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKParamFields.h"
#include "PKToolSettingsFiles.h"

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
  return paramfields::ReadLength(file, (base + "Data").c_str(), (base + "Res").c_str(), (base + "Unit").c_str(),
                                 length);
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
  paramfields::WriteLength(file, (base + "Data").c_str(), (base + "Res").c_str(), (base + "Unit").c_str(), length);
}

namespace paramfields {

bool ReadPoints(KxPreferenceFile& file, const char* countKey, const char* listKey, int minimum,
                std::span<POINT> points, int32_t& count) {
  int32_t stored = 0;
  KxString text;
  if (!ReadParamInt(file, countKey, stored) || !file.GetPreferenceFile(listKey, text)) return false;
  std::vector<POINT> read(points.size(), POINT{0, 0});
  const int n = ReadPointList(read.data(), int(read.size()), text);
  if (n != stored || n < minimum) return false;
  std::copy(read.begin(), read.end(), points.begin());
  count = n;
  return true;
}

void WritePoints(KxPreferenceFile& file, const char* countKey, const char* listKey, std::span<const POINT> points,
                 int32_t count) {
  const int n = std::clamp(count, int32_t(0), int32_t(points.size()));
  KxString text;
  WritePointList(text, points.data(), n);
  WriteParamInt(file, countKey, n);
  file.SetPreferenceFile(listKey, text.GetStr());
}

bool ReadLength(KxPreferenceFile& file, const char* dataKey, const char* resolutionKey, const char* unitKey,
                KxLength& length) {
  double data = 0.0, resolution = 0.0;
  int32_t unit = 0;
  if (!ReadParamDouble(file, dataKey, data) || !ReadParamDouble(file, resolutionKey, resolution) ||
      !ReadParamInt(file, unitKey, unit))
    return false;
  length = KxLength(data, unit, resolution);
  return true;
}

void WriteLength(KxPreferenceFile& file, const char* dataKey, const char* resolutionKey, const char* unitKey,
                 const KxLength& length) {
  WriteParamDouble(file, dataKey, length.GetData());
  WriteParamDouble(file, resolutionKey, length.GetResolution());
  WriteParamInt(file, unitKey, length.GetUnit());
}

}  // namespace paramfields

}  // namespace PKTOOL
