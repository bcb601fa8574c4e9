// The registry kept as a file of the user: keys made on the way, values of
// each type read back (also by a second look at the file, as another process
// would), buffer sizes, access rights and damaged lines; temporaries of saves
// cut short are removed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "PkScratchFolder.h"
#include "win32/registry.h"

namespace {

class Registry : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char* old = getenv("XDG_CONFIG_HOME")) previous = old, hadPrevious = true;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  }
  void TearDown() override {
    if (hadPrevious) setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }
  static std::string Query(HKEY root, const char* path, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    char buffer[256] = {};
    DWORD size = sizeof buffer, type = 0;
    const LONG r = RegQueryValueExA(key, name, nullptr, &type, (BYTE*)buffer, &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? std::string(buffer, size) : "<no value>";
  }
  std::string File() const { return config.Path() + "/pkmax/registry"; }

  pktest::ScratchFolder config{"registry"};
  std::string previous;
  bool hadPrevious = false;
};

TEST_F(Registry, CreatedKeysAndValuesAreReadBackFromTheUsersFile) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Maker\\Prog\\3.0", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, (DWORD)REG_CREATED_NEW_KEY);
  const char path[] = "/opt/prog";
  ASSERT_EQ(RegSetValueExA(key, "AppPath", 0, REG_SZ, (const BYTE*)path, sizeof path), ERROR_SUCCESS);
  const DWORD number = 0x12345678;
  ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_DWORD, (const BYTE*)&number, 4), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  // Case does not matter; the parents exist; the file is the user's only.
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, "software\\MAKER\\prog\\3.0", "apppath"), std::string(path, sizeof path));
  HKEY parent = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Maker", 0, KEY_READ, &parent), ERROR_SUCCESS);
  RegCloseKey(parent);
  struct stat st {};
  ASSERT_EQ(stat(File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Opening again finds the key; the default value is the unnamed one.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Maker\\Prog\\3.0", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, (DWORD)REG_OPENED_EXISTING_KEY);
  DWORD type = 0, read = 0, size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, &type, (BYTE*)&read, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_DWORD);
  EXPECT_EQ(read, number);
  RegCloseKey(key);

  // Setting a value as it is writes nothing.
  struct stat before {}, after {};
  ASSERT_EQ(stat(File().c_str(), &before), 0);
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Maker\\Prog\\3.0", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, "AppPath", 0, REG_SZ, (const BYTE*)path, sizeof path), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(stat(File().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);

  // The same path under the other root is another key.
  EXPECT_EQ(Query(HKEY_CURRENT_USER, "Software\\Maker\\Prog\\3.0", "AppPath"), "<no key>");
}

TEST_F(Registry, SmallBuffersMissingNamesAndReadOnlyKeysAreRefused) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "EUDC\\932", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char text[] = "a longer text value";
  ASSERT_EQ(RegSetValueExA(key, "Font", 0, REG_SZ, (const BYTE*)text, sizeof text), ERROR_SUCCESS);
  char small[4] = {'x', 'x', 'x', 'x'};
  DWORD size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "Font", nullptr, nullptr, (BYTE*)small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, (DWORD)sizeof text);
  EXPECT_EQ(small[0], 'x');  // nothing partial written
  size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Font", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, (DWORD)sizeof text);
  EXPECT_EQ(RegQueryValueExA(key, "Other", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueA(key, "font"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key, "Font", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "EUDC\\932", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(readOnly, "Font", 0, REG_SZ, (const BYTE*)text, sizeof text), ERROR_ACCESS_DENIED);
  HKEY child = nullptr;
  EXPECT_EQ(RegCreateKeyExA(readOnly, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
            ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "EUDC\\936", 0, KEY_READ, &readOnly), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "EUDC\\\\932", 0, KEY_READ, &readOnly), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, ValuesWithAnyBytesSurviveAndDamagedLinesAreSkipped) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "A B\\c d", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char odd[] = "line\nwith spaces\0and a zero";
  ASSERT_EQ(RegSetValueExA(key, "name with space", 0, REG_BINARY, (const BYTE*)odd, sizeof odd), ERROR_SUCCESS);
  RegCloseKey(key);
  {
    std::ofstream damage(File(), std::ios::app);
    damage << "V zz 61 1 62\nK\nV 41 61\ngarbage\n";
  }
  EXPECT_EQ(Query(HKEY_CURRENT_USER, "A B\\c d", "name with space"), std::string(odd, sizeof odd));
}

}  // namespace

namespace {

std::set<std::string> FolderNames(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

// A save cut short leaves its temporary; the next save removes it, but not
// one that a save running beside still holds, nor another file or a link.
TEST_F(Registry, SavesRemoveTheTemporariesOfSavesCutShort) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Stale", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string folder = config.Path() + "/pkmax";
  std::ofstream(folder + "/registry.a1B2c3") << "K cut short";
  std::ofstream(folder + "/registry.bak") << "someone's own";
  std::ofstream(folder + "/registry.other") << "x";
  ASSERT_EQ(symlink((folder + "/registry.other").c_str(), (folder + "/registry.LnK123").c_str()), 0);
  const int live = open((folder + "/registry.Live99").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExA(key, "One", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_SUCCESS);
  EXPECT_EQ(FolderNames(folder),
            (std::set<std::string>{"registry", "registry.bak", "registry.other", "registry.LnK123", "registry.Live99"}));
  // Once its save is gone, the held one is a leftover like any.
  close(live);
  ASSERT_EQ(RegSetValueExA(key, "Two", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_SUCCESS);
  EXPECT_EQ(FolderNames(folder), (std::set<std::string>{"registry", "registry.bak", "registry.other", "registry.LnK123"}));
  RegCloseKey(key);
}

// Another copy of the program cleans the folder while this one saves its
// settings: it removes each temporary it can lock, as its own saves do, and
// never gets one of this copy's saves, not even in the moment it is made.
TEST_F(Registry, SavesBesideAnotherCopysCleaningAllSucceed) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Both", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string folder = config.Path() + "/pkmax";
  std::atomic<bool> done{false};
  std::atomic<int> removed{0};
  std::thread cleaner([&] {
    while (!done) {
      DIR* dir = opendir(folder.c_str());
      if (!dir) continue;
      while (dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, "registry.", 9) != 0) continue;
        const std::string path = folder + "/" + e->d_name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && unlink(path.c_str()) == 0) ++removed;
        close(fd);
      }
      closedir(dir);
    }
  });
  int failed = 0;
  for (DWORD i = 0; i < 2000; ++i)
    failed += RegSetValueExA(key, "Count", 0, REG_DWORD, (const BYTE*)&i, 4) != ERROR_SUCCESS;
  done = true;
  cleaner.join();
  EXPECT_EQ(failed, 0) << failed << " of 2000 saves failed beside the cleaning (" << removed.load()
                       << " temporaries removed)";
  RegCloseKey(key);
}

}  // namespace
