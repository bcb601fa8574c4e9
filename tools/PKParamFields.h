// A parameter record's or part's settings as one table of fields, each a key, what
// it holds and its default, that one loop reads, another writes and a third resets,
// in table order (the order of the keys in the settings file). A field names how a missing key is taken: the
// read fails there (the fields after it stay unread), the value stays, or the value
// takes the field's default. A field with flags is read and written only while the
// owner's flags word has all of them. Writing swallows the preference file's errors
// key by key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>

#include "KxException.h"
#include "KxLength.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKBrushControlParam.h"
#include "PKCommonParamBase.h"
#include "PKParamKeys.h"
#include "win32/base.h"

namespace PKTOOL {

// What a read does when a field's key is missing (a part's, a list's or a group's:
// when its read fails).
enum class PKMissing : uint8_t {
  kFails,    // the read fails there: the fields after it are not read
  kKeeps,    // the value stays as it was and the read goes on
  kDefault,  // the value takes the field's default (a part or list is reset) and the read goes on
};

template <class Owner>
struct PKParamField;

// A part the owner embeds, with its own keys and flags (PKCommonParamBase).
template <class Owner>
using PKParamPart = PKCommonParamBase& (*)(Owner&);

// A list of points kept as a count (the field's key) and a list "(x,y)(x,y)..." under a
// key of its own; a read takes it whole, minimum points or more, or not at all.
template <class Owner>
struct PKParamPoints {
  const char* listKey;
  int minimum;
  std::span<POINT> (*points)(Owner&);
  int32_t Owner::*count;
  void (*reset)(Owner&) = nullptr;  // what a failed read with kDefault puts
};

// A length under three keys of its own (the field's key is the data key).
template <class Owner>
struct PKParamLengthKeys {
  KxLength Owner::*member;
  const char* resolutionKey;
  const char* unitKey;
};

// A value read and written by functions of its own (a number stored as a name, a
// value worked out before it is written, keys numbered at run time); a read function
// answers whether the key was there.
template <class Owner>
struct PKParamHook {
  bool (*read)(KxPreferenceFile& file, const char* key, Owner& owner);
  void (*write)(KxPreferenceFile& file, const char* key, Owner& owner);
  void (*reset)(Owner& owner) = nullptr;  // what Reset puts (null: nothing)
};

// Fields read as one: the group's read fails at its first missing key.
template <class Owner>
struct PKParamGroup {
  const PKParamField<Owner>* fields;
  std::size_t count;
};

template <class Owner>
struct PKParamField {
  // A length's key is the stem of its three keys ("Data", "Res", "Unit"); a part's,
  // a group's and some hooks' none.
  const char* key;
  std::variant<int32_t Owner::*, uint32_t Owner::*, double Owner::*, KxLength Owner::*, KxString Owner::*,
               PKBrushControlParam Owner::*, PKParamPart<Owner>, PKParamPoints<Owner>, PKParamLengthKeys<Owner>,
               PKParamHook<Owner>, PKParamGroup<Owner>>
      member;
  // What Reset and kDefault put; a length's in millimetres.
  double byDefault = 0.0;
  PKMissing missing = PKMissing::kFails;
  uint32_t flags = 0;
};

namespace paramfields {
template <class T>
struct MemberOf;
template <class C, class M>
struct MemberOf<M C::*> {
  using Owner = C;
};
}  // namespace paramfields

// The part member of an owner as a field's part: &PKPartOf<&Owner::part>.
template <auto Member>
PKCommonParamBase& PKPartOf(typename paramfields::MemberOf<decltype(Member)>::Owner& owner) {
  return owner.*Member;
}

// The fields as a group of another table.
template <class Owner, std::size_t N>
constexpr PKParamGroup<Owner> PKGroupOf(const PKParamField<Owner> (&fields)[N]) {
  return {fields, N};
}

namespace paramfields {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

inline bool ReadText(KxPreferenceFile& file, const char* key, KxString& text) {
  return file.GetPreferenceFile(key, text);
}
inline void WriteText(KxPreferenceFile& file, const char* key, const KxString& text) {
  file.SetPreferenceFile(key, text.GetStr());
}
bool ReadPoints(KxPreferenceFile& file, const char* countKey, const char* listKey, int minimum,
                std::span<POINT> points, int32_t& count);
void WritePoints(KxPreferenceFile& file, const char* countKey, const char* listKey, std::span<const POINT> points,
                 int32_t count);
bool ReadLength(KxPreferenceFile& file, const char* dataKey, const char* resolutionKey, const char* unitKey,
                KxLength& length);
void WriteLength(KxPreferenceFile& file, const char* dataKey, const char* resolutionKey, const char* unitKey,
                 const KxLength& length);

template <class Owner>
bool ReadOne(KxPreferenceFile& file, Owner& owner, const PKParamField<Owner>& field, uint32_t flags);
template <class Owner>
void WriteOne(KxPreferenceFile& file, Owner& owner, const PKParamField<Owner>& field, uint32_t flags);

template <class Owner>
void WriteAll(KxPreferenceFile& file, Owner& owner, std::span<const PKParamField<Owner>> fields, uint32_t flags) {
  for (const PKParamField<Owner>& field : fields) {
    if ((flags & field.flags) != field.flags) continue;
    try {
      WriteOne(file, owner, field, flags);
    } catch (const KxException&) {
    }
  }
}

// A field's default: values and lengths take it, parts, controls, lists and hooks reset.
template <class Owner>
void ResetOne(Owner& owner, const PKParamField<Owner>& field);

template <class Owner>
void ResetAll(Owner& owner, std::span<const PKParamField<Owner>> fields);

template <class Owner>
void ResetOne(Owner& owner, const PKParamField<Owner>& field) {
  const auto millimetres = [&] { return KxLength(field.byDefault, KxLength::kUnitMillimeter); };
  std::visit(Overloaded{[&](KxLength Owner::*m) { owner.*m = millimetres(); },
                        [&](PKBrushControlParam Owner::*m) { (owner.*m).Reset(); },
                        [&](PKParamPart<Owner> part) { part(owner).Reset(); },
                        [&](const PKParamPoints<Owner>& list) {
                          if (list.reset) list.reset(owner);
                        },
                        [&](const PKParamLengthKeys<Owner>& length) { owner.*length.member = millimetres(); },
                        [&](const PKParamHook<Owner>& hook) {
                          if (hook.reset) hook.reset(owner);
                        },
                        [&](const PKParamGroup<Owner>& group) {
                          ResetAll(owner, std::span<const PKParamField<Owner>>(group.fields, group.count));
                        },
                        [&](auto m) {
                          using Value = std::remove_reference_t<decltype(owner.*m)>;
                          if constexpr (std::is_arithmetic_v<Value>) owner.*m = Value(field.byDefault);
                        }},
             field.member);
}

template <class Owner>
bool ReadAll(KxPreferenceFile& file, Owner& owner, std::span<const PKParamField<Owner>> fields, uint32_t flags) {
  for (const PKParamField<Owner>& field : fields) {
    if ((flags & field.flags) != field.flags) continue;
    if (ReadOne(file, owner, field, flags)) continue;
    if (field.missing == PKMissing::kFails) return false;
    if (field.missing == PKMissing::kDefault) ResetOne(owner, field);
  }
  return true;
}

template <class Owner>
bool ReadOne(KxPreferenceFile& file, Owner& owner, const PKParamField<Owner>& field, uint32_t flags) {
  const char* key = field.key;
  return std::visit(
      Overloaded{[&](int32_t Owner::*m) { return ReadParamInt(file, key, owner.*m); },
                 [&](uint32_t Owner::*m) { return ReadParamUInt(file, key, owner.*m); },
                 [&](double Owner::*m) { return ReadParamDouble(file, key, owner.*m); },
                 [&](KxLength Owner::*m) { return ReadParamLength(file, key, owner.*m); },
                 [&](KxString Owner::*m) { return ReadText(file, key, owner.*m); },
                 [&](PKBrushControlParam Owner::*m) { return (owner.*m).Read(file, key) != 0; },
                 [&](PKParamPart<Owner> part) { return part(owner).Read(file) != 0; },
                 [&](const PKParamPoints<Owner>& list) {
                   return ReadPoints(file, key, list.listKey, list.minimum, list.points(owner), owner.*list.count);
                 },
                 [&](const PKParamLengthKeys<Owner>& length) {
                   return ReadLength(file, key, length.resolutionKey, length.unitKey, owner.*length.member);
                 },
                 [&](const PKParamHook<Owner>& hook) { return hook.read(file, key, owner); },
                 [&](const PKParamGroup<Owner>& group) {
                   const std::span<const PKParamField<Owner>> inner(group.fields, group.count);
                   return ReadAll(file, owner, inner, flags);
                 }},
      field.member);
}

template <class Owner>
void WriteOne(KxPreferenceFile& file, Owner& owner, const PKParamField<Owner>& field, uint32_t flags) {
  const char* key = field.key;
  std::visit(Overloaded{[&](int32_t Owner::*m) { WriteParamInt(file, key, owner.*m); },
                        [&](uint32_t Owner::*m) { WriteParamUInt(file, key, owner.*m); },
                        [&](double Owner::*m) { WriteParamDouble(file, key, owner.*m); },
                        [&](KxLength Owner::*m) { WriteParamLength(file, key, owner.*m); },
                        [&](KxString Owner::*m) { WriteText(file, key, owner.*m); },
                        [&](PKBrushControlParam Owner::*m) { (owner.*m).Write(file, key); },
                        [&](PKParamPart<Owner> part) { part(owner).Write(file); },
                        [&](const PKParamPoints<Owner>& list) {
                          WritePoints(file, key, list.listKey, list.points(owner), owner.*list.count);
                        },
                        [&](const PKParamLengthKeys<Owner>& length) {
                          WriteLength(file, key, length.resolutionKey, length.unitKey, owner.*length.member);
                        },
                        [&](const PKParamHook<Owner>& hook) { hook.write(file, key, owner); },
                        [&](const PKParamGroup<Owner>& group) {
                          WriteAll(file, owner, std::span<const PKParamField<Owner>>(group.fields, group.count),
                                   flags);
                        }},
             field.member);
}

template <class Owner>
void ResetAll(Owner& owner, std::span<const PKParamField<Owner>> fields) {
  for (const PKParamField<Owner>& field : fields) ResetOne(owner, field);
}

}  // namespace paramfields

// Reads the fields in table order; false when a field that fails the read is missing.
template <class Owner>
bool PKReadParamFields(KxPreferenceFile& file, Owner& owner,
                       std::span<const PKParamField<std::type_identity_t<Owner>>> fields, uint32_t flags = 0) {
  return paramfields::ReadAll(file, owner, fields, flags);
}

// Writes the fields in table order, each key on its own: an error of the preference
// file leaves that key out and the others go on.
template <class Owner>
void PKWriteParamFields(KxPreferenceFile& file, Owner& owner,
                        std::span<const PKParamField<std::type_identity_t<Owner>>> fields, uint32_t flags = 0) {
  paramfields::WriteAll(file, owner, fields, flags);
}

// Puts every field's default, whatever the flags: values and lengths their default,
// parts, controls and lists their reset.
template <class Owner>
void PKResetParamFields(Owner& owner, std::span<const PKParamField<std::type_identity_t<Owner>>> fields) {
  paramfields::ResetAll(owner, fields);
}

}  // namespace PKTOOL

// A record's Reset, ReadValues and WriteValues that are no more than the three loops
// over its field table (written where the record's other members are defined).
#define PK_PARAM_RECORD_FIELD_LOOPS(Class, fields)                                                         \
  void Class::Reset() { PKResetParamFields(*this, fields); }                                               \
  int Class::ReadValues(KxPreferenceFile& file) { return PKReadParamFields(file, *this, fields) ? 1 : 0; } \
  void Class::WriteValues(KxPreferenceFile& file) { PKWriteParamFields(file, *this, fields); }

// A part's Read and Write that are no more than the loops over its field table, under
// the part's flags.
#define PK_PARAM_PART_FIELD_LOOPS(Class, fields)                                                            \
  int Class::Read(KxPreferenceFile& file) { return PKReadParamFields(file, *this, fields, flags) ? 1 : 0; } \
  void Class::Write(KxPreferenceFile& file) { PKWriteParamFields(file, *this, fields, flags); }
