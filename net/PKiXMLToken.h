// One piece of a reply page as the page reader sees it: text, or a tag of the
// exchange service's own markup ("<pk:...>", "</pk:...>", "<option...>").
#pragma once

#include <cstdint>

#include "PKiObject.h"
#include "PKiString.h"

class PKiXMLToken : public PKiObject {
 public:
  enum Kind : int32_t { kText = 0, kStartTag = 1, kEndTag = 2, kEmptyTag = 3, kComment = 4 };

  // Reads a piece: text (the trimmed piece is the name) or a tag (the name
  // runs from behind '<' or "</" to the first blank; what lies between it and
  // the closing '>' or "/>" is the attribute text). A comment has no name.
  virtual int Parse(const PKiString& piece);
  // The name behind its first ':' (all of it without ':').
  virtual PKiString LocalName() const;
  virtual int SetName(const PKiString& name);
  // The name before its first ':'; empty without ':'.
  virtual PKiString Prefix() const;
  virtual PKiString Attributes() const { return m_attributes; }
  virtual int32_t Kind() const { return m_kind; }

  PKiString Name() const { return m_name; }

 private:
  PKiString m_name;
  int32_t m_kind = kText;
  PKiString m_attributes;
};
