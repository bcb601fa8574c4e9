/*
 * Flattens a module's compiled resource table into single texts, finds ids that lack a language,
 * and looks strings up by id. TextsOf walks the table and branches by kind: a string entry is one
 * text, while dialog and menu templates are parsed first and yield their non-empty captions,
 * controls and items. MissingIn shares its kind filter but compares keys alone. StringTables
 * copies one language's strings at construction, and Find reads that copy.
 */
#include "CensusResources.h"

#include <set>

#include "win32/codepage.h"
#include "win32/restemplates.h"

namespace census {

namespace {

const char* KindName(WORD type) {
  switch (type) {
    case PK_RT_STRING: return "string";
    case PK_RT_DIALOG: return "dialog";
    case PK_RT_MENU: return "menu";
    default: return "resource";
  }
}

bool IsTextKind(WORD type) { return type == PK_RT_STRING || type == PK_RT_DIALOG || type == PK_RT_MENU; }

// base comes by value, so the id and text set here reach this level and its submenus but not the
// caller's copy. An item's own text precedes its children's, and an item without text is still
// descended into.
void MenuTexts(const std::vector<PkMenuItemTemplate>& items, ResourceText base, std::vector<ResourceText>& out) {
  for (const PkMenuItemTemplate& item : items) {
    if (!(item.flags & PK_MF_SEPARATOR) && !item.text.empty()) {
      base.part = item.id;
      base.text = pkAnsiToUtf8(item.text);
      out.push_back(base);
    }
    MenuTexts(item.children, base, out);
  }
}

}  // namespace

std::string ResourceText::Where() const {
  std::string s = module + " " + KindName(type) + " " + std::to_string(id);
  // Part 0 names the dialog alone, as in "pkView dialog 120 (2052)"; part 7 gives "pkView dialog
  // 120 control 7 (2052)".
  if (type == PK_RT_DIALOG && part) s += " control " + std::to_string(part);
  if (type == PK_RT_MENU) s += " item " + std::to_string(part);
  return s + " (" + std::to_string(lang) + ")";
}

std::vector<ResourceText> TextsOf(const CompiledModule& module) {
  std::vector<ResourceText> out;
  for (size_t i = 0; i < module.table->count; ++i) {
    const PkResourceEntry& e = module.table->entries[i];
    if (!IsTextKind(e.type)) continue;
    ResourceText base;
    base.module = module.name;
    base.type = e.type;
    base.id = e.id;
    base.lang = e.lang;
    if (e.type == PK_RT_STRING) {
      base.text = static_cast<const char*>(e.data);
      out.push_back(base);
    } else if (e.type == PK_RT_DIALOG) {
      PkDialogTemplate t;
      if (!pkParseDialogTemplate(e.data, e.size, t)) {
        // A template that fails to parse leaves this marker in the list instead of dropping out
        // unnoticed.
        base.text = "<unreadable>";
        out.push_back(base);
        continue;
      }
      base.text = pkAnsiToUtf8(t.caption);
      if (!base.text.empty()) out.push_back(base);
      for (const PkDialogItemTemplate& item : t.items) {
        if (item.textOrdinal || item.text.empty()) continue;
        ResourceText control = base;
        control.part = item.id;
        control.className = item.className;
        control.text = pkAnsiToUtf8(item.text);
        out.push_back(control);
      }
    } else {
      PkMenuTemplate t;
      if (!pkParseMenuTemplate(e.data, e.size, t)) {
        base.text = "<unreadable>";
        out.push_back(base);
        continue;
      }
      MenuTexts(t.items, base, out);
    }
  }
  return out;
}

// Languages are compared by (type, id): a dialog 100 held in another language but not in lang is
// returned, and one held in lang alone is not. The set order sorts the result by type, then id.
std::vector<std::pair<WORD, DWORD>> MissingIn(const CompiledModule& module, WORD lang) {
  std::set<std::pair<WORD, DWORD>> all, present;
  for (size_t i = 0; i < module.table->count; ++i) {
    const PkResourceEntry& e = module.table->entries[i];
    if (!IsTextKind(e.type)) continue;
    all.insert({e.type, e.id});
    if (e.lang == lang) present.insert({e.type, e.id});
  }
  std::vector<std::pair<WORD, DWORD>> out;
  for (const auto& key : all)
    if (!present.count(key)) out.push_back(key);
  return out;
}

StringTables::StringTables(WORD lang) {
  for (const CompiledModule& m : CompiledModules()) {
    auto& strings = m_strings[m.name];
    for (size_t i = 0; i < m.table->count; ++i) {
      const PkResourceEntry& e = m.table->entries[i];
      if (e.type == PK_RT_STRING && e.lang == lang) strings[e.id] = static_cast<const char*>(e.data);
    }
  }
}

// The pointer leads into m_strings, so it must not outlive this object. An empty string that
// exists gives a non-null pointer.
const std::string* StringTables::Find(const std::string& module, uint32_t id) const {
  auto m = m_strings.find(module);
  if (m == m_strings.end()) return nullptr;
  auto s = m->second.find(id);
  return s == m->second.end() ? nullptr : &s->second;
}

}  // namespace census
