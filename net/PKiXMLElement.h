// The node tree of a reply page: elements of the service's own markup with
// their attributes, text nodes, and the document at the root. Values are
// picked out of the tree by dotted paths such as ".entry.ftpinfo.server.text":
// components separated by '.', each a tag, a tag and a name joined by ':', or
// either alone; an empty tag or name matches any node. Tags and names compare
// exactly, attribute keys without regard to case.
#pragma once

#include <cstdint>

#include "PKiObject.h"
#include "PKiString.h"

class PKiIterator;
class PKiList;
class PKiXMLToken;

class PKiXMLElement : public PKiObject {
 public:
  // name: the node's position among the tokens of its level, as the parser
  // counts them; a "name" attribute replaces it.
  explicit PKiXMLElement(const PKiString& name);
  ~PKiXMLElement() override;

  // The tag from the token's local name, then its attribute text.
  virtual int Init(PKiXMLToken* token);
  // Appends (retains) the node; -1 when this node has no child list.
  virtual int AddChild(PKiXMLElement* node);
  virtual PKiString Tag() const { return m_tag; }
  virtual PKiString Reserved() const { return PKiString(); }
  virtual int SetName(const PKiString& name);
  // Replaces the attributes by those of the text (blank-separated key=value
  // pieces; the first empty piece ends the list). An empty text changes nothing.
  virtual int ParseAttributes(const PKiString& text);
  // The value of the first attribute whose key equals the key without regard
  // to case; empty when there is none.
  virtual PKiString Attribute(const PKiString& key) const;
  // An element's tag; a text node's text.
  virtual PKiString Text() const { return m_tag; }
  // The node the path selects below and including this one, or NULL.
  virtual PKiXMLElement* FindByPath(const PKiString& path) const;
  virtual PKiXMLElement* Child(uint32_t index) const;
  // An autoreleased iterator over the children (NULL for a text node).
  virtual PKiIterator* Children() const;
  // Writes the subtree to the trace, one line a node, indented by depth.
  virtual void Dump(int depth) const;

  PKiString Name() const { return m_name; }
  uint32_t ChildCount() const;

 protected:
  // A node that never has children (text nodes).
  PKiXMLElement(const PKiString& tag, const PKiString& name, bool leaf);
  // The rest of the path behind this node's component tried on each child.
  PKiXMLElement* FindInChildren(const PKiString& rest) const;

  PKiList* m_pChildren = nullptr;  // retained nodes, in page order
  PKiString m_tag;
  PKiString m_name;
  PKiList* m_pAttributes = nullptr;  // PKiKeyValue items; NULL before any attribute text
};

class PKiXMLText : public PKiXMLElement {
 public:
  PKiXMLText();
  // For a text token: the trimmed piece behind its first ':' (all of it without ':').
  int Init(PKiXMLToken* token) override;
  PKiString Text() const override { return m_text; }
  void Dump(int depth) const override;
  virtual PKiString Content() const { return m_text; }

 private:
  PKiString m_text;
};

class PKiXMLDocument : public PKiXMLElement {
 public:
  PKiXMLDocument();
  // The path must begin with '.'; the rest is tried on each top-level node.
  PKiXMLElement* FindByPath(const PKiString& path) const override;
};
