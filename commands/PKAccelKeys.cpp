#include "PKAccelKeys.h"

#include "KxString.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

struct NamedKey {
  uint16_t code;
  uint32_t virtualKey;
  const char* name;
};

const NamedKey kNamedKeys[] = {
    {0x0100, VK_RETURN, "Enter"},   {0x0200, VK_ESCAPE, "Esc"},      {0x0300, VK_SPACE, "Space"},
    {0x0400, VK_PRIOR, "PageUp"},   {0x0500, VK_NEXT, "PageDown"},   {0x0600, VK_END, "End"},
    {0x0700, VK_HOME, "Home"},      {0x0800, VK_INSERT, "Insert"},   {0x0900, VK_DELETE, "Delete"},
    {0x1000, VK_MULTIPLY, "Num *"}, {0x1100, VK_ADD, "Num +"},       {0x1200, VK_SUBTRACT, "Num -"},
    {0x1300, VK_DIVIDE, "Num /"},   {0x1400, VK_F1, "F1"},           {0x1500, VK_F1 + 1, "F2"},
    {0x1600, VK_F1 + 2, "F3"},      {0x1700, VK_F1 + 3, "F4"},       {0x1800, VK_F1 + 4, "F5"},
    {0x1900, VK_F1 + 5, "F6"},      {0x2000, VK_F1 + 6, "F7"},       {0x2100, VK_F1 + 7, "F8"},
    {0x2200, VK_F1 + 8, "F9"},      {0x2300, VK_F1 + 9, "F10"},      {0x2400, VK_F1 + 10, "F11"},
    {0x2500, VK_F1 + 11, "F12"},    {0x2600, VK_TAB, "Tab"},
};

const NamedKey* FindByCode(uint16_t code) {
  for (const NamedKey& key : kNamedKeys)
    if (key.code == code) return &key;
  return nullptr;
}

}  // namespace

int pkIsPrintableKey(int32_t key) {
  const uint32_t low = static_cast<uint32_t>(key) & 0xFFFF;
  return low >= 33 && low <= 126 ? 1 : 0;
}

uint32_t KeyCodeToVirtualKey(uint16_t keyCode) {
  if (pkIsPrintableKey(keyCode)) {
    SHORT scan = VkKeyScanA((CHAR)keyCode);
    return scan == -1 ? 0u : (uint32_t)(scan & 0xFF);
  }
  const NamedKey* key = FindByCode(keyCode);
  return key ? key->virtualKey : 0u;
}

uint16_t VirtualKeyToKeyCode(uint32_t virtualKey) {
  for (const NamedKey& key : kNamedKeys)
    if (key.virtualKey == virtualKey) return key.code;
  UINT ch = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_CHAR);
  return pkIsPrintableKey((uint16_t)ch) && ch < 256 ? (uint16_t)ch : 0;
}

int GetKeyName(KxString& text, uint16_t keyCode) {
  if (pkIsPrintableKey(keyCode)) {
    text = (char)keyCode;
    return 1;
  }
  const NamedKey* key = FindByCode(keyCode);
  if (!key) return 0;
  text = key->name;
  return 1;
}

}  // namespace PKTOOL
