/*
 * Exercises a Win32-style kernel layer on Linux from the caller's side: memory blocks,
 * address-space queries, module loading, version resources, timing and atoms. The tests compare
 * returned values and, for many failures, GetLastError, which has to be read before another call
 * can change it. Steps within a test build on one another, since lock counts, handles and
 * reservations carry over from one statement to the next. Tests that need files or environment
 * settings work in scratch folders, and AtomFolder redirects the atom store for the length of a
 * test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PkLibraryLoading.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/kernel.h"
#include "win32/resources.h"

namespace {

// The fixed half needs no lock, since handle and address are one. The movable half follows a
// single handle through lock, unlock, growth and free, so each expectation depends on the lock
// count left by the statements before it.
TEST(KernelMemory, FixedAndMovableBlocks) {
  HGLOBAL fixed = GlobalAlloc(GPTR, 16);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(GlobalLock(fixed), fixed) << "a fixed block's handle is its address";
  EXPECT_EQ(static_cast<unsigned char*>(fixed)[15], 0);
  EXPECT_EQ(GlobalSize(fixed), 16u);
  EXPECT_EQ(GlobalFree(fixed), nullptr);

  // The size of 21 matters later: after growth to 30, bytes 21 to 29 are the ones that must read
  // as zero.
  HGLOBAL mov = GlobalAlloc(GHND, 21);
  ASSERT_NE(mov, nullptr);
  auto* p = static_cast<unsigned char*>(GlobalLock(mov));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), mov);
  // A second lock gives the same address and raises the count to 2, so two unlocks are needed
  // before a third one is an error.
  EXPECT_EQ(GlobalLock(mov), p);
  EXPECT_EQ(GlobalFlags(mov) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalHandle(p), mov);
  // GlobalUnlock answers whether the block is still locked: going from 2 to 1 gives TRUE, from 1
  // to 0 gives FALSE. FALSE is therefore ambiguous, and only the last error tells a finished
  // unlock from one too many.
  EXPECT_TRUE(GlobalUnlock(mov));
  EXPECT_FALSE(GlobalUnlock(mov));
  EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR) << "reaching a lock count of 0 is no error";
  EXPECT_FALSE(GlobalUnlock(mov));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);

  // Growing a movable block, as a file-drop list grows: zero-filled, contents kept.
  p = static_cast<unsigned char*>(GlobalLock(mov));
  // A marker that is read back after the growth. The block is unlocked again first, because growth
  // is refused while a lock is held.
  p[0] = 20;
  GlobalUnlock(mov);
  HGLOBAL grown = GlobalReAlloc(mov, 30, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_EQ(grown, mov) << "a movable block keeps its handle";
  EXPECT_EQ(GlobalSize(mov), 30u);
  // The address is fetched again, as growth may move the bytes although the handle stays the same.
  // This lock stays held for the refused growth that follows.
  p = static_cast<unsigned char*>(GlobalLock(mov));
  EXPECT_EQ(p[0], 20);
  for (int i = 21; i < 30; ++i) EXPECT_EQ(p[i], 0) << i;
  // A locked movable block cannot move, so it cannot grow.
  EXPECT_EQ(GlobalReAlloc(mov, 1 << 20, GMEM_MOVEABLE), nullptr);
  // A refused growth leaves the old block and its size in place, so the handle can still be
  // unlocked and freed.
  EXPECT_EQ(GlobalSize(mov), 30u);
  GlobalUnlock(mov);
  EXPECT_EQ(GlobalFree(mov), nullptr);
}

// Each function has its own way to report a bad handle: GlobalFree hands the handle back (null
// means success), GlobalLock gives null, GlobalSize 0 and GlobalFlags GMEM_INVALID_HANDLE.
TEST(KernelMemory, StaleAndForeignHandlesFailCleanly) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
  // The address of a stack variable was not handed out by the allocator, so it must not pass for a
  // fixed block whose handle is its address.
  int local = 0;
  EXPECT_EQ(GlobalLock(&local), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  // With SIZE_MAX, any bookkeeping bytes added to the size would wrap round to a small number and
  // the allocation would seem to succeed.
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_MAX), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
  // A fixed block grows only when it may move.
  HGLOBAL f = GlobalAlloc(GMEM_FIXED, 8);
  // The refused call leaves f valid, so it can be passed on to the next one. Once that succeeds,
  // only moved may be used.
  EXPECT_EQ(GlobalReAlloc(f, 64, 0), nullptr);
  HGLOBAL moved = GlobalReAlloc(f, 64, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(GlobalSize(moved), 64u);
  // LocalFree accepts a block that came from GlobalReAlloc, so the two families have to share
  // their handles.
  EXPECT_EQ(LocalFree(moved), nullptr);
}

// Takes one reservation of 1 MiB through its states. Reserving only claims addresses; memory can
// be used after MEM_COMMIT, for the committed pages alone.
TEST(KernelMemory, VirtualReserveCommitDecommitRelease) {
  const SIZE_T size = 1 << 20;
  auto* base = static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  MEMORY_BASIC_INFORMATION mbi;
  // The query is made 100 bytes into the page, yet the answer is for the region from its page
  // start, so BaseAddress is base itself.
  ASSERT_EQ(VirtualQuery(base + 100, &mbi, sizeof mbi), sizeof mbi);
  EXPECT_EQ(mbi.BaseAddress, base);
  EXPECT_EQ(mbi.AllocationBase, base);
  EXPECT_EQ(mbi.State, MEM_RESERVE);

  // 65536 is a multiple of the 4096-byte page, so the commit starts exactly where asked. Writing
  // byte 4095 shows that the page is usable to its end.
  char* page = static_cast<char*>(VirtualAlloc(base + 65536, 4096, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_EQ(page, base + 65536);
  page[4095] = 7;
  ASSERT_EQ(VirtualQuery(page, &mbi, sizeof mbi), sizeof mbi);
  EXPECT_EQ(mbi.State, MEM_COMMIT);
  EXPECT_EQ(mbi.Protect, PAGE_READWRITE);
  EXPECT_EQ(mbi.AllocationBase, base) << "a committed part still belongs to the reservation";
  // Only this page has the committed state, so the region ends after 4096 bytes although the
  // reservation goes on.
  EXPECT_EQ(mbi.RegionSize, 4096u);

  EXPECT_EQ(VirtualAlloc(base + size, 4096, MEM_COMMIT, PAGE_READWRITE), nullptr) << "outside the reservation";
  EXPECT_TRUE(VirtualFree(page, 4096, MEM_DECOMMIT));
  // A refused release keeps the reservation, which is why the next call can still release it.
  // After that, base names no reservation and a repeated release fails.
  EXPECT_FALSE(VirtualFree(base, size, MEM_RELEASE)) << "release takes a size of 0";
  EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(base, 0, MEM_RELEASE));

  // Reserves and commits in one call. Fresh pages read as zero, checked here at the last byte
  // asked for.
  auto* rw = static_cast<unsigned char*>(VirtualAlloc(nullptr, 100, MEM_COMMIT | MEM_RESERVE | MEM_TOP_DOWN, PAGE_READWRITE));
  ASSERT_NE(rw, nullptr);
  EXPECT_EQ(rw[99], 0);
  EXPECT_TRUE(VirtualFree(rw, 0, MEM_RELEASE));
}

// Walks the address space the way the program finds its loaded modules.
TEST(KernelModules, AddressSpaceWalkFindsModulesAndTheCommonControls) {
  // GetModuleHandleA only looks up and loads nothing, so both modules must already be in the
  // process. The handles also serve as base addresses, which the walk compares with
  // AllocationBase.
  HMODULE self = GetModuleHandleA("pkWin32");
  HMODULE comctl = GetModuleHandleA("COMCTL32.DLL");
  ASSERT_NE(self, nullptr);
  ASSERT_NE(comctl, nullptr);
  bool foundSelf = false, foundComctl = false;
  MEMORY_BASIC_INFORMATION mbi;
  const char* a = nullptr;
  int regions = 0;
  // The walk ends when VirtualQuery no longer fills the record, beyond the last address. The cap
  // on regions stops a walk that would not end by itself.
  while (VirtualQuery(a, &mbi, sizeof mbi) == sizeof mbi && regions < 1000000) {
    ++regions;
    // Only the first region of an allocation has both addresses equal, so a module split into
    // several regions is matched once. The null test skips free space, which belongs to no
    // allocation.
    if (mbi.AllocationBase == mbi.BaseAddress && mbi.AllocationBase) {
      if (mbi.AllocationBase == static_cast<void*>(self)) foundSelf = true;
      if (mbi.AllocationBase == static_cast<void*>(comctl)) {
        foundComctl = true;
        char name[256];
        ASSERT_GT(GetModuleFileNameA(comctl, name, sizeof name), 0u);
        EXPECT_NE(std::string(name).find("/comctl32.dll"), std::string::npos) << name;
        EXPECT_EQ(mbi.Type, MEM_IMAGE);
      }
    }
    // A size of 0 would leave the address unchanged and query the same region until the cap is
    // reached.
    ASSERT_GT(mbi.RegionSize, 0u);
    // Address arithmetic, not pointer arithmetic: the walk starts at address 0.
    a = reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(mbi.BaseAddress) + mbi.RegionSize);
  }
  EXPECT_TRUE(foundSelf);
  EXPECT_TRUE(foundComctl);
  EXPECT_GT(regions, 3);
}

// Module names match without regard to case or a left-out .dll ending, so KERNEL32 and
// kernel32.dll give the same handle.
TEST(KernelModules, SystemModulesHaveTheExportsCallersLookUp) {
  HMODULE k = LoadLibraryA("KERNEL32");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k, GetModuleHandleA("kernel32.dll"));
  auto ex = reinterpret_cast<BOOL (*)(LPMEMORYSTATUSEX)>(GetProcAddress(k, "GlobalMemoryStatusEx"));
  ASSERT_NE(ex, nullptr);
  MEMORYSTATUSEX ms{};
  // The length must be set before the call, since it tells the function which record it was given;
  // VersionRecordsBySize shows a wrong one being refused.
  ms.dwLength = sizeof ms;
  ASSERT_TRUE(ex(&ms));
  EXPECT_GT(ms.ullTotalPhys, 0u);
  EXPECT_LE(ms.ullAvailPhys, ms.ullTotalPhys);
  EXPECT_LE(ms.dwMemoryLoad, 100u);
  EXPECT_EQ(GetProcAddress(k, "NoSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(k));

  // The theme library, the old shell-folder library and the scanner and tablet drivers are
  // missing on purpose.
  for (const char* missing : {"UXTHEME", "SHFOLDER", "TWAIN_32.dll", "WINTAB32"}) {
    EXPECT_EQ(LoadLibraryA(missing), nullptr) << missing;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  }
  // The run-time look-ups of the program find what the layer provides.
  const std::pair<const char*, const char*> exports[] = {
      {"msimg32", "TransparentBlt"}, {"shell32", "SHGetFolderPathA"}, {"gdi32", "EnableEUDC"},
      {"version", "GetFileVersionInfoA"}, {"version", "VerQueryValueA"}};
  for (const auto& [module, name] : exports) {
    // Each load is paired with a FreeLibrary. Without that pairing msimg32 would still be present
    // when the check after the loop expects it to be absent.
    HMODULE m = LoadLibraryA(module);
    ASSERT_NE(m, nullptr) << module;
    EXPECT_NE(GetProcAddress(m, name), nullptr) << module << " " << name;
    FreeLibrary(m);
  }
  // shell32 and msimg32 are loaded on demand and are not present before.
  EXPECT_EQ(GetModuleHandleA("msimg32"), nullptr);
  HMODULE img = LoadLibraryA("msimg32");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(GetModuleHandleA("msimg32"), img);
  EXPECT_TRUE(FreeLibrary(img));
  EXPECT_EQ(GetModuleHandleA("msimg32"), nullptr);
}

// The modules left out on purpose are not looked for on the library path:
// a library of that name there is not the system's module.
TEST(KernelModules, ModulesLeftOutAreNotSearchedFor) {
  // The threadsafe style starts the program afresh for the exit test instead of only forking. The
  // dynamic loader reads LD_LIBRARY_PATH at program start, so only a new process searches the
  // scratch folder.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  pktest::ScratchFolder folder("leftout");
  // A real library is copied under each name, so a search that did take place would load it and
  // fail the null check.
  const std::string library = PK_BINARY_DIR "/bin/libqzwUtl.so";
  for (const char* name : {"UXTHEME", "UXTHEME.so", "libUXTHEME.so", "libSHFOLDER.so", "libuxtheme.so"})
    std::filesystem::copy_file(library, folder.File(name));
  pktest::ScopedEnv path("LD_LIBRARY_PATH", folder.Path());
  EXPECT_EXIT(
      {
        for (const char* name : {"UXTHEME", "uxtheme.dll", "SHFOLDER"}) {
          // Failed expectations in this block are recorded in the child process only. The exit
          // code made from HasFailure carries them to the parent, which expects 0.
          EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
          EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND) << name;
        }
        // A name of its own on the same path is found there.
        HMODULE own = LoadLibraryA("libUXTHEME.so");
        EXPECT_NE(own, nullptr);
        if (own) FreeLibrary(own);
        exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Each library search path of the build's objects: an empty entry would make
// the loader look in the current folder for any library the folder's own path
// lacks (the system's libraries among them).
TEST(KernelModules, ProgramObjectsNeverSearchTheCurrentFolder) {
  // Filled by the callback: objects gets the loaded files under the build's bin folder, paths one
  // "file: search path" string for each entry found. The folder is made canonical so that it can
  // be compared with canonical file names even when links are involved.
  struct Seen {
    std::string folder = std::filesystem::canonical(std::filesystem::path(PK_BINARY_DIR) / "bin").string();
    std::vector<std::string> objects, paths;
  } seen;
  // dl_iterate_phdr calls the function once for each loaded object and stops at a nonzero answer,
  // so objects from elsewhere are passed over by returning 0.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* s = static_cast<Seen*>(data);
        // The main program is reported with an empty name, so its file is reached through
        // /proc/self/exe.
        std::string name = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : "/proc/self/exe";
        std::error_code ec;
        // Some objects, such as the kernel's vdso, have no file behind them. The error-code form
        // turns that into a skip instead of an exception thrown through a C callback.
        std::string file = std::filesystem::canonical(name, ec).string();
        // The added slash keeps a neighbouring folder such as bin2 from matching bin.
        if (ec || file.rfind(s->folder + "/", 0) != 0) return 0;
        s->objects.push_back(file);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          if (info->dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
          auto* dyn = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
          // Two passes are needed: a search path entry holds only an offset into the string table,
          // and it may come before the DT_STRTAB entry that gives the table's address.
          const char* strtab = nullptr;
          for (const ElfW(Dyn)* d = dyn; d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_STRTAB) strtab = reinterpret_cast<const char*>(d->d_un.d_ptr);
          for (const ElfW(Dyn)* d = dyn; d->d_tag != DT_NULL && strtab; ++d)
            if (d->d_tag == DT_RUNPATH || d->d_tag == DT_RPATH) s->paths.push_back(file + ": " + (strtab + d->d_un.d_val));
        }
        return 0;
      },
      &seen);
  ASSERT_GE(seen.objects.size(), 2u) << "the test and the platform library";
  for (const std::string& p : seen.paths) {
    // Cuts off the file name the callback put in front. An empty entry then shows as an empty
    // list, a colon at either end or two in a row: "/a:/b" passes, "/a:" and "/a::/b" fail.
    std::string list = p.substr(p.find(": ") + 2);
    EXPECT_FALSE(list.empty() || list.front() == ':' || list.back() == ':' || list.find("::") != std::string::npos)
        << p;
  }
}

TEST(KernelModules, RealModulesAreLoadedFromTheProgramFolderNotTheCurrentOne) {
  HMODULE cmn = LoadLibraryA("pkwCmn.dll");
  ASSERT_NE(cmn, nullptr) << "the program folder's libpkwCmn.so";
  FARPROC p = GetProcAddress(cmn, "pk_resources_pkwCmn");
  EXPECT_NE(p, nullptr);
  // An address inside the module must lead back to the very handle LoadLibraryA returned.
  EXPECT_EQ(pkModuleFromAddress(reinterpret_cast<const void*>(p)), cmn);
  // dlsym would find this one in a dependency; it is not the module's own export.
  EXPECT_EQ(GetProcAddress(cmn, "pkFindResource"), nullptr);
  // Asking by ordinal passes a small number in place of a name pointer, so it has to be recognised
  // before anything reads it as a string.
  EXPECT_EQ(GetProcAddress(cmn, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_TRUE(FreeLibrary(cmn));
  // The first call gave back the reference taken at the top of the test, so the handle no longer
  // names a loaded module.
  EXPECT_FALSE(FreeLibrary(cmn));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

  // A library that exists only in the current folder is not found by name.
  namespace fs = std::filesystem;
  pktest::ScratchFolder folder("kernel_test_cwd");
  const fs::path dir = folder.Path();
  fs::create_directories(dir);
  // A library that is not loaded yet: a second copy of one already in the process would
  // run its constructors and register its globals twice.
  fs::copy_file(PK_LOOSE_MODULE, dir / "libcwdonly.so", fs::copy_options::overwrite_existing);
  // The current folder belongs to the whole process and is put back at the end. The checks in
  // between are EXPECT, not ASSERT, so a failed one cannot return early and skip that.
  fs::path old = fs::current_path();
  fs::current_path(dir);
  // The name cwdonly.dll corresponds to libcwdonly.so, which lies in the current folder at this
  // moment; null shows that the folder is not searched.
  EXPECT_EQ(LoadLibraryA("cwdonly.dll"), nullptr);
  HMODULE explicitPath = LoadLibraryA((dir / "libcwdonly.so").c_str());
  EXPECT_NE(explicitPath, nullptr) << "a full path is loaded as given";
  if (explicitPath) {
    EXPECT_NE(GetProcAddress(explicitPath, "pk_loose_module_answer"), nullptr);
    FreeLibrary(explicitPath);
  }
  fs::current_path(old);
}

// A module file may be loaded only when none but its owner (root or the
// program's user) can change it or a folder between it and the top folder,
// nor a folder above that (the installation's own above its PlugIn folder),
// where only a sticky folder of root's may be open to all; a link leading
// elsewhere has the folders there judged too. The loader, which names no top
// folder, judges the folders above the file's own the same way.
TEST(KernelModules, ModuleFilesOthersCanChangeAreNotTrusted) {
  namespace fs = std::filesystem;
  // With /tmp as the parent, the folder above the scratch folder is root's sticky one, the kind
  // that is allowed above the top.
  pktest::ScratchFolder scratch{"trusted-modules", "/tmp"};
  ASSERT_FALSE(scratch.Path().empty());
  const fs::path top = fs::path(scratch.Path()) / "PlugIn", sub = top / "File", file = sub / "x.qsl";
  // Each case applies change to a freshly built tree. The offending path is both the path to be
  // reported and, by being empty or not, the expected answer.
  struct Case {
    const char* what;
    std::function<void()> change;
    fs::path offending;  // empty: trusted
  };
  const fs::path elsewhere = fs::path(scratch.Path()) / "elsewhere";
  // Mode 0775 adds group write, 0757 write for others, 0777 both, and 01777 the sticky bit as
  // well. Below the top folder the sticky bit does not help, unlike above it.
  const Case cases[] = {
      {"owner-only", [] {}, {}},
      {"group-writable file", [&] { chmod(file.c_str(), 0775); }, file},
      {"world-writable file", [&] { chmod(file.c_str(), 0757); }, file},
      {"world-writable sub-folder", [&] { chmod(sub.c_str(), 0777); }, sub},
      {"group-writable top folder", [&] { chmod(top.c_str(), 0775); }, top},
      {"sticky world-writable folder", [&] { chmod(sub.c_str(), 01777); }, sub},
      {"world-writable installation folder above the top", [&] { chmod(scratch.Path().c_str(), 0777); },
       scratch.Path()},
      {"group-writable installation folder above the top", [&] { chmod(scratch.Path().c_str(), 0770); },
       scratch.Path()},
      {"link to a file in a world-writable folder",
       [&] {
         // The link's own folders keep their strict modes. What fails is the folder its target
         // lies in, and that is the path to be reported.
         fs::create_directories(elsewhere);
         fs::copy_file(file, elsewhere / "y.qsl");
         chmod(elsewhere.c_str(), 0777);
         fs::remove(file);
         fs::create_symlink(elsewhere / "y.qsl", file);
       },
       elsewhere},
      {"link to a file in a safe folder",
       [&] {
         fs::create_directories(elsewhere);
         fs::copy_file(file, elsewhere / "y.qsl");
         fs::remove(file);
         fs::create_symlink(elsewhere / "y.qsl", file);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The tree is rebuilt for each case, since the one before may have left open modes or a link
    // behind. The modes are set with chmod because those of newly created files and folders depend
    // on the umask.
    fs::remove_all(top);
    fs::remove_all(elsewhere);
    fs::create_directories(sub);
    chmod(scratch.Path().c_str(), 0700);
    chmod(top.c_str(), 0755);
    chmod(sub.c_str(), 0755);
    // The temporary stream is closed at the end of the statement, so the content is on file before
    // the mode changes.
    std::ofstream(file) << "module";
    chmod(file.c_str(), 0755);
    c.change();
    char offending[4096] = "";
    const BOOL trusted = pkIsModuleFileTrusted(file.c_str(), top.c_str(), offending, sizeof offending);
    EXPECT_EQ(trusted != FALSE, c.offending.empty()) << offending;
    if (!c.offending.empty()) { EXPECT_EQ(fs::path(offending), c.offending); }
  }
  // The loader's own check: the folders above the file's are judged too.
  chmod(scratch.Path().c_str(), 0777);
  // The last case left file as a link into elsewhere. Both the link and its target lie below the
  // scratch folder, so the folder just opened is the one to be reported.
  char offending[4096] = "";
  EXPECT_FALSE(pkIsModuleFileTrusted(file.c_str(), nullptr, offending, sizeof offending));
  EXPECT_EQ(fs::path(offending), fs::path(scratch.Path()));
  // Above the top a sticky folder passes when it is root's (as /tmp is).
  if (geteuid() == 0) {
    // The scratch folder is root's only when the test runs as root, which is why this sticky case
    // depends on the user.
    chmod(scratch.Path().c_str(), 01777);
    EXPECT_TRUE(pkIsModuleFileTrusted(file.c_str(), top.c_str(), offending, sizeof offending)) << offending;
    EXPECT_TRUE(pkIsModuleFileTrusted(file.c_str(), nullptr, offending, sizeof offending)) << offending;
  }
  chmod(scratch.Path().c_str(), 0700);
  // Owned by another user than root or the program's: only root can make one.
  if (geteuid() == 0) {
    // Rebuilding the tree also removes the link left by the last case; chown would follow it and
    // change the target instead.
    fs::remove_all(top);
    fs::create_directories(sub);
    std::ofstream(file) << "module";
    chmod(file.c_str(), 0755);
    // With the modes as strict as in the trusted case, the foreign owner is the one reason left
    // for a refusal.
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    char offending[4096] = "";
    EXPECT_FALSE(pkIsModuleFileTrusted(file.c_str(), top.c_str(), offending, sizeof offending));
    EXPECT_EQ(fs::path(offending), file);
  }
  // A top folder that does not hold the file, and a relative name, are refused.
  EXPECT_FALSE(pkIsModuleFileTrusted(file.c_str(), "/usr", nullptr, 0));
  EXPECT_FALSE(pkIsModuleFileTrusted("PlugIn/File/x.qsl", nullptr, nullptr, 0));
}

TEST(KernelSystem, VersionRecordsBySize) {
  OSVERSIONINFOEXA ex{};
  // The size field selects the record: 156 asks for the extended one, 148 for the plain one, and
  // 100 matches neither and is refused.
  ex.dwOSVersionInfoSize = 156;
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
  EXPECT_EQ(ex.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(ex.dwMajorVersion, 5u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  EXPECT_STREQ(ex.szCSDVersion, "Service Pack 2");

  OSVERSIONINFOA plain{};
  plain.dwOSVersionInfoSize = 148;
  EXPECT_TRUE(GetVersionExA(&plain));
  // The plain record must not be written past its 148 bytes.
  struct {
    OSVERSIONINFOA v;
    unsigned char guard[8];
  } guarded;
  // The guard fills bytes 148 to 155, exactly where the extended record goes on, so filling in the
  // larger form by mistake would change the 0xAB pattern.
  memset(&guarded, 0xAB, sizeof guarded);
  guarded.v.dwOSVersionInfoSize = 148;
  EXPECT_TRUE(GetVersionExA(&guarded.v));
  for (unsigned char g : guarded.guard) EXPECT_EQ(g, 0xAB);
  plain.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExA(&plain));
  // Callers pass these sizes as plain numbers, so added padding or a widened field would break
  // them.
  EXPECT_EQ(sizeof(OSVERSIONINFOA), 148u);
  EXPECT_EQ(sizeof(OSVERSIONINFOEXA), 156u);
  EXPECT_EQ(sizeof(MEMORYSTATUSEX), 64u);

  MEMORYSTATUSEX ms{};
  // Four less than the 64 bytes of the record, so the call must fail.
  ms.dwLength = 60;
  EXPECT_FALSE(GlobalMemoryStatusEx(&ms));
  MEMORYSTATUS old{};
  GlobalMemoryStatus(&old);
  EXPECT_GT(old.dwTotalPhys, 0u);
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  EXPECT_EQ(si.dwPageSize, static_cast<DWORD>(sysconf(_SC_PAGESIZE)));
  EXPECT_GE(si.dwNumberOfProcessors, 1u);
}

// The product is taken in more than 32 bits and only the result has to fit: 2000000000 * 2 / 2 is
// fine, while 2000000000 * 2 / 1 = 4000000000 exceeds INT_MAX and gives -1. A zero divisor gives
// -1 too, so callers cannot tell either from a true result of -1.
TEST(KernelSystem, MulDivRoundsHalvesAwayFromZero) {
  struct Case { int a, b, c, want; };
  const Case cases[] = {
      {10, 1, 4, 3},    // 2.5 -> 3
      {-10, 1, 4, -3},  // -2.5 -> -3
      {10, -1, 4, -3},
      {10, 1, -4, -3},
      {-10, -1, -4, -3},
      {7, 1, 4, 2},     // 1.75 -> 2
      {5, 1, 4, 1},     // 1.25 -> 1
      {96, 72, 96, 72},
      {2000000000, 2, 2, 2000000000},  // the product overflows 32 bits, the result does not
      {2000000000, 2, 1, -1},          // the result does not fit
      {1, 1, 0, -1},
      {INT_MIN, 1, 1, INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

// Only lower bounds are checked, as a sleep may overrun by any amount. Asking for 29 after a sleep
// of 30 leaves room for readings cut to whole milliseconds.
TEST(KernelSystem, TickCountAdvancesAcrossSleep) {
  DWORD t0 = GetTickCount();
  LARGE_INTEGER c0, c1, f;
  QueryPerformanceCounter(&c0);
  Sleep(30);
  QueryPerformanceCounter(&c1);
  QueryPerformanceFrequency(&f);
  // The unsigned difference stays right even if the counter wraps round to 0 between the two
  // readings.
  EXPECT_GE(GetTickCount() - t0, 29u);
  // Multiplying before dividing keeps the milliseconds: at 1000000 counts a second, 30000 counts
  // give 30, while dividing first would give 0.
  EXPECT_GE((c1.QuadPart - c0.QuadPart) * 1000 / f.QuadPart, 29);
  // Here t0 comes from GetTickCount, so the two clocks must count from the same starting point.
  EXPECT_GE(timeGetTime() - t0, 29u);
}

// Reads the test program's own version resource in the order callers have to follow: the size
// first, then the block, then queries into the block.
TEST(KernelVersionInfo, ReadsTheModuleFilesVersionBlock) {
  char exe[4096];
  ASSERT_GT(GetModuleFileNameA(nullptr, exe, sizeof exe), 0u);
  // Starts at a value other than 0, so the 0 found afterwards must have been written by the call.
  DWORD handle = 99;
  DWORD size = GetFileVersionInfoSizeA(exe, &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<unsigned char> block(size);
  EXPECT_FALSE(GetFileVersionInfoA(exe, 0, size - 1, block.data()));
  ASSERT_TRUE(GetFileVersionInfoA(exe, 0, size, block.data()));

  // The queries answer with pointers into block, so v is valid only while the vector lives and is
  // not resized.
  void* v;
  UINT len;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &v, &len));
  ASSERT_EQ(len, sizeof(VS_FIXEDFILEINFO));
  auto* fixed = static_cast<VS_FIXEDFILEINFO*>(v);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, (3u << 16) | 1u);
  EXPECT_EQ(fixed->dwFileVersionLS, (4u << 16) | 15u);

  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &v, &len));
  ASSERT_EQ(len, 4u);
  auto* words = static_cast<WORD*>(v);
  // Language comes first, code page second. Written as hex digits they form 080404b0, the name of
  // the string block queried next.
  EXPECT_EQ(words[0], 0x0804);
  EXPECT_EQ(words[1], 0x04b0);

  // The block name has an upper-case B here and a lower-case b in the next query; both must find
  // the same block.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\080404B0\\FileVersion", &v, &len));
  EXPECT_STREQ(static_cast<char*>(v), "3.1.4.15");
  // The length counts the ending null: 8 characters and 1.
  EXPECT_EQ(len, 9u);
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\080404b0\\ProductVersion", &v, &len));
  // The stored text comes back in the ANSI code page and is converted before it is compared with a
  // UTF-8 literal.
  EXPECT_EQ(pkAnsiToUtf8(static_cast<char*>(v)), "3.1 测试版");
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\FileVersion", &v, &len));
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\080404b0\\Comments", &v, &len));
}

TEST(KernelVersionInfo, SystemModulesHaveVersionsAndOtherFilesFailCleanly) {
  char path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(GetModuleHandleA("comctl32"), path, sizeof path), 0u);
  // A failed size query gives 0 and so an empty vector, which stops the test before anything reads
  // the block.
  std::vector<unsigned char> block(GetFileVersionInfoSizeA(path, nullptr));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, block.size(), block.data()));
  void* v;
  UINT len;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &v, &len));
  char key[64];
  // Builds the block name from the module's own translation pair, four hex digits for each word,
  // so its language need not be known. Both words are read before the next query replaces v.
  snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\FileVersion", static_cast<WORD*>(v)[0],
           static_cast<WORD*>(v)[1]);
  ASSERT_TRUE(VerQueryValueA(block.data(), key, &v, &len));
  EXPECT_EQ(atoi(static_cast<char*>(v)), 6);

  // Files that are no module, a truncated module and a module without a version.
  namespace fs = std::filesystem;
  pktest::ScratchFolder folder("kernel_test_version");
  const fs::path dir = folder.Path();
  char exe[4096];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::ifstream in(exe, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last two files are cut from the running program: they begin like a module but end early,
  // so offsets in the headers point past the end of the file.
  const std::pair<const char*, std::string> files[] = {
      {"text.txt", "not a module"},
      {"empty.so", ""},
      {"head.so", bytes.substr(0, 64)},
      {"half.so", bytes.substr(0, bytes.size() / 2)},
  };
  for (const auto& [name, content] : files) {
    std::ofstream((dir / name).string(), std::ios::binary) << content;
    EXPECT_EQ(GetFileVersionInfoSizeA((dir / name).c_str(), nullptr), 0u) << name;
  }
  EXPECT_EQ(GetFileVersionInfoSizeA((dir / "missing.so").c_str(), nullptr), 0u);
  // The size is 0 for a missing file and for a module without a version alike; only the last error
  // tells them apart.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  GetModuleFileNameA(GetModuleHandleA("pkWin32"), path, sizeof path);
  EXPECT_EQ(GetFileVersionInfoSizeA(path, nullptr), 0u) << "a module without a version resource";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND);
}

}  // namespace

namespace {

// Points the atom store at a fresh folder of the build for the scope.
struct AtomFolder {
  // Declared first, so it exists before dir reads its path, and is destroyed only after the
  // destructor body has restored the variable.
  pktest::ScratchFolder folder{"kernel_test_atoms"};
  const std::string dir = folder.Path();
  std::string old;
  // Keeps an unset variable apart from one set to an empty string, so that either can be restored.
  bool had;
  AtomFolder() {
    const char* o = getenv("XDG_RUNTIME_DIR");
    had = o != nullptr;
    // Copied at once, because the setenv call below may invalidate the pointer getenv returned.
    if (o) old = o;
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
  ~AtomFolder() {
    if (had) setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }
};

TEST(KernelAtoms, StringAtomsAreCountedSharedAndCaseBlind) {
  AtomFolder scope;
  const std::string& dir = scope.dir;
  std::string path = pkUtf8ToAnsi("/home/user/漫画/page01");
  ATOM a = GlobalAddAtomA(path.c_str());
  ASSERT_GE(a, MAXINTATOM);
  char buf[260];
  // Lengths are bytes of the ANSI text, not characters, hence path.size() for a name with
  // double-byte characters.
  EXPECT_EQ(GlobalGetAtomNameA(a, buf, sizeof buf), path.size());
  EXPECT_EQ(std::string(buf), path);
  // A buffer of 5 holds 4 bytes and the ending null, and the answer counts only the 4.
  EXPECT_EQ(GlobalGetAtomNameA(a, buf, 5), 4u) << "truncated to the buffer";
  // The two additions may run in either order; whichever comes second must find the atom of the
  // first.
  EXPECT_EQ(GlobalAddAtomA("/HOME/USER/x"), GlobalAddAtomA("/home/user/X"));
  EXPECT_EQ(GlobalAddAtomA(path.c_str()), a) << "a second addition counts the same atom";
  EXPECT_EQ(GlobalFindAtomA(path.c_str()), a);
  // 0 means success, and a failed delete answers the atom itself, as the last one here does. The
  // count stands at 2, so the name is gone only after the second delete.
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomA(path.c_str()), a) << "still counted once";
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomA(path.c_str()), 0);
  EXPECT_EQ(GlobalGetAtomNameA(a, buf, sizeof buf), 0u);
  EXPECT_EQ(GlobalDeleteAtom(a), a);

  // Integer atoms, given as "#123" or as a number in place of a pointer, are their own value, and
  // 77 reads back as "#77".
  EXPECT_EQ(GlobalAddAtomA("#123"), 123);
  EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(77)), 77);
  EXPECT_EQ(GlobalGetAtomNameA(77, buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "#77");
  EXPECT_EQ(GlobalAddAtomA(std::string(256, 'a').c_str()), 0) << "names are at most 255 bytes";
  EXPECT_EQ(GlobalAddAtomA(""), 0);
  struct stat st {};
  ASSERT_EQ(stat((dir + "/pkwin32-atoms").c_str(), &st), 0);
  // The mask leaves only the permission bits; the store's folder must be closed to group and
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(KernelAtoms, AFolderOpenToOthersIsNotUsed) {
  AtomFolder scope;
  const std::string& dir = scope.dir;
  std::filesystem::create_directories(dir + "/pkwin32-atoms");
  // An explicit chmod, since the umask would take write bits away at creation. The store must
  // refuse the existing folder rather than use it.
  chmod((dir + "/pkwin32-atoms").c_str(), 0777);
  EXPECT_EQ(GlobalAddAtomA("/some/path"), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

}  // namespace
