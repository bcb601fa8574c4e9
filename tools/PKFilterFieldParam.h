// The effect-brush records whose own keys are plain values: each record names
// its fields once, in a table of key, member and default, and this base reads,
// writes, copies and resets them in table order after the effect brush of
// PKFilterToolParam. As for every effect-brush record, every key is required:
// reading stops at the first missing one.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>

#include "KxException.h"
#include "KxLength.h"
#include "PKFilterToolParam.h"
#include "PKParamKeys.h"

namespace PKTOOL {

template <class Record>
struct PKParamField {
  // A length's key is the stem of its three keys ("Data", "Res", "Unit").
  const char* key;
  std::variant<int32_t Record::*, double Record::*, KxLength Record::*> member;
  // What Reset puts; a length's in millimetres.
  double byDefault;
};

// Record names its table as `static std::span<const PKParamField<Record>> Fields()`.
template <class Record>
class PKFilterFieldParam : public PKFilterToolParam {
public:
  using PKFilterToolParam::Copy;
  virtual void Copy(const Record& source) {
    if (&source == &Self()) return;
    PKFilterToolParam::Copy(source);
    for (const auto& field : Record::Fields())
      std::visit([&](auto member) { Self().*member = source.*member; }, field.member);
  }

  void Reset() override {
    PKFilterToolParam::Reset();
    for (const auto& field : Record::Fields()) {
      std::visit(
          [&](auto member) {
            using Value = std::remove_reference_t<decltype(Self().*member)>;
            if constexpr (std::is_same_v<Value, KxLength>)
              Self().*member = KxLength(field.byDefault, KxLength::kUnitMillimeter);
            else
              Self().*member = Value(field.byDefault);
          },
          field.member);
    }
  }

  int ReadValues(KxPreferenceFile& file) override {
    if (!PKFilterToolParam::ReadValues(file)) return 0;
    for (const auto& field : Record::Fields()) {
      const bool found = std::visit([&](auto member) { return ReadField(file, field.key, Self().*member); },
                                    field.member);
      if (!found) return 0;
    }
    return 1;
  }

  void WriteValues(KxPreferenceFile& file) override {
    PKFilterToolParam::WriteValues(file);
    try {
      for (const auto& field : Record::Fields())
        std::visit([&](auto member) { WriteField(file, field.key, Self().*member); }, field.member);
    } catch (const KxException&) {
    }
  }

protected:
  explicit PKFilterFieldParam(int kind) : PKFilterToolParam(kind) {}

private:
  Record& Self() { return static_cast<Record&>(*this); }

  static bool ReadField(KxPreferenceFile& file, const char* key, int32_t& value) {
    return ReadParamInt(file, key, value);
  }
  static bool ReadField(KxPreferenceFile& file, const char* key, double& value) {
    return ReadParamDouble(file, key, value);
  }
  static bool ReadField(KxPreferenceFile& file, const char* key, KxLength& value) {
    return ReadParamLength(file, key, value);
  }
  static void WriteField(KxPreferenceFile& file, const char* key, int32_t value) { WriteParamInt(file, key, value); }
  static void WriteField(KxPreferenceFile& file, const char* key, double value) { WriteParamDouble(file, key, value); }
  static void WriteField(KxPreferenceFile& file, const char* key, const KxLength& value) {
    WriteParamLength(file, key, value);
  }
};

}  // namespace PKTOOL
