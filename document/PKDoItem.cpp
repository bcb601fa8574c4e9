#include "PKDoItem.h"

#include <string>

#include "PKDocumentStrings.h"

namespace PKTOOL {

PKDoItem::~PKDoItem() = default;

void PKDoItem::SetNameById(uint32_t id) { LoadDocumentString(m_name, id); }

void PKDoItem::SetNameByIdArg(uint32_t id, const char* arg) { FormatNameWithArg(m_name, id, arg); }

void FormatNameWithArg(KxString& out, uint32_t id, const char* arg) {
  LoadDocumentString(out, id);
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
  if (at != std::string::npos) text.replace(at, 2, std::to_string(arg));
  out += "[";
  out += text.c_str();
  out += "]";
}

}  // namespace PKTOOL
