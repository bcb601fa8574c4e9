// A scratch home for one test: HOME, the XDG folders and TMPDIR point into a
// fresh scratch folder for the test's lifetime, and the program file is taken
// to be <scratch>/prefix/bin/PK_MAX, so every folder the application computes
// lies inside the scratch folder.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "PkScratchFolder.h"
#include "gtest/gtest.h"

namespace pktest {

// Gives each test its own folder tree and puts the process environment back afterwards. SetUp
// records the old values before it overrides them, and TearDown restores from that record, both
// walking kVariables, so a variable newly set in SetUp must be listed there too. The path helpers
// only compose names below the scratch folder and create nothing. A derived fixture calls this
// SetUp before its own work and this TearDown after it, as StartedApp does.
class AppTestEnvironment : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(m_scratch.Path().empty());
    for (const char* name : kVariables) {
      const char* v = getenv(name);
      // A variable that was unset gets no entry, which is how TearDown tells it from one set to an
      // empty string.
      if (v) m_saved[name] = v;
    }
    setenv("HOME", m_scratch.File("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", m_scratch.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", m_scratch.File("data").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", m_scratch.File("home/Documents").c_str(), 1);
    setenv("TMPDIR", m_scratch.File("tmp").c_str(), 1);
    // Parents come before their children, because mkdir makes one level only.
    for (const char* folder : {"home", "home/Documents", "config", "data", "tmp", "prefix", "prefix/bin"})
      mkdir(m_scratch.File(folder).c_str(), 0755);
  }
  void TearDown() override {
    for (const char* name : kVariables) {
      auto it = m_saved.find(name);
      if (it == m_saved.end()) {
        unsetenv(name);
      } else {
        setenv(name, it->second.c_str(), 1);
      }
    }
  }

  std::string Executable() const { return m_scratch.File("prefix/bin/PK_MAX"); }
  std::string ConfigRoot() const { return m_scratch.File("config/HARBROOK/Quillpage/Max/3.0"); }
  std::string DataRoot() const { return m_scratch.File("data/HARBROOK/Quillpage/Max/3.0"); }
  std::string PreferenceFolder() const { return ConfigRoot() + "/Preference"; }
  std::string MainFile() const { return PreferenceFolder() + "/Quillpage.pff"; }

  static bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  // Uses lstat, so a dangling symbolic link still counts as existing, while IsFolder follows
  // links.
  static bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  }
  static unsigned Mode(const std::string& path) {
    struct stat st;
    // The mask leaves at most 0xFFF, so 0xFFFF for a failed stat cannot be mistaken for a real
    // mode.
    return stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  // The labels whose entries differ between two preference file images, for
  // readable failures ("" when the images hold the same entries).
  static std::string DiffEntries(const std::string& a, const std::string& b) {
    auto entries = [](const std::string& image) {
      std::map<std::string, std::string> out;
      size_t pos = 0;
      while (pos + 2 <= image.size()) {
        // Lengths are two bytes, high byte first; the casts keep bytes above 0x7F from turning
        // negative. With bytes 00 03 "Ver" 00 01 "x", n is 3, sizeAt 5 and the next entry starts
        // at 8.
        size_t n = size_t(uint8_t(image[pos])) << 8 | uint8_t(image[pos + 1]);
        std::string label = image.substr(pos + 2, n);
        size_t sizeAt = pos + 2 + n;
        if (sizeAt + 2 > image.size()) break;
        size_t size = size_t(uint8_t(image[sizeAt])) << 8 | uint8_t(image[sizeAt + 1]);
        out[label] = image.substr(sizeAt + 2, size);
        pos = sizeAt + 2 + size;
      }
      return out;
    };
    auto ea = entries(a), eb = entries(b);
    std::string diff;
    for (const auto& [label, value] : ea) {
      auto it = eb.find(label);
      // With a holding X=1, Y=2 and b holding X=1, Y=3, Z=4, the result is "Y +Z ".
      if (it == eb.end() || it->second != value) diff += label + " ";
    }
    for (const auto& [label, value] : eb)
      if (!ea.count(label)) diff += "+" + label + " ";
    return diff;
  }

  ScratchFolder m_scratch{"app"};

private:
  static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR",
                                               "TMPDIR"};
  std::map<std::string, std::string> m_saved;
};

}  // namespace pktest
