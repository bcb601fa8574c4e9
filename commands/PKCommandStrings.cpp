/*
 * Loads numbered texts, trying the commands module and then the filters library, and builds labels
 * and undo names on top of that lookup.
 */
#include "PKCommandStrings.h"

#include <string>

#include "KxString.h"
#include "PKCommandsModule.h"
#include "PKDocumentStrings.h"
#include "PKDoItem.h"
#include "PKFiltersModule.h"
#include "win32/resources.h"

namespace PKTOOL {

int LoadCommandString(KxString& out, uint32_t id) {
  int n = out.LoadStringA(id, 0, pkCommandsModule());
  // The built-in filters keep their history names with the filters library.
  if (n <= 0) n = LoadFiltersString(out, id);
  if (n <= 0) out.Empty();
  return n > 0;
}

void FormatCommandString(KxString& out, uint32_t id, const char* insert) {
  KxString format;
  LoadCommandString(format, id);
  std::string text = format.GetStr();
  const size_t at = text.find("%s");
  // A null insert removes the placeholder; a format without one is kept as it is.
  if (at != std::string::npos) text.replace(at, 2, insert ? insert : "");
  out = text.c_str();
}

void pkNameUndoItem(PKDoItem* item, uint32_t id, const char* arg) {
  if (!item) return;
  KxString name;
  if (!LoadCommandString(name, id)) {
    // With no text in either library, the number and arg pass on to NameDoItem and nothing is
    // appended here.
    NameDoItem(*item, id, arg);
    return;
  }
  if (arg) {
    name += "[";
    name += arg;
    name += "]";
  }
  item->SetName(name.GetStr());
}

uint32_t ReductionMethodNameId(int32_t method) {
  // 1 and any unlisted number share the default.
  switch (method) {
    case 0: return 18329;
    case 2: return 18109;
    case 3: return 18110;
    default: return 18108;
  }
}

}  // namespace PKTOOL
