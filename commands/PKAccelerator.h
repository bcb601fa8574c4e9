// The user's keyboard shortcut table: command shortcuts (a key with modifiers
// that runs a menu command) and tool keys (a plain key that selects a tool or
// a drawing colour), both in significant order: the first match of a lookup
// wins and tool keys cycle in list order. The table is its own document, kept
// in the shortcut file, which stores commands and tools by name (the
// command-name map and the tool-kind names) so that it survives renumbering.
// From it the program builds the accelerator table of the main loop and the
// key texts behind menu items. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxDocument.h"
#include "KxTArray.h"
#include "PKAccelItem.h"
#include "PKToolKeyItem.h"
#include "win32/base.h"

class KxArchive;
class KxMenu;

namespace PKTOOL {

class PKToolKindHost;

class PKAccelerator : public KxDocument {
public:
  static constexpr uint32_t kCreator = 0x504B5444;  // 'PKTD'
  static constexpr uint32_t kKind = 0x504B4143;     // 'PKAC'
  static constexpr uint16_t kVersion = 0x0101;

  // The factory table; tool names and availability from host (the base
  // answers when null). The host is not owned and outlives the table.
  explicit PKAccelerator(const PKToolKindHost* host = nullptr);
  ~PKAccelerator() override;
  PKAccelerator(const PKAccelerator&) = delete;
  PKAccelerator& operator=(const PKAccelerator&) = delete;

  int OnNewDocument() override;
  void Serialize(KxArchive& ar) override;
  // Replaces both lists by the factory shortcuts and tool keys.
  void Reset();
  // The single-key operation shortcuts appended at the end of the factory list.
  void AddOtherDefaults();
  // Replaces both lists by copies of the other's, in order; the document part
  // (codes, version, path) and the host stay.
  void CopyFrom(const PKAccelerator& other);
  // Any failure throws KxException and leaves the table partly read: callers
  // read into a scratch table.
  void Read(KxArchive& ar);
  void Write(KxArchive& ar);

  // ---- Command shortcuts ----
  void AddItem(const PKAccelItem& item);
  void AddShortcut(int32_t commandId, uint16_t keyCode, int16_t flags);
  void RemoveItemAt(int index);  // an index outside the list does nothing
  PKAccelItem* FindByCommand(int32_t commandId) const;
  PKAccelItem* FindByKey(uint16_t keyCode, int16_t flags) const;
  int IndexOfItem(const PKAccelItem* item) const;
  void ClearItems();
  int GetItemCount() const { return m_items.GetCount(); }
  PKAccelItem* GetItem(int index) const { return m_items[index]; }

  // ---- Tool keys ----
  void AddToolKeyItem(const PKToolKeyItem& item);
  void AddToolKey(int32_t toolKind, uint16_t keyCode);
  void RemoveToolKeyAt(int index);
  int IndexOfToolKey(const PKToolKeyItem* item) const;
  void ClearToolKeys();
  PKToolKeyItem* FindToolKey(int32_t toolKind) const;
  uint16_t GetToolKey(int32_t toolKind) const;  // 0 when the kind has none
  // The next available entry with the key after the current kind's entry,
  // wrapping; the current kind's own entry is never answered. Without an
  // entry of the current kind, the first available entry with the key.
  PKToolKeyItem* FindNextToolForKey(uint16_t keyCode, int32_t currentKind) const;
  int GetToolKeyCount() const { return m_toolKeys.GetCount(); }
  PKToolKeyItem* GetToolKeyItem(int index) const { return m_toolKeys[index]; }

  // ---- Windows side ----
  // The accelerator table of the command shortcuts (a digit key also through
  // its numeric-pad key); null when the system refuses it, e.g. for an empty
  // list. The caller destroys it.
  HACCEL CreateAcceleratorTable() const;
  // Rewrites the key text behind the command's item: the text up to its first
  // tab, then a tab and the first shortcut's key text when there is one.
  void UpdateMenuItemText(KxMenu* menu, int32_t commandId) const;
  // Does so for every command item of the menu and its sub-menus; answers the
  // menu's item count.
  int UpdateMenuTexts(KxMenu* menu) const;

  const PKToolKindHost& GetToolKindHost() const { return *m_host; }

private:
  bool IsToolKeyAvailable(const PKToolKeyItem& item) const;

  KxTArray<PKAccelItem*> m_items;        // owned
  KxTArray<PKToolKeyItem*> m_toolKeys;   // owned
  const PKToolKindHost* m_host;
};

}  // namespace PKTOOL
