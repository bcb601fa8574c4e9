/*
 * Turns a path into a chain of nodes, one per component, each holding a reference to its parent.
 * The constructor takes off the last name with Split and recurses on the rest; ToString climbs to
 * the root and joins the names. Repeated and trailing separators vanish on the way: with the
 * separator /, the path //a//b/ comes back as /a/b.
 */
#include "PKiString.h"

PKiPathStringImpl* PKiPathStringImpl::Shared() {
  static PKiPathStringImpl shared;
  return &shared;
}

int PKiPathStringImpl::Split(const PKiString& path, const PKiString& separator, PKiString* head,
                             PKiString* tail) const {
  if (path.IsEmpty() || !head || !tail) return -1;
  PKiChar sep = separator.CharAt(0);
  int last = path.LastIndexOfChar(sep);
  if (last < 0) {
    *head = PKiString();
    *tail = path;
    return -1;
  }
  int run = last;
  while (run > 0 && path.CharAt(run - 1) == sep) --run;
  // A trailing run is cut and the rest split again: a/b// becomes a/b, which gives a and b.
  if (last == path.Length() - 1) return Split(path.Substring(0, run), separator, head, tail);
  *head = run == 0 ? separator : path.Substring(0, run);
  *tail = path.Substring(last + 1, -1);
  return 0;
}

PKiString PKiPathStringImpl::Join(const PKiString& head, const PKiString& separator, const PKiString& name) const {
  return head.IsEmpty() ? separator.Concat(name) : head.Concat(separator).Concat(name);
}

PKiPathString::PKiPathString(const PKiString& path, const PKiString& separator)
    : m_pImpl(PKiPathStringImpl::Shared()), m_separator(separator) {
  // A path of separators alone leaves both texts empty, which makes a nameless root; Join then
  // writes the leading separator for it.
  PKiString head, tail;
  if (m_pImpl->Split(path, separator, &head, &tail) == 0) {
    m_pParent = new PKiPathString(head, separator);
  }
  m_name = tail;
}

PKiPathString::PKiPathString(const PKiString& name, const PKiString& separator, PKiPathString* parent)
    : m_pImpl(PKiPathStringImpl::Shared()), m_pParent(pkiRetain(parent)), m_name(name), m_separator(separator) {}

PKiPathString::~PKiPathString() { pkiRelease(m_pParent); }

int PKiPathString::SetName(const PKiString& name) {
  m_name = name;
  return 0;
}

PKiString PKiPathString::ToString() const {
  if (!m_pImpl) return PKiString();
  if (!m_pParent) return m_name;
  return m_pImpl->Join(m_pParent->ToString(), m_separator, m_name);
}
