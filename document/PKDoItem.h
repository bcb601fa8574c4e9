// One entry of a page's undo history: a kind number, a history name and the
// two operations that take the page back and forward. Items are owned by the
// undo manager (or by the group holding them) once handed over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "KxString.h"

namespace PKTOOL {

struct PKEditContext;

class PKDoItem {
public:
  explicit PKDoItem(int32_t kind) : m_kind(kind) {}
  virtual ~PKDoItem();
  PKDoItem(const PKDoItem&) = delete;
  PKDoItem& operator=(const PKDoItem&) = delete;

  int32_t GetKind() const { return m_kind; }
  // The name from the document library's string table.
  void SetNameById(uint32_t id);
  void SetName(const char* name) { m_name = name; }
  const KxString& GetName() const { return m_name; }

  // 1 when the page changed.
  virtual int Undo(PKEditContext& context) = 0;
  virtual int Redo(PKEditContext& context) = 0;
  // Bytes held, for the manager's memory limit.
  virtual size_t GetMemorySize() const { return sizeof(*this); }

private:
  int32_t m_kind;
  KxString m_name;
};

}  // namespace PKTOOL
