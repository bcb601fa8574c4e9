// One change of a page that its undo manager can take back and redo: a kind
// code, the name the history shows, the manager it was handed to and the id
// of the panel layer whose window made it (-1: the page's own window), and
// the ids of the layers current before and after the change (-1: not known),
// which its undo and redo give back. Items belong to the manager (or to the
// group holding them) once handed over.
// The layer model's engines make items of their own changes (vector strokes),
// so the interface sits here; the page documents name items from their
// history strings (NameDoItem in document/PKDocumentStrings.h).
#pragma once

#include <cstdint>

#include "KxString.h"

class KxFilePath;

namespace PKTOOL {

class PKUndoManager;
struct PKEditContext;

class PKDoItem {
public:
  // Kind codes the history and the grouping tests read.
  enum : int {
    kKindPlain = 0, kKindDraw = 1, kKindBitmapLayer = 2, kKindVectorLayer = 3, kKindSelectArea = 4, kKindMoveLayer = 7,
    kKindMoveManipulator = 10, kKindMulti = 11, kKindGuide = 12, kKindRuler = 13, kKindRestoreLayer = 16,
    kKindQuickMaskMode = 26, kKindExclusionMode = 27,
  };

  explicit PKDoItem(int kind = kKindPlain) : m_kind(kind) {}
  virtual ~PKDoItem();
  PKDoItem(const PKDoItem&) = delete;
  PKDoItem& operator=(const PKDoItem&) = delete;

  // 1 when the state before (after) the change was restored, 0 when it could
  // not be (its layer no longer exists).
  virtual int Undo(PKEditContext* context) { return 0; }
  virtual int Redo(PKEditContext* context) { return 0; }
  virtual int RefersToLayer(int layerId) const { return 0; }
  virtual int RefersToFile(const KxFilePath& path) const { return 0; }
  // An item keeping the old path takes the new one.
  virtual void RenameFile(const KxFilePath& oldPath, const KxFilePath& newPath) {}
  virtual int IsDrawItem() const { return 0; }
  virtual void SetManager(PKUndoManager* manager) { m_manager = manager; }
  // Whether other records a change of the same target.
  virtual int IsSameChange(const PKDoItem& other) const { return 0; }
  virtual int GetKind() const { return m_kind; }
  // Bytes of image memory the item holds (the argument goes to the image
  // store's own count; 0 from every caller).
  virtual uint64_t GetUsedMemory(int residentOnly) const { return 0; }

  int GetKindCode() const { return m_kind; }
  void SetName(const char* name) { m_name = name; }
  void SetName(const KxString& name) { m_name = name; }
  const KxString& GetName() const { return m_name; }
  PKUndoManager* GetManager() const { return m_manager; }
  int GetWindowLayerId() const { return m_windowLayerId; }
  void SetWindowLayerId(int id) { m_windowLayerId = id; }
  // The current layer the page had before the change and after it.
  void SetCurrentLayerIds(int before, int after) {
    m_currentBefore = before;
    m_currentAfter = after;
  }
  int GetCurrentLayerId(int redone) const { return redone ? m_currentAfter : m_currentBefore; }

private:
  int m_kind;
  KxString m_name;
  PKUndoManager* m_manager = nullptr;  // not owned
  int m_windowLayerId = -1;
  int m_currentBefore = -1;
  int m_currentAfter = -1;
};

}  // namespace PKTOOL
