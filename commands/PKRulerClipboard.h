// The program's own ruler clipboard: ruler objects cut or copied from a ruler
// layer. One per process, made on first use; the ruler cut and copy commands
// clear it before they add, and the application empties it when it terminates.
#pragma once

#include <vector>

namespace PKTOOL {

class PKRulerObject;

class PKRulerClipboard {
public:
  static PKRulerClipboard& Instance();

  PKRulerClipboard() = default;
  virtual ~PKRulerClipboard();
  PKRulerClipboard(const PKRulerClipboard&) = delete;
  PKRulerClipboard& operator=(const PKRulerClipboard&) = delete;

  void Add(PKRulerObject* ruler);  // takes ownership
  bool HasItems() const { return !m_items.empty(); }
  int GetItemCount() const { return (int)m_items.size(); }
  // Throws std::out_of_range for an index outside the list.
  PKRulerObject* GetItem(int index) const;
  void Clear();

private:
  std::vector<PKRulerObject*> m_items;  // owned
};

}  // namespace PKTOOL
