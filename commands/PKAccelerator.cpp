#include "PKAccelerator.h"

#include <cstdint>
#include <vector>

#include "KxArchive.h"
#include "KxMenu.h"
#include "KxString.h"
#include "PKAccelDefaults.h"
#include "PKAccelKeys.h"
#include "PKMapResource.h"
#include "PKToolKindHost.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The smallest stored entries: a section length, an empty name and the u16
// fields. A count that the section cannot hold marks a damaged file before
// any entry is read.
constexpr uint32_t kMinCommandEntry = 4 + 2 + 2 + 2;
constexpr uint32_t kMinToolEntry = 4 + 2 + 2;

[[noreturn]] void ThrowDamaged() { kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE, "", "", "", "", ""); }

// Reads a count; a negative count is taken as 0.
int32_t ReadCount(KxArchive& ar) {
  int32_t count = 0;
  ar.BeginSection();
  ar >> count;
  ar.EndSection();
  return count < 0 ? 0 : count;
}

void CheckCountFits(KxArchive& ar, int32_t count, uint32_t minEntry) {
  if ((uint64_t)count * minEntry > ar.GetRemainingSectionSize()) ThrowDamaged();
}

// Ends an entry's section; an entry whose fields ran past its stored length is damage.
void EndEntry(KxArchive& ar, uint32_t start, uint32_t size) {
  if (ar.GetPosition() - start > size) ThrowDamaged();
  ar.EndSection();
}

}  // namespace

PKAccelerator::PKAccelerator(const PKToolKindHost* host)
    : KxDocument(kCreator, kKind, kVersion), m_host(host ? host : &PKToolKindHost::Default()) {
  Reset();
}

PKAccelerator::~PKAccelerator() {
  ClearItems();
  ClearToolKeys();
}

int PKAccelerator::OnNewDocument() {
  Reset();
  return 1;
}

void PKAccelerator::Serialize(KxArchive& ar) {
  if (ar.IsLoading())
    Read(ar);
  else
    Write(ar);
}

void PKAccelerator::Reset() {
  ClearItems();
  ClearToolKeys();
  for (int i = 0; i < kDefaultShortcutCount - kOtherDefaultCount; ++i) {
    const PKDefaultShortcut& d = kDefaultShortcuts[i];
    AddShortcut(d.commandId, d.keyCode, d.flags);
  }
  AddOtherDefaults();
  for (const PKDefaultToolKey& d : kDefaultToolKeys) AddToolKey(d.toolKind, d.keyCode);
}

void PKAccelerator::AddOtherDefaults() {
  for (int i = kDefaultShortcutCount - kOtherDefaultCount; i < kDefaultShortcutCount; ++i) {
    const PKDefaultShortcut& d = kDefaultShortcuts[i];
    AddShortcut(d.commandId, d.keyCode, d.flags);
  }
}

void PKAccelerator::CopyFrom(const PKAccelerator& other) {
  if (&other == this) return;
  ClearItems();
  ClearToolKeys();
  for (const PKAccelItem* item : other.m_items) AddItem(*item);
  for (const PKToolKeyItem* item : other.m_toolKeys) AddToolKeyItem(*item);
}

void PKAccelerator::Read(KxArchive& ar) {
  Reset();
  ReadVersionInfo(ar);
  const uint16_t version = GetSerializeVersion();
  PKMapResource map;

  const int32_t commandCount = ReadCount(ar);
  if (commandCount == 0) return;  // the whole table stays at the factory values
  ar.BeginSection();
  CheckCountFits(ar, commandCount, kMinCommandEntry);
  ClearItems();
  for (int32_t i = 0; i < commandCount; ++i) {
    ar.BeginSection();
    const uint32_t size = ar.GetSectionSize(), start = ar.GetPosition();
    KxString name;
    uint16_t key = 0, flags = 0;
    ar >> name >> key >> flags;
    EndEntry(ar, start, size);
    int32_t category = 0, id = 0;
    if (map.FindCommandByName(name, category, id)) AddShortcut(id, key, (int16_t)flags);
  }
  ar.EndSection();

  if (version <= 0x0100) {
    AddOtherDefaults();  // files of that version predate these and the tool keys
    return;
  }
  const int32_t toolCount = ReadCount(ar);
  if (toolCount == 0) return;
  ar.BeginSection();
  CheckCountFits(ar, toolCount, kMinToolEntry);
  ClearToolKeys();
  for (int32_t i = 0; i < toolCount; ++i) {
    ar.BeginSection();
    const uint32_t size = ar.GetSectionSize(), start = ar.GetPosition();
    KxString name;
    uint16_t key = 0;
    ar >> name >> key;
    EndEntry(ar, start, size);
    int32_t kind = m_host->FindToolKindByName(name);
    if (kind != 0) AddToolKey(kind, key);
  }
  ar.EndSection();
}

void PKAccelerator::Write(KxArchive& ar) {
  WriteVersionInfo(ar);
  PKMapResource map;
  const int32_t commandCount = m_items.GetCount();
  ar.BeginSection();
  ar << commandCount;
  ar.EndSection();
  if (commandCount > 0) {
    ar.BeginSection();
    for (const PKAccelItem* item : m_items) {
      // A command the name map does not hold is written with an empty name,
      // which reading drops. Its number is not kept instead: the commands
      // without a name are entries that stand for what a menu holds at the
      // moment (the recent files, the open windows), so a stored number would
      // give the key to another entry after a restart.
      KxString name;
      if (!map.GetCommandName(item->m_commandId, name)) name.Empty();
      ar.BeginSection();
      ar << name << item->m_keyCode << (uint16_t)item->m_flags;
      ar.EndSection();
    }
    ar.EndSection();
  }
  const int32_t toolCount = m_toolKeys.GetCount();
  ar.BeginSection();
  ar << toolCount;
  ar.EndSection();
  if (toolCount > 0) {
    ar.BeginSection();
    for (const PKToolKeyItem* item : m_toolKeys) {
      char name[32];
      m_host->GetToolKindName(name, item->m_toolKind);
      ar.BeginSection();
      ar << static_cast<const char*>(name) << item->m_keyCode;
      ar.EndSection();
    }
    ar.EndSection();
  }
}

// ---- Command shortcuts ----

void PKAccelerator::AddItem(const PKAccelItem& item) {
  PKAccelItem* copy = new PKAccelItem;
  *copy = item;
  m_items.Add(copy);
}

void PKAccelerator::AddShortcut(int32_t commandId, uint16_t keyCode, int16_t flags) {
  m_items.Add(new PKAccelItem(commandId, keyCode, flags));
}

void PKAccelerator::RemoveItemAt(int index) {
  if (index < 0 || index >= m_items.GetCount()) return;
  delete m_items[index];
  m_items.RemoveAt(index);
}

PKAccelItem* PKAccelerator::FindByCommand(int32_t commandId) const {
  for (PKAccelItem* item : m_items)
    if (item->m_commandId == commandId) return item;
  return nullptr;
}

PKAccelItem* PKAccelerator::FindByKey(uint16_t keyCode, int16_t flags) const {
  for (PKAccelItem* item : m_items)
    if (item->m_keyCode == keyCode && item->m_flags == flags) return item;
  return nullptr;
}

int PKAccelerator::IndexOfItem(const PKAccelItem* item) const {
  for (int i = 0; i < m_items.GetCount(); ++i)
    if (m_items[i] == item) return i;
  return -1;
}

void PKAccelerator::ClearItems() {
  for (PKAccelItem* item : m_items) delete item;
  m_items.RemoveAll();
}

// ---- Tool keys ----

void PKAccelerator::AddToolKeyItem(const PKToolKeyItem& item) {
  PKToolKeyItem* copy = new PKToolKeyItem;
  *copy = item;
  m_toolKeys.Add(copy);
}

void PKAccelerator::AddToolKey(int32_t toolKind, uint16_t keyCode) {
  m_toolKeys.Add(new PKToolKeyItem(toolKind, keyCode));
}

void PKAccelerator::RemoveToolKeyAt(int index) {
  if (index < 0 || index >= m_toolKeys.GetCount()) return;
  delete m_toolKeys[index];
  m_toolKeys.RemoveAt(index);
}

int PKAccelerator::IndexOfToolKey(const PKToolKeyItem* item) const {
  for (int i = 0; i < m_toolKeys.GetCount(); ++i)
    if (m_toolKeys[i] == item) return i;
  return -1;
}

void PKAccelerator::ClearToolKeys() {
  for (PKToolKeyItem* item : m_toolKeys) delete item;
  m_toolKeys.RemoveAll();
}

PKToolKeyItem* PKAccelerator::FindToolKey(int32_t toolKind) const {
  for (PKToolKeyItem* item : m_toolKeys)
    if (item->m_toolKind == toolKind) return item;
  return nullptr;
}

uint16_t PKAccelerator::GetToolKey(int32_t toolKind) const {
  const PKToolKeyItem* item = FindToolKey(toolKind);
  return item ? item->m_keyCode : 0;
}

bool PKAccelerator::IsToolKeyAvailable(const PKToolKeyItem& item) const {
  if (PKToolKindHost::IsColorKind(item.m_toolKind)) return m_host->IsColorEnabled(item.m_toolKind);
  return m_host->IsToolAvailable(item.m_toolKind);
}

PKToolKeyItem* PKAccelerator::FindNextToolForKey(uint16_t keyCode, int32_t currentKind) const {
  const int count = m_toolKeys.GetCount();
  int current = -1;
  for (int i = 0; i < count && current < 0; ++i)
    if (m_toolKeys[i]->m_toolKind == currentKind) current = i;
  if (current < 0) {
    for (PKToolKeyItem* item : m_toolKeys)
      if (item->m_keyCode == keyCode && IsToolKeyAvailable(*item)) return item;
    return nullptr;
  }
  for (int step = 1; step < count; ++step) {
    PKToolKeyItem* item = m_toolKeys[(current + step) % count];
    if (item->m_keyCode == keyCode && IsToolKeyAvailable(*item)) return item;
  }
  return nullptr;
}

// ---- Windows side ----

HACCEL PKAccelerator::CreateAcceleratorTable() const {
  std::vector<ACCEL> entries;
  entries.reserve((size_t)m_items.GetCount() * 2);
  for (const PKAccelItem* item : m_items) {
    BYTE virt = FVIRTKEY | FNOINVERT;
    if (item->m_flags & PKAccelItem::kCtrl) virt |= FCONTROL;
    if (item->m_flags & PKAccelItem::kShift) virt |= FSHIFT;
    if (item->m_flags & PKAccelItem::kAlt) virt |= FALT;
    const WORD command = (WORD)item->m_commandId;
    entries.push_back(ACCEL{virt, (WORD)KeyCodeToVirtualKey(item->m_keyCode), command});
    // A digit works from the numeric pad too.
    if (item->m_keyCode >= '0' && item->m_keyCode <= '9')
      entries.push_back(ACCEL{virt, (WORD)(VK_NUMPAD0 + (item->m_keyCode - '0')), command});
  }
  return CreateAcceleratorTableA(entries.data(), (int)entries.size());
}

void PKAccelerator::UpdateMenuItemText(KxMenu* menu, int32_t commandId) const {
  if (!menu || !menu->IsValid()) return;
  KxString text;
  menu->GetMenuStringA((unsigned)commandId, text, 1);
  int tab = text.Find("\t");
  if (tab >= 0) text.SetLength(tab);
  if (const PKAccelItem* item = FindByCommand(commandId)) {
    text += "\t";
    item->GetKeyText(text);
  }
  // The string alone changes: the item's type and state stay.
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = text.GetStr();
  SetMenuItemInfoA(*menu, (UINT)commandId, FALSE, &info);
}

int PKAccelerator::UpdateMenuTexts(KxMenu* menu) const {
  if (!menu || !menu->IsValid()) return 0;
  int count = (int)menu->GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    HMENU sub = GetSubMenu(*menu, i);
    if (sub) {
      KxMenu child(sub);
      UpdateMenuTexts(&child);
      child.Detach();
    } else {
      UINT id = GetMenuItemID(*menu, i);
      if (id != 0 && id != (UINT)-1) UpdateMenuItemText(menu, (int32_t)id);
    }
    count = (int)menu->GetMenuItemCount();
  }
  return count;
}

}  // namespace PKTOOL
