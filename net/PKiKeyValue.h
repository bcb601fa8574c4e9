// A key and its value, both strings.
#pragma once

#include "PKiObject.h"
#include "PKiString.h"

// Pairs a key fixed at construction with a value that SetValue can replace; the getters return
// copies, and SetValue returns 0 in every case.
class PKiKeyValue : public PKiObject {
 public:
  PKiKeyValue(const PKiString& key, const PKiString& value) : m_key(key), m_value(value) {}
  virtual PKiString Key() const { return m_key; }
  virtual PKiString Value() const { return m_value; }
  virtual int SetValue(const PKiString& value) {
    m_value = value;
    return 0;
  }

 private:
  PKiString m_key;
  PKiString m_value;
};
