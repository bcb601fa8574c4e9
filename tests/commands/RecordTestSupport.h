// What the tests of the settings records share: a record written and read
// back into a fresh one, and the lines a record shows under its step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "KxArchiveMem.h"
#include "KxString.h"
#include "PKCommandSettingsDataBase.h"
#include "win32/codepage.h"

namespace cmdtest {

inline std::string Utf8(const KxString& s) { return pkAnsiToUtf8(s.GetStr()); }

template <class Record>
std::unique_ptr<Record> RoundTrip(Record& record) {
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  auto read = std::make_unique<Record>();
  read->Serialize(*Loading(BytesOf(saving)));
  return read;
}

inline std::vector<std::string> Lines(PKTOOL::PKCommandSettingsDataBase& record) {
  std::vector<std::string> out;
  for (int i = 0; i < record.GetLineCount(); ++i) {
    KxString line;
    record.Describe(line, i);
    out.push_back(Utf8(line));
  }
  return out;
}

}  // namespace cmdtest
