// Pieces the undo tests share: items that log what they are asked and hold
// a stated amount of memory, an application object with a chosen undo count,
// and a drawing tool that keeps its change open.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "KxString.h"
#include "PKAppHost.h"
#include "PKDoItem.h"
#include "PKPendingDrawTool.h"
#include "PKServices.h"
#include "PKUndoManager.h"

namespace undotest {

using namespace PKTOOL;

// What happened to the items, in order: "undo A", "redo B", "delete C".
struct Log {
  std::vector<std::string> events;
  std::string Joined() const {
    std::string out;
    for (const std::string& e : events) out += (out.empty() ? "" : ",") + e;
    return out;
  }
};

class LogItem : public PKDoItem {
public:
  LogItem(Log& log, const char* name, uint64_t bytes = 0, int answer = 1, int kind = kKindPlain)
      : PKDoItem(kind), m_log(log), m_tag(name), m_bytes(bytes), m_answer(answer) {
    SetName(name);
  }
  ~LogItem() override { m_log.events.push_back("delete " + m_tag); }
  int Undo(PKEditContext*) override {
    if (throwOnUndo) throw std::runtime_error("undo failed");
    m_log.events.push_back("undo " + m_tag);
    return m_answer;
  }
  int Redo(PKEditContext*) override {
    m_log.events.push_back("redo " + m_tag);
    return m_answer;
  }
  uint64_t GetUsedMemory(int) const override { return m_bytes; }
  int throwOnUndo = 0;

private:
  Log& m_log;
  std::string m_tag;
  uint64_t m_bytes;
  int m_answer;
};

class CountApp : public PKAppHost {
public:
  explicit CountApp(int count) : count(count), m_wiring(pkServicesChanged([this](PKServices& s) { s.app = this; })) {}
  int GetUndoCount() const override { return count; }
  int count;

private:
  PKServicesScope m_wiring;
};

// A tool whose stroke stays open until the manager asks it to close; closing
// adds its item to the manager (after forgetting itself there, as tools do).
class OpenStrokeTool : public PKPendingDrawTool {
public:
  OpenStrokeTool(PKUndoManager& manager, PKDoItem* item) : m_manager(manager), m_item(item) {}
  ~OpenStrokeTool() override { delete m_item; }
  int FinishPendingDraw(int force) override {
    if (failClosing) throw std::runtime_error("stroke could not be closed");
    if (!force || !m_item) return 0;
    PKDoItem* item = m_item;
    m_item = nullptr;
    m_manager.AddItem(item, nullptr);
    return 1;
  }
  int failClosing = 0;

private:
  PKUndoManager& m_manager;
  PKDoItem* m_item;
};

inline std::string Names(const PKUndoManager& m, int redo) {
  std::string out;
  const int n = redo ? m.GetRedoCount() : m.GetUndoCount();
  for (int i = 0; i < n; ++i) {
    PKDoItem* item = redo ? m.GetRedoItem(i) : m.GetUndoItem(i);
    out += (out.empty() ? "" : ",") + std::string(item->GetName().GetStr());
  }
  return out;
}

inline std::string LastName(const PKUndoManager& m) {
  KxString name;
  m.GetLastName(name);
  return name.GetStr();
}

}  // namespace undotest
