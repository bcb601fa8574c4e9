// A dialog's check boxes that each stand for one on/off field of a record
// (1 checked, 0 not): the rows are a table, and one call shows the record in
// the boxes or reads the boxes into it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/user.h"

namespace PKTOOL {

template <class Record>
struct PKCheckField {
  int id;
  int32_t Record::*field;
};

template <class Record, size_t N>
void pkShowCheckFields(HWND dialog, const Record& record, const PKCheckField<Record> (&rows)[N]) {
  for (const PKCheckField<Record>& r : rows)
    ::CheckDlgButton(dialog, r.id, record.*r.field ? BST_CHECKED : BST_UNCHECKED);
}

template <class Record, size_t N>
void pkReadCheckFields(HWND dialog, Record& record, const PKCheckField<Record> (&rows)[N]) {
  for (const PKCheckField<Record>& r : rows)
    record.*r.field = ::IsDlgButtonChecked(dialog, r.id) == BST_CHECKED ? 1 : 0;
}

}  // namespace PKTOOL
