/*
 * Gathers the component details for the version dialog and turns them into text.
 * ListLoadedLibraries collects paths, SortComponents orders them, MakeRow reads one file's details
 * and ExportText joins finished rows with the header. The steps don't call each other, so the
 * caller chains them. Ranking and ordering come from the functions of PKComponentFileOrder.h.
 */
#include "PKVersionReport.h"

#include <link.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "PKApp.h"
#include "PKComponentFileOrder.h"
#include "win32/shell.h"

namespace PKTOOL {

namespace {

std::string NameOf(const KxFilePath& path) {
  KxString name;
  path.GetFileName(name);
  return name.GetStr();
}

// A text of the program's string table, in the program's code page.
std::string Text(uint32_t id) {
  KxString text;
  text.LoadStringA(id, 0, pkAppModule());
  return text.GetStr();
}

bool IsSystemLibrary(const std::string& path) {
  // The closing slash of each prefix matters: "/lib/" matches "/lib/libm.so" but not
  // "/library/x.so".
  for (const char* folder : {"/lib/", "/lib64/", "/usr/lib/", "/usr/lib64/", "/usr/local/lib/"})
    if (path.compare(0, std::strlen(folder), folder) == 0) return true;
  return false;
}

}  // namespace

int PKVersionReport::GetComponentGroup(const char* fileName) {
  return GetComponentFileRank(KxFilePath(fileName ? fileName : ""));
}

bool PKVersionReport::CompareComponents(const KxFilePath& a, const KxFilePath& b) {
  // CompareComponentFiles takes pointers to path pointers, hence the two locals whose addresses
  // are passed.
  const KxFilePath* pa = &a;
  const KxFilePath* pb = &b;
  return CompareComponentFiles(&pa, &pb) != 0;
}

void PKVersionReport::SortComponents(std::vector<KxFilePath>& files) {
  // The stable sort leaves files that compare equal in the order they came in.
  std::stable_sort(files.begin(), files.end(), CompareComponents);
}

void PKVersionReport::ListLoadedLibraries(std::vector<KxFilePath>& out) {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        // The first entry is the program itself, with an empty name.
        if (!info->dlpi_name || !*info->dlpi_name) return 0;
        const std::string path = info->dlpi_name;
        if (IsSystemLibrary(path)) return 0;
        // A lambda without captures is needed for the C callback, so the vector arrives through
        // data. Returning 0 continues the walk; any other value would end it before the remaining
        // libraries are seen.
        static_cast<std::vector<KxFilePath>*>(data)->push_back(KxFilePath(pkPathFromKernel(path.c_str()).c_str()));
        return 0;
      },
      &out);
}

PKVersionReport::Row PKVersionReport::MakeRow(const KxFilePath& file) {
  Row row;
  row.name = NameOf(file).c_str();
  struct stat st;
  if (stat(pkPathToKernel(file).c_str(), &st) != 0) {
    row.version = row.date = row.size = "N/A";
    return row;
  }
  // A file that exists but has no version information gets an empty version, which tells it apart
  // from the "N/A" of a missing file.
  if (!file.GetVersionInfo(row.version)) row.version = "";
  std::tm local{};
  const std::time_t when = st.st_mtime;
  localtime_r(&when, &local);
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024/01. The time is local,
  // not UTC.
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
  row.date = text;
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(st.st_size));
  row.size = text;
  return row;
}

std::string PKVersionReport::ExportText(const Header& h, const std::vector<Row>& libraries,
                                        const std::vector<Row>& plugIns) {
  std::string out;
  // Each call ends its line, so line("") writes the blank line between sections. Columns within a
  // line are separated by tabs.
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };
  auto pair = [&line](uint32_t label, const KxString& value) { line(Text(label) + "\t" + value.GetStr()); };
  auto rows = [&line](const std::vector<Row>& list) {
    for (const Row& r : list)
      line(std::string(r.name.GetStr()) + "\t" + r.version.GetStr() + "\t" + r.date.GetStr() + "\t" + r.size.GetStr());
  };
  line(h.programName.GetStr());
  pair(600, h.productVersion);
  pair(601, h.system);
  pair(602, h.systemVersion);
  line("");
  line(Text(610));
  pair(611, h.memoryFolder);
  pair(613, h.allocation);
  pair(615, h.physicalMemory);
  pair(616, h.allocatedMemory);
  line("");
  line(Text(620));
  rows(libraries);
  line(Text(621));
  rows(plugIns);
  return out;
}

}  // namespace PKTOOL
