/*
 * Keeps steps packed in one byte buffer, newest at the front, with a cursor that splits it: steps
 * before the cursor can be redone, those from it on can be undone. Undo walks the cursor toward
 * the older end and Redo walks it back, while the side lists move their own cursors when their
 * records are taken. Adding a step first cuts off the redo part of the buffer and of the side
 * lists, but the stored step lists keep their positions until they are freed.
 */
#include "PK3DRXUndo.h"

#include <cstring>

namespace PKTOOL {

PK3DRXUndo::PK3DRXUndo() = default;
PK3DRXUndo::~PK3DRXUndo() = default;

void PK3DRXUndo::DropRedoSteps() {
  // With five steps and the cursor at 2, the first 28 bytes go, three steps remain and the cursor
  // returns to 0.
  m_steps.erase(m_steps.begin(), m_steps.begin() + static_cast<std::ptrdiff_t>(m_stepCursor * kStepBytes));
  m_stepCursor = 0;
  m_pairs.DropRedo();
  m_composites.DropRedo();
  m_objectLists.DropRedo();
}

void PK3DRXUndo::AddStep(int32_t index, int kind, char code, double value) {
  DropRedoSteps();
  uint8_t record[kStepBytes];
  std::memcpy(record, &index, 4);
  record[4] = static_cast<uint8_t>(kind);
  record[5] = static_cast<uint8_t>(code);
  // The value starts at offset 6, which is not aligned for a double, hence the memcpy here and in
  // ReadStep.
  std::memcpy(record + 6, &value, 8);
  m_steps.insert(m_steps.begin(), record, record + kStepBytes);
}

void PK3DRXUndo::AddPair(double a, double b) { m_pairs.Push(Pair{a, b}); }

void PK3DRXUndo::AddComposite(const double values[7]) {
  PK3DRXComposite record;
  std::memcpy(record.values, values, sizeof record.values);
  m_composites.Push(record);
}

void PK3DRXUndo::AddObjectList(const std::vector<int32_t>& indices) { m_objectLists.Push(indices); }

int PK3DRXUndo::AddRecord(int32_t target, const double values[7]) {
  PK3DRXStepRecord record;
  record.target = target;
  std::memcpy(record.values, values, sizeof record.values);
  return AddRecordList({record});
}

int PK3DRXUndo::AddRecordList(const std::vector<PK3DRXStepRecord>& records) {
  // The size before the push is the new list's index. Lists are not removed singly, so the indices
  // held by older steps stay right.
  const int index = static_cast<int>(m_stepLists.size());
  m_stepLists.push_back(records);
  AddStep(index, 13, '^', 0.0);
  return index;
}

void PK3DRXUndo::ReadStep(size_t at, int32_t& index, int& kind, char& code, double& value) const {
  const uint8_t* record = m_steps.data() + at * kStepBytes;
  std::memcpy(&index, record, 4);
  kind = record[4];
  code = static_cast<char>(record[5]);
  std::memcpy(&value, record + 6, 8);
}

bool PK3DRXUndo::TakeUndoStep(int32_t& index, int& kind, char& code, double& value) {
  if (m_stepCursor >= static_cast<size_t>(StepCount())) return false;
  ReadStep(m_stepCursor++, index, kind, code, value);
  return true;
}

bool PK3DRXUndo::TakeRedoStep(int32_t& index, int& kind, char& code, double& value) {
  if (m_stepCursor == 0) return false;
  ReadStep(--m_stepCursor, index, kind, code, value);
  return true;
}

bool PK3DRXUndo::TakeUndoPair(double pair[2]) {
  Pair p;
  if (!m_pairs.TakeUndo(p)) return false;
  pair[0] = p.a;
  pair[1] = p.b;
  return true;
}

bool PK3DRXUndo::TakeRedoPair(double pair[2]) {
  Pair p;
  if (!m_pairs.TakeRedo(p)) return false;
  pair[0] = p.a;
  pair[1] = p.b;
  return true;
}

bool PK3DRXUndo::TakeUndoComposite(PK3DRXComposite& record) { return m_composites.TakeUndo(record); }
bool PK3DRXUndo::TakeRedoComposite(PK3DRXComposite& record) { return m_composites.TakeRedo(record); }
bool PK3DRXUndo::TakeUndoObjectList(std::vector<int32_t>& indices) { return m_objectLists.TakeUndo(indices); }
bool PK3DRXUndo::TakeRedoObjectList(std::vector<int32_t>& indices) { return m_objectLists.TakeRedo(indices); }

const std::vector<PK3DRXStepRecord>* PK3DRXUndo::GetStepList(int index) const {
  if (index < 0 || index >= static_cast<int>(m_stepLists.size())) return nullptr;
  return &m_stepLists[static_cast<size_t>(index)];
}

void PK3DRXUndo::FreeUndoList() {
  // Cutting the tail leaves the cursor equal to the step count, so CanUndo turns false while Redo
  // goes on working.
  m_steps.resize(m_stepCursor * kStepBytes);
}

void PK3DRXUndo::FreeRedoList() { DropRedoSteps(); }

void PK3DRXUndo::FreeStepList() { m_stepLists.clear(); }

void PK3DRXUndo::FreeSlotLists() {
  m_pairs.Clear();
  m_composites.Clear();
  m_objectLists.Clear();
}

void PK3DRXUndo::Reset() {
  m_steps.clear();
  m_stepCursor = 0;
  FreeSlotLists();
  FreeStepList();
}

}  // namespace PKTOOL
