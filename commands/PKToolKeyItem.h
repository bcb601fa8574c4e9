// One tool key of the shortcut table: a plain key that selects a tool kind or
// one of the four drawing colours (kinds 47 to 50). Tool keys carry no
// modifiers; several entries may share a key, which then cycles through them.
#pragma once

#include <cstdint>

class KxString;

namespace PKTOOL {

class PKToolKeyItem {
public:
  PKToolKeyItem() = default;
  PKToolKeyItem(int32_t toolKind, uint16_t keyCode) { Set(toolKind, keyCode); }

  void Set(int32_t toolKind, uint16_t keyCode) {
    m_toolKind = toolKind;
    m_keyCode = keyCode;
  }
  // Appends the key's low byte as one character.
  void AppendKeyText(KxString& text) const;

  int32_t m_toolKind = 0;
  uint16_t m_keyCode = 0;
};

}  // namespace PKTOOL
