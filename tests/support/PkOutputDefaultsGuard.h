// Puts the program's output defaults (pkGetOutputDefaults) back as they were
// when the guard was made: print and export tests change them and must not
// leave their changes to the next test.
#pragma once

#include "PKOutputDefaults.h"

namespace pktest {

class PkOutputDefaultsGuard {
public:
  PkOutputDefaultsGuard() : m_saved(PKTOOL::pkGetOutputDefaults()) {}
  ~PkOutputDefaultsGuard() { PKTOOL::pkGetOutputDefaults() = m_saved; }
  PkOutputDefaultsGuard(const PkOutputDefaultsGuard&) = delete;
  PkOutputDefaultsGuard& operator=(const PkOutputDefaultsGuard&) = delete;

  // The defaults as they were.
  const PKTOOL::PKOutputDefaults& Saved() const { return m_saved; }
  // Back to them now, as at the end.
  void Restore() const { PKTOOL::pkGetOutputDefaults() = m_saved; }

private:
  PKTOOL::PKOutputDefaults m_saved;
};

}  // namespace pktest
