// The effect-brush records whose own keys are plain values: each record names
// its fields once, in a table of key, member and default (PKParamFields.h), and
// this base reads, writes, copies and resets them in table order after the
// effect brush of PKFilterToolParam. As for every effect-brush record, every key
// is required: reading stops at the first missing one.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>

#include "KxLength.h"
#include "PKFilterToolParam.h"
#include "PKParamFields.h"

namespace PKTOOL {

// Record names its table as `static std::span<const PKParamField<Record>> Fields()`.
template <class Record>
class PKFilterFieldParam : public PKFilterToolParam {
public:
  using PKFilterToolParam::Copy;
  virtual void Copy(const Record& source) {
    if (&source == &Self()) return;
    PKFilterToolParam::Copy(source);
    for (const auto& field : Record::Fields())
      std::visit(
          [&](auto member) {
            if constexpr (std::is_member_object_pointer_v<decltype(member)>) Self().*member = source.*member;
          },
          field.member);
  }

  void Reset() override {
    PKFilterToolParam::Reset();
    PKResetParamFields(Self(), Record::Fields());
  }

  int ReadValues(KxPreferenceFile& file) override {
    if (!PKFilterToolParam::ReadValues(file)) return 0;
    return PKReadParamFields(file, Self(), Record::Fields()) ? 1 : 0;
  }

  void WriteValues(KxPreferenceFile& file) override {
    PKFilterToolParam::WriteValues(file);
    PKWriteParamFields(file, Self(), Record::Fields());
  }

protected:
  explicit PKFilterFieldParam(int kind) : PKFilterToolParam(kind) {}

private:
  Record& Self() { return static_cast<Record&>(*this); }
};

}  // namespace PKTOOL
