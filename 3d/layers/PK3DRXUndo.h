// The undo records of the 3D layer property page: every move, turn, size and
// key-frame change of an object or of the camera is one step of 14 bytes
// (int32 object index, -1 = the camera; uint8 kind 0..13; one character code;
// double value) in one buffer with a cursor, newest first. Undo reads the step
// at the cursor and moves on; Redo moves back and reads. Steps that carry more
// data take it from side lists (pairs, composite records, object lists) that
// follow the same rule with cursors of their own, and kind-13 steps name a
// stored list of transform records by their value's index. Recording a new
// step drops what Redo could still take. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PKTOOL {

// One transform record of a kind-13 step: target (-1 the camera), three
// position changes, three turns (X, Y, Z), one size or distance change.
struct PK3DRXStepRecord {
  int32_t target = -1;
  double values[7] = {};
};

struct PK3DRXComposite {
  uint8_t head[8] = {};
  double values[7] = {};
};

class PK3DRXUndo {
public:
  static constexpr int kStepBytes = 14;

  PK3DRXUndo();
  ~PK3DRXUndo();
  PK3DRXUndo(const PK3DRXUndo&) = delete;
  PK3DRXUndo& operator=(const PK3DRXUndo&) = delete;

  // ---- Recording ----
  // A step; the steps and side records Redo could still take are dropped first.
  void AddStep(int32_t index, int kind, char code, double value);
  // Side records of the step recorded next (recorded before it).
  void AddPair(double a, double b);
  void AddComposite(const double values[7]);
  void AddObjectList(const std::vector<int32_t>& indices);
  // A stored list of one transform record, then its step (index, kind 13,
  // '^', 0). Answers the list's index.
  int AddRecord(int32_t target, const double values[7]);
  // The same for several records at once.
  int AddRecordList(const std::vector<PK3DRXStepRecord>& records);

  // ---- Taking ----
  bool TakeUndoStep(int32_t& index, int& kind, char& code, double& value);
  bool TakeRedoStep(int32_t& index, int& kind, char& code, double& value);
  bool TakeUndoPair(double pair[2]);
  bool TakeRedoPair(double pair[2]);
  bool TakeUndoComposite(PK3DRXComposite& record);
  bool TakeRedoComposite(PK3DRXComposite& record);
  bool TakeUndoObjectList(std::vector<int32_t>& indices);
  bool TakeRedoObjectList(std::vector<int32_t>& indices);
  // The records of a kind-13 step, or null.
  const std::vector<PK3DRXStepRecord>* GetStepList(int index) const;

  bool CanUndo() const { return m_stepCursor < static_cast<std::size_t>(StepCount()); }
  bool CanRedo() const { return m_stepCursor > 0; }
  int StepCount() const { return static_cast<int>(m_steps.size() / kStepBytes); }

  // ---- Freeing ----
  // The steps Undo could take (those behind the cursor stay).
  void FreeUndoList();
  // The steps Redo could take.
  void FreeRedoList();
  // The stored record lists of kind-13 steps.
  void FreeStepList();
  // Every side list.
  void FreeSlotLists();
  // Positions back to their base, every record freed.
  void Reset();

private:
  template <typename T>
  struct Side {
    std::vector<T> items;  // newest first
    std::size_t cursor = 0;
    void DropRedo() {
      items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(cursor));
      cursor = 0;
    }
    void Push(const T& item) {
      DropRedo();
      items.insert(items.begin(), item);
    }
    bool TakeUndo(T& out) {
      if (cursor >= items.size()) return false;
      out = items[cursor++];
      return true;
    }
    bool TakeRedo(T& out) {
      if (cursor == 0) return false;
      out = items[--cursor];
      return true;
    }
    void Clear() {
      items.clear();
      cursor = 0;
    }
  };
  struct Pair {
    double a = 0, b = 0;
  };

  void DropRedoSteps();
  void ReadStep(std::size_t at, int32_t& index, int& kind, char& code, double& value) const;

  std::vector<uint8_t> m_steps;  // kStepBytes per step, newest first
  std::size_t m_stepCursor = 0;       // in steps
  Side<Pair> m_pairs;
  Side<PK3DRXComposite> m_composites;
  Side<std::vector<int32_t>> m_objectLists;
  std::vector<std::vector<PK3DRXStepRecord>> m_stepLists;
};

}  // namespace PKTOOL
