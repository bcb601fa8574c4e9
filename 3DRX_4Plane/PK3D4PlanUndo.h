// The undo history of the four-plane view: a bounded stack of small steps (which object,
// which operation, which axis, by how much) and two lists of larger records that some
// steps need: whole transform changes (auto-fit) and changes applied to a group of
// objects or to the camera. The dialog decides what the steps mean; this is the
// container.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "PK3D4PlanMath.h"

namespace PKTOOL {

// Modes and kinds of the steps the dialog records.
enum : uint8_t { k4PlanStepMove = 0, k4PlanStepRotate = 1, k4PlanStepSize = 2, k4PlanStepAutoFit = 3 };
// The kind of a step whose change is kept in a record: an auto-fit step's in the
// transform records, any other step's in the group records.
inline constexpr char k4PlanRecordStep = '\\';

struct PK3D4PlanTransformRecord {
  double position[3] = {0, 0, 0};
  double rotation[3] = {0, 0, 0};  // radians
  double scale = 0;                // one change for all three axes
};

struct PK3D4PlanGroupRecord {
  std::vector<int32_t> indices;  // empty for a camera change
  PK3D4PlanVector change;
};

class PK3D4PlanUndo {
public:
  static constexpr int kCapacity = 20;
  static constexpr int kStepBytes = 14;  // int32 index, byte mode, byte kind, double value

  PK3D4PlanUndo();
  virtual ~PK3D4PlanUndo();
  PK3D4PlanUndo(const PK3D4PlanUndo&) = delete;
  PK3D4PlanUndo& operator=(const PK3D4PlanUndo&) = delete;

  // Adds a step, dropping the oldest when all 20 are held (with the record it refers
  // to) and any steps that could have been redone. 0 when the list has no memory.
  int PushStep(int32_t index, uint8_t mode, char kind, double value);
  // The step to undo, moving back past it; 0 when there is none.
  int UndoStep(int32_t& index, uint8_t& mode, char& kind, double& value);
  // The step to redo, moving forward over it; 0 when there is none.
  int RedoStep(int32_t& index, uint8_t& mode, char& kind, double& value);

  // Adds a record as the newest, dropping those that could have been redone; 0 and no
  // change when it cannot be allocated.
  int AddTransformRecord(const PK3D4PlanTransformRecord& record);
  int NextTransformUndo(PK3D4PlanTransformRecord& record);
  int NextTransformRedo(PK3D4PlanTransformRecord& record);
  void ClearTransformRecords();
  int AddGroupRecord(const PK3D4PlanGroupRecord& record);
  int NextGroupUndo(PK3D4PlanGroupRecord& record);
  int NextGroupRedo(PK3D4PlanGroupRecord& record);
  void ClearGroupRecords();
  // Forgets every step and record.
  void Reset();

  int UndoCount() const { return m_block ? int(m_end - m_cur) / kStepBytes : 0; }
  int RedoCount() const { return m_block ? int(m_cur - m_last) / kStepBytes : 0; }
  size_t TransformRecordCount() const { return m_transforms.records.size(); }
  size_t GroupRecordCount() const { return m_groups.records.size(); }

private:
  // Newest record first; `undo` the record of the next undo, `redo` of the next redo,
  // end() for none.
  template <class R>
  struct Records {
    std::list<R> records;
    typename std::list<R>::iterator undo = records.end(), redo = records.end();
    int Add(const R& r);
    int NextUndo(R& r);
    int NextRedo(R& r);
    void DropOldest();
    void Clear();
  };

  std::unique_ptr<uint8_t[]> m_block;
  uint8_t* m_start = nullptr;
  uint8_t* m_end = nullptr;
  uint8_t* m_cur = nullptr;
  uint8_t* m_last = nullptr;
  Records<PK3D4PlanTransformRecord> m_transforms;
  Records<PK3D4PlanGroupRecord> m_groups;
};

}  // namespace PKTOOL
