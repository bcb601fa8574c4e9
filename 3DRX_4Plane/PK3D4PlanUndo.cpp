/*
 * Keeps the steps in one fixed block that fills from its end towards its start: the steps from
 * m_cur to m_end can be undone, those from m_last to m_cur redone, and undoing or redoing just
 * moves m_cur by one step. Larger changes sit in two linked lists, newest first, each with its own
 * undo and redo position. UndoStep and RedoStep leave those positions alone, so the caller has to
 * advance the matching list for a step of kind k4PlanRecordStep.
 */
#include "PK3D4PlanUndo.h"

#include <cstring>
#include <new>

namespace PKTOOL {

template <class R>
int PK3D4PlanUndo::Records<R>::Add(const R& r) {
  try {
    std::list<R> one;
    one.push_back(r);  // allocated (and copied) before anything changes
    // The undone records are those in front of undo, so erasing up to it drops just these; redo is
    // end() when nothing is undone.
    if (redo != records.end()) records.erase(records.begin(), undo);
    records.splice(records.begin(), one);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  undo = records.begin();
  redo = records.end();
  return 1;
}

template <class R>
int PK3D4PlanUndo::Records<R>::NextUndo(R& r) {
  if (undo == records.end()) return 0;
  // Copied before the positions move, so a copy that throws leaves them as they were.
  r = *undo;
  redo = undo;
  ++undo;
  return 1;
}

template <class R>
int PK3D4PlanUndo::Records<R>::NextRedo(R& r) {
  if (redo == records.end()) return 0;
  r = *redo;
  undo = redo;
  redo = redo == records.begin() ? records.end() : std::prev(redo);
  return 1;
}

template <class R>
void PK3D4PlanUndo::Records<R>::DropOldest() {
  if (records.empty()) return;
  const auto oldest = std::prev(records.end());
  // Erasing would leave an iterator to this record dangling, so a position on it becomes end()
  // first; list iterators to other records stay valid.
  if (undo == oldest) undo = records.end();
  if (redo == oldest) redo = records.end();
  records.erase(oldest);
}

template <class R>
void PK3D4PlanUndo::Records<R>::Clear() {
  records.clear();
  undo = redo = records.end();
}

PK3D4PlanUndo::PK3D4PlanUndo() {
  m_block.reset(new (std::nothrow) uint8_t[kCapacity * kStepBytes]);
  if (!m_block) return;  // no memory: pushes fail, nothing to undo or redo
  m_start = m_block.get();
  m_end = m_start + kCapacity * kStepBytes;
  m_cur = m_last = m_end;
}

PK3D4PlanUndo::~PK3D4PlanUndo() = default;

namespace {

void WriteStep(uint8_t* at, int32_t index, uint8_t mode, char kind, double value) {
  // Steps are packed into 14 bytes, which puts the double at offset 6, so the fields go through
  // memcpy rather than an aligned access.
  std::memcpy(at, &index, 4);
  at[4] = mode;
  at[5] = uint8_t(kind);
  std::memcpy(at + 6, &value, 8);
}

void ReadStep(const uint8_t* at, int32_t& index, uint8_t& mode, char& kind, double& value) {
  std::memcpy(&index, at, 4);
  mode = at[4];
  kind = char(at[5]);
  std::memcpy(&value, at + 6, 8);
}

}  // namespace

int PK3D4PlanUndo::PushStep(int32_t index, uint8_t mode, char kind, double value) {
  if (!m_block) return 0;
  if (m_cur == m_start) {
    // Full: the oldest step falls off, and with it the record it refers to, so that
    // each list keeps one record per step that uses it.
    const uint8_t* oldest = m_end - kStepBytes;
    if (char(oldest[5]) == k4PlanRecordStep) {
      if (oldest[4] == k4PlanStepAutoFit) m_transforms.DropOldest();
      else m_groups.DropOldest();
    }
    // The newest 19 steps, 266 of the 280 bytes, move up by 14 over the oldest; the ranges
    // overlap, hence memmove.
    std::memmove(m_start + kStepBytes, m_start, size_t(m_end - m_start) - kStepBytes);
    m_cur += kStepBytes;
  }
  m_cur -= kStepBytes;
  WriteStep(m_cur, index, mode, kind, value);
  // Anything still below m_cur was redoable; raising m_last to it makes those steps unreachable.
  m_last = m_cur;
  return 1;
}

int PK3D4PlanUndo::UndoStep(int32_t& index, uint8_t& mode, char& kind, double& value) {
  if (!m_block || m_cur == m_end) return 0;
  ReadStep(m_cur, index, mode, kind, value);
  m_cur += kStepBytes;
  return 1;
}

int PK3D4PlanUndo::RedoStep(int32_t& index, uint8_t& mode, char& kind, double& value) {
  if (!m_block || m_cur == m_last) return 0;
  m_cur -= kStepBytes;
  ReadStep(m_cur, index, mode, kind, value);
  return 1;
}

int PK3D4PlanUndo::AddTransformRecord(const PK3D4PlanTransformRecord& r) { return m_transforms.Add(r); }
int PK3D4PlanUndo::NextTransformUndo(PK3D4PlanTransformRecord& r) { return m_transforms.NextUndo(r); }
int PK3D4PlanUndo::NextTransformRedo(PK3D4PlanTransformRecord& r) { return m_transforms.NextRedo(r); }
void PK3D4PlanUndo::ClearTransformRecords() { m_transforms.Clear(); }
int PK3D4PlanUndo::AddGroupRecord(const PK3D4PlanGroupRecord& r) { return m_groups.Add(r); }
int PK3D4PlanUndo::NextGroupUndo(PK3D4PlanGroupRecord& r) { return m_groups.NextUndo(r); }
int PK3D4PlanUndo::NextGroupRedo(PK3D4PlanGroupRecord& r) { return m_groups.NextRedo(r); }
void PK3D4PlanUndo::ClearGroupRecords() { m_groups.Clear(); }

void PK3D4PlanUndo::Reset() {
  m_cur = m_last = m_end;
  // No step is left to refer to a record of either list.
  ClearGroupRecords();
  ClearTransformRecords();
}

}  // namespace PKTOOL
