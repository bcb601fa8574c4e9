// The registered instance of every menu-driven command, in registration
// order: lookups by command number or menu id (the first match wins), the
// busy test and running a command by number. The application owns the one
// administration from start-up to shut-down. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxTArray.h"

namespace PKTOOL {

class PKCommandBase;
struct PKCommandContext;

class PKCommandAdministration {
public:
  PKCommandAdministration();
  // Terminates and deletes every command in registration order.
  virtual ~PKCommandAdministration();
  PKCommandAdministration(const PKCommandAdministration&) = delete;
  PKCommandAdministration& operator=(const PKCommandAdministration&) = delete;

  // Creates and registers every command this build has, in the program's
  // registration order; 0 when a creation or registration failed (what was
  // registered before stays).
  int RegisterAll();
  // Appends the command (taking it over); 0 when it could not be appended
  // (the command stays the caller's).
  int Register(PKCommandBase* command);

  PKCommandBase* FindByNumber(int32_t number) const;
  PKCommandBase* FindByMenuId(int32_t menuId) const;
  int MayRunWhileBusy(int32_t number) const;
  // The command's Execute answer; 0 when no command has the number. The
  // context may be null.
  int Execute(PKCommandContext* context, int32_t number);

  int GetCount() const { return m_entries.GetCount(); }
  PKCommandBase* GetAt(int index) const { return m_entries[index].command; }

  // The registration order of the whole program (command numbers as the
  // constructors give them; 0 stands for the layer rasterize command).
  static const int32_t kRegistrationOrder[];
  static const int kRegistrationCount;

private:
  struct Entry {
    PKCommandBase* command;  // owned
    int32_t unused;
  };
  KxTArray<Entry> m_entries;
};

}  // namespace PKTOOL
