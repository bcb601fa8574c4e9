#include "PKiXMLToken.h"

int PKiXMLToken::Parse(const PKiString& piece) {
  const PKiString text = piece.Trim();
  m_name = PKiString();
  m_attributes = PKiString();
  if (text.CharAt(0) != u'<') {
    m_kind = kText;
    m_name = text;
    return 0;
  }
  const int length = text.Length();
  // b: where the tag's body ends (its '>' or the '/' of "/>"); a: its first blank.
  int b = length;
  if (text.CharAt(length - 1) == u'>') b = text.CharAt(length - 2) == u'/' ? length - 2 : length - 1;
  int a = text.IndexOfChar(u' ');
  if (a < 0 || a > b) a = b;
  const PKiChar second = text.CharAt(1);
  int nameStart = 1;
  if (second == u'!') {
    m_kind = kComment;
    return 0;
  }
  if (second == u'/') {
    m_kind = kEndTag;
    nameStart = 2;
  } else {
    m_kind = text.CharAt(length - 2) == u'/' ? kEmptyTag : kStartTag;
  }
  if (a > nameStart) m_name = text.Substring(nameStart, a - nameStart);
  if (a + 1 < b) m_attributes = text.Substring(a + 1, b - a - 1);
  return 0;
}

PKiString PKiXMLToken::LocalName() const {
  const int colon = m_name.IndexOfChar(u':');
  return colon < 0 ? m_name : m_name.Substring(colon + 1, -1);
}

int PKiXMLToken::SetName(const PKiString& name) {
  m_name = name;
  return 0;
}

PKiString PKiXMLToken::Prefix() const {
  const int colon = m_name.IndexOfChar(u':');
  return colon < 0 ? PKiString() : m_name.Substring(0, colon);
}
