// Readers of the compiled dialog, menu and accelerator records (layouts in
// scripts/rescomp.py). Records come from the module's own table but are still
// checked: a damaged record fails cleanly instead of reading past its end.
#include "win32/restemplates.h"

#include <map>
#include <memory>
#include <utility>

#include "ByteReader.h"
#include "win32/codepage.h"
#include "win32/resources.h"

using pkres::ByteReader;

namespace {

// Menus deeper than this are refused (the compiler allows 8 levels).
constexpr int kMaxMenuDepth = 16;

// Lets a parser set the error and return false in one statement.
bool failed(DWORD error) {
  SetLastError(error);
  return false;
}

std::string ansi(ByteReader& r) { return pkUtf8ToAnsi(r.text()); }

// Reads one level of a menu and calls itself for popups. The top level has depth 0, so 17 nested
// levels pass and the next is refused, which bounds the recursion on damaged data.
bool readMenuList(ByteReader& r, std::vector<PkMenuItemTemplate>& items, int depth) {
  if (depth > kMaxMenuDepth) return false;
  size_t count = r.u16();
  // Each item takes at least 8 bytes: refuse counts the record cannot hold.
  if (count * 8 > r.remaining()) return false;
  items.resize(count);
  for (PkMenuItemTemplate& item : items) {
    item.flags = r.u16();
    item.id = r.u32();
    item.text = ansi(r);
    if (!r.ok()) return false;
    // A popup's own list, starting with its count, follows directly after its text.
    if ((item.flags & PK_MF_POPUP) && !readMenuList(r, item.children, depth + 1)) return false;
  }
  return r.ok();
}

}  // namespace

bool pkParseDialogTemplate(const void* data, size_t size, PkDialogTemplate& out) {
  // Cleared first and filled at the end from a local copy, so a failed parse leaves an empty
  // template, not a partly read one.
  out = PkDialogTemplate{};
  ByteReader r(data, size);
  if (!r.magic("PKDL") || r.u16() != 1) return failed(ERROR_INVALID_DATA);
  PkDialogTemplate t;
  t.style = r.u32();
  t.exStyle = r.u32();
  t.x = r.i16();
  t.y = r.i16();
  t.cx = r.i16();
  t.cy = r.i16();
  t.menuOrdinal = r.u16();
  t.menuName = ansi(r);
  t.className = ansi(r);
  t.caption = ansi(r);
  t.pointSize = r.u16();
  t.weight = r.u16();
  t.italic = r.u8();
  t.charset = r.u8();
  t.faceName = ansi(r);
  // The 28 bytes below are style, extended style and id (12), the rectangle (8), the text ordinal
  // (2), and the lengths of class name, text and creation data (6).
  size_t count = r.u16();
  // An item takes at least 28 bytes.
  if (!r.ok() || count * 28 > r.remaining()) return failed(ERROR_INVALID_DATA);
  t.items.resize(count);
  for (PkDialogItemTemplate& item : t.items) {
    item.style = r.u32();
    item.exStyle = r.u32();
    item.x = r.i16();
    item.y = r.i16();
    item.cx = r.i16();
    item.cy = r.i16();
    item.id = r.u32();
    item.className = ansi(r);
    item.textOrdinal = r.u16();
    item.text = ansi(r);
    size_t n = r.u16();
    // A short read gives null and fails the reader, which the next test reports. A length of 0
    // leaves the data empty.
    if (const uint8_t* p = r.bytes(n)) item.creationData.assign(p, p + n);
    if (!r.ok()) return failed(ERROR_INVALID_DATA);
  }
  if (!r.ok()) return failed(ERROR_INVALID_DATA);
  out = std::move(t);
  return true;
}

bool pkParseMenuTemplate(const void* data, size_t size, PkMenuTemplate& out) {
  out = PkMenuTemplate{};
  ByteReader r(data, size);
  if (!r.magic("PKMN") || r.u16() != 1) return failed(ERROR_INVALID_DATA);
  PkMenuTemplate t;
  if (!readMenuList(r, t.items, 0)) return failed(ERROR_INVALID_DATA);
  out = std::move(t);
  return true;
}

bool pkParseAcceleratorTemplate(const void* data, size_t size, std::vector<PkAccelTemplate>& out) {
  out.clear();
  ByteReader r(data, size);
  if (!r.magic("PKAC") || r.u16() != 1) return failed(ERROR_INVALID_DATA);
  size_t count = r.u16();
  // Each entry has a fixed 6 bytes, so this test covers the whole loop and no check is needed
  // inside it.
  if (!r.ok() || count * 6 > r.remaining()) return failed(ERROR_INVALID_DATA);
  std::vector<PkAccelTemplate> t(count);
  for (PkAccelTemplate& a : t) {
    a.fVirt = r.u8();
    // Skips the byte between fVirt and key; without this, key and cmd would be read one byte too
    // early.
    r.u8();
    a.key = r.u16();
    a.cmd = r.u16();
  }
  out = std::move(t);
  return true;
}

bool pkLoadDialogTemplate(HMODULE module, DWORD id, PkDialogTemplate& out) {
  out = PkDialogTemplate{};
  const PkResourceEntry* e = pkFindResource(module, PK_RT_DIALOG, id);
  // When the entry is not found, pkFindResource has already set the error.
  return e ? pkParseDialogTemplate(e->data, e->size, out) : false;
}

// The cache owns the template, and entries are not removed, so callers must not delete the pointer
// and may keep it.
const PkDialogTemplate* pkCachedDialogTemplate(HMODULE module, DWORD id) {
  static std::map<std::pair<HMODULE, DWORD>, std::unique_ptr<PkDialogTemplate>> cache;
  auto found = cache.find({module, id});
  if (found != cache.end()) return found->second.get();
  auto tpl = std::make_unique<PkDialogTemplate>();
  // A failed load is stored as null, so later calls for that id return null without parsing again.
  if (!pkLoadDialogTemplate(module, id, *tpl)) tpl.reset();
  return (cache[{module, id}] = std::move(tpl)).get();
}

bool pkLoadMenuTemplate(HMODULE module, DWORD id, PkMenuTemplate& out) {
  out = PkMenuTemplate{};
  const PkResourceEntry* e = pkFindResource(module, PK_RT_MENU, id);
  return e ? pkParseMenuTemplate(e->data, e->size, out) : false;
}

bool pkLoadAcceleratorTemplate(HMODULE module, DWORD id, std::vector<PkAccelTemplate>& out) {
  out.clear();
  const PkResourceEntry* e = pkFindResource(module, PK_RT_ACCELERATOR, id);
  return e ? pkParseAcceleratorTemplate(e->data, e->size, out) : false;
}
