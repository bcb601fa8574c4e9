#include "PKiXMLElement.h"

#include <new>
#include <string>

#include "PKiError.h"
#include "PKiKeyValue.h"
#include "PKiList.h"
#include "PKiXMLToken.h"

PKiXMLElement::PKiXMLElement(const PKiString& name) : m_pChildren(PKiCreateList()), m_name(name) {}

PKiXMLElement::PKiXMLElement(const PKiString& tag, const PKiString& name, bool leaf)
    : m_pChildren(leaf ? nullptr : PKiCreateList()), m_tag(tag), m_name(name) {}

PKiXMLElement::~PKiXMLElement() {
  pkiRelease(m_pChildren);
  pkiRelease(m_pAttributes);
}

int PKiXMLElement::Init(PKiXMLToken* token) {
  if (!token) return -1;
  m_tag = token->LocalName();
  ParseAttributes(token->Attributes());
  return 0;
}

int PKiXMLElement::AddChild(PKiXMLElement* node) {
  if (!m_pChildren || !node) return -1;
  return m_pChildren->Add(node);
}

int PKiXMLElement::SetName(const PKiString& name) {
  m_name = name;
  return 0;
}

// The text is split at every blank with empty pieces kept, and the first
// empty piece ends the list; the pieces are cut in one pass, stopping there.
int PKiXMLElement::ParseAttributes(const PKiString& text) {
  const int length = text.Length();
  if (length == 0) return 0;
  pkiRelease(m_pAttributes);
  m_pAttributes = PKiCreateList();
  if (!m_pAttributes) return -1;
  const PKiChar* units = text.Chars();
  for (int start = 0; start <= length;) {
    int end = start;
    while (end < length && units[end] != u' ') ++end;
    if (end == start) break;
    int equals = start;
    while (equals < end && units[equals] != u'=') ++equals;
    PKiString key, value;
    key.SetChars(units + start, equals - start);
    if (equals < end) {
      int from = equals + 1, to = end;
      // A quoted value loses its first and its last character.
      if (from < to && units[from] == u'"') {
        ++from;
        --to;
      }
      if (from < to) value.SetChars(units + from, to - from);
    }
    auto* pair = new (std::nothrow) PKiKeyValue(key, value);
    if (!pair) return -1;
    m_pAttributes->Add(pair);
    pair->Release();
    if (key.CompareNoCaseText(u"name") == 0) SetName(value);
    start = end + 1;
  }
  return 0;
}

PKiString PKiXMLElement::Attribute(const PKiString& key) const {
  if (!m_pAttributes) return PKiString();
  PKiIterator* walk = m_pAttributes->Iterate();
  if (!walk) return PKiString();
  while (PKiObject* item = walk->Next()) {
    auto* pair = static_cast<PKiKeyValue*>(item);
    if (pair->Key().CompareNoCase(key) == 0) return pair->Value();
  }
  return PKiString();
}

PKiXMLElement* PKiXMLElement::Child(uint32_t index) const {
  return m_pChildren ? static_cast<PKiXMLElement*>(m_pChildren->At(index)) : nullptr;
}

PKiIterator* PKiXMLElement::Children() const { return m_pChildren ? m_pChildren->Iterate() : nullptr; }

uint32_t PKiXMLElement::ChildCount() const { return m_pChildren ? m_pChildren->Count() : 0; }

PKiXMLElement* PKiXMLElement::FindInChildren(const PKiString& rest) const {
  PKiIterator* walk = Children();
  if (!walk) return nullptr;
  while (PKiObject* child = walk->Next())
    if (PKiXMLElement* found = static_cast<PKiXMLElement*>(child)->FindByPath(rest)) return found;
  return nullptr;
}

PKiXMLElement* PKiXMLElement::FindByPath(const PKiString& path) const {
  const int colon = path.IndexOfChar(u':');
  const int dot = path.IndexOfChar(u'.');
  PKiString tag, name;
  if (colon < 0 || (dot >= 0 && dot < colon)) {
    tag = dot < 0 ? path : path.Substring(0, dot);
  } else {
    tag = path.Substring(0, colon);
    name = dot < 0 ? path.Substring(colon + 1, -1) : path.Substring(colon + 1, dot - colon - 1);
  }
  if (!tag.IsEmpty() && tag.Differs(m_tag)) return nullptr;
  if (!name.IsEmpty() && name.Differs(m_name)) return nullptr;
  if (dot < 0) return const_cast<PKiXMLElement*>(this);
  return FindInChildren(path.Substring(dot + 1, -1));
}

void PKiXMLElement::Dump(int depth) const {
  const std::u16string indent(depth > 0 ? static_cast<size_t>(depth) : 0, u'*');
  PKiTraceLine(PKiString::Formatted(u"%s%s(%s)", indent.c_str(), m_tag.Chars(), m_name.Chars()));
  PKiIterator* walk = Children();
  if (!walk) return;
  while (PKiObject* child = walk->Next()) static_cast<PKiXMLElement*>(child)->Dump(depth + 1);
}

PKiXMLText::PKiXMLText() : PKiXMLElement(PKiString(u"text"), PKiString(u"text"), true) {}

int PKiXMLText::Init(PKiXMLToken* token) {
  if (!token) return -1;
  if (token->Kind() == PKiXMLToken::kText) m_text = token->LocalName();
  return 0;
}

void PKiXMLText::Dump(int depth) const {
  const std::u16string indent(depth > 0 ? static_cast<size_t>(depth) : 0, u' ');
  PKiTraceLine(PKiString::Formatted(u"%s%s", indent.c_str(), m_text.Chars()));
}

PKiXMLDocument::PKiXMLDocument() : PKiXMLElement(PKiString()) {}

PKiXMLElement* PKiXMLDocument::FindByPath(const PKiString& path) const {
  if (path.CharAt(0) != u'.') return nullptr;
  return FindInChildren(path.Substring(1, -1));
}
