/*
 * Loads texts by id from the document library's own resource module and builds undo names from
 * them. A string that cannot be loaded counts as empty, so a name may consist of the bracketed
 * part alone.
 */
#include "PKDocumentStrings.h"

#include <string>

#include "KxString.h"
#include "PKDoItem.h"
#include "win32/resources.h"

PK_DECLARE_RESOURCES(pkDocument);

namespace PKTOOL {

namespace {
HMODULE OwnModule() {
  // Resolved on the first call and kept for later ones.
  static HMODULE module = pkResourceModule(pk_resources_pkDocument());
  return module;
}
}  // namespace

int LoadDocumentString(KxString& out, uint32_t id) {
  int n = out.LoadStringA(id, 0, OwnModule());
  if (n <= 0) out.Empty();
  return n > 0;
}

void NameDoItem(PKDoItem& item, uint32_t id, const char* arg) {
  KxString name;
  FormatNameWithArg(name, id, arg);
  item.SetName(name);
}

void FormatNameWithArg(KxString& out, uint32_t id, const char* arg) {
  LoadDocumentString(out, id);
  // Null adds nothing, but an empty arg still adds "[]". The text "Fill" with arg "Ink" becomes
  // "Fill[Ink]".
  if (!arg) return;
  out += "[";
  out += arg;
  out += "]";
}

void FormatNameWithSuffix(KxString& out, uint32_t id, uint32_t suffixId, int arg) {
  LoadDocumentString(out, id);
  if (!suffixId) return;
  KxString format;
  LoadDocumentString(format, suffixId);
  // The string is ours but is never used as a format: only its "%d" takes arg.
  std::string text = format.GetStr();
  const size_t at = text.find("%d");
  // "Page %d" with arg 3 becomes "Page 3"; a text without "%d" stays as it is, and a second "%d"
  // is not replaced.
  if (at != std::string::npos) text.replace(at, 2, std::to_string(arg));
  out += "[";
  out += text.c_str();
  out += "]";
}

}  // namespace PKTOOL
