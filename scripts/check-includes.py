#!/usr/bin/env python3
"""Checks that every quoted include of the project resolves inside the including target's
link closure: the target itself and the libraries it links, directly or through others.

usage: check-includes.py [BUILD_DIR]   (default: build-includes beside the sources)

It configures BUILD_DIR with CMake (a few seconds; nothing is built) and reads the targets,
their sources, include paths and dependencies from CMake's file API, then resolves each
quoted include of a target's sources and of its own headers as the compiler does (the
including file's folder, then the include path). A folder CMake hands the target for a
library it links is inside the closure by construction. A header found beside the
including file is too (a library's file compiled elsewhere brings its neighbours). Any
other header, found through a folder the target names itself or by a relative path,
belongs to the targets of the nearest folder with a CMakeLists.txt above it (none: a
header-only folder, or the top folder of the build's own tools; a folder below none
belongs to the targets that compile its sources) and must belong to the
target or to one it depends on, unless the target or one it depends on compiles the
header's own source (the plug-ins' copies of common classes). Tests and benchmarks may
include any header of the tests. Each include outside is reported as "file:line: ..."
with the target whose header it reaches, and the exit status is 1.
"""
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def configure(build):
    query = os.path.join(build, ".cmake", "api", "v1", "query")
    os.makedirs(query, exist_ok=True)
    open(os.path.join(query, "codemodel-v2"), "a").close()
    args = ["cmake", "-S", ROOT, "-B", build]
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        args += ["-G", "Ninja"]
    done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit("check-includes: CMake could not configure %s:\n%s" % (build, done.stderr))


def load(build):
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = max((f for f in os.listdir(reply) if f.startswith("index-")), key=lambda f: f)
    index = json.load(open(os.path.join(reply, index)))
    codemodel = index["reply"]["codemodel-v2"]["jsonFile"]
    model = json.load(open(os.path.join(reply, codemodel)))["configurations"][0]
    directories = [os.path.normpath(os.path.join(ROOT, d["source"])) for d in model["directories"]]
    targets = {}
    for entry in model["targets"]:
        t = json.load(open(os.path.join(reply, entry["jsonFile"])))
        targets[t["id"]] = t
    return directories, targets


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-includes"))
    configure(build)
    directories, targets = load(build)
    name = {tid: t["name"] for tid, t in targets.items()}

    # The targets of each folder with a CMakeLists.txt.
    folder_targets = {d: [] for d in directories}
    for tid, t in targets.items():
        folder_targets.setdefault(os.path.normpath(os.path.join(ROOT, t["paths"]["source"])), []).append(tid)

    def owners(path):
        # The targets of the nearest folder with a CMakeLists.txt; none for the top
        # folder (the build's own tools) and for folders of header-only libraries.
        # A folder that no such folder owns belongs to the targets that compile its
        # sources (ui/tooloptions/, which pkPalettes compiles).
        folder = os.path.dirname(path)
        while folder.startswith(ROOT + os.sep):
            if folder in folder_targets:
                return folder_targets[folder]
            folder = os.path.dirname(folder)
        return compiling.get(os.path.dirname(path), [])

    closure = {tid: {d["id"] for d in t.get("dependencies", [])} | {tid} for tid, t in targets.items()}
    compiled = {}  # target -> the paths of the sources it compiles
    for tid, t in targets.items():
        compiled[tid] = {os.path.normpath(os.path.join(ROOT, s["path"])) for s in t.get("sources", [])
                         if "compileGroupIndex" in s}

    def companion_compiled(tid, header):
        stem = os.path.splitext(header)[0]
        for other in closure[tid]:
            for ext in (".cpp", ".c"):
                if stem + ext in compiled[other]:
                    return True
        return False

    compiling = {}  # folder -> the targets that compile a source in it
    for tid, paths in compiled.items():
        for source in paths:
            folder = os.path.dirname(source)
            if tid not in compiling.setdefault(folder, []):
                compiling[folder].append(tid)

    lines_of = {}

    def includes(path):
        if path not in lines_of:
            found = []
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m:
                            found.append((number, m.group(1)))
            except OSError:
                pass
            lines_of[path] = found
        return lines_of[path]

    build_prefix = build + os.sep
    tests = os.path.join(ROOT, "tests") + os.sep
    test_code = (tests, os.path.join(ROOT, "bench") + os.sep)
    reported = set()
    problems = []
    checked = 0
    for tid, t in sorted(targets.items(), key=lambda item: item[1]["name"]):
        groups = t.get("compileGroups", [])
        if not groups:
            continue
        graph = t["backtraceGraph"]

        def declared_by_target(include):
            # Whether the target names the folder itself; otherwise CMake handed it the
            # folder of a library it links.
            node = include.get("backtrace")
            if node is None:
                return True
            command = graph["nodes"][node].get("command")
            return command is None or graph["commands"][command] in ("target_include_directories",
                                                                     "include_directories")

        search = [[(i["path"], declared_by_target(i)) for i in g.get("includes", [])] for g in groups]
        source_folder = os.path.normpath(os.path.join(ROOT, t["paths"]["source"])) + os.sep
        todo = []
        for s in t.get("sources", []):
            if "compileGroupIndex" in s and not s.get("isGenerated"):
                todo.append((os.path.normpath(os.path.join(ROOT, s["path"])), s["compileGroupIndex"]))
        seen = set(p for p, _ in todo)
        while todo:
            path, group = todo.pop()
            for number, included in includes(path):
                header = None
                own = True
                for folder, declared in [(os.path.dirname(path), True)] + search[group]:
                    candidate = os.path.normpath(os.path.join(folder, included))
                    if os.path.isfile(candidate):
                        header, own = candidate, declared
                        break
                if not header or not header.startswith(ROOT + os.sep) or header.startswith(build_prefix):
                    continue  # a system header, or one the build generates
                checked += 1
                belongs = owners(header)
                beside = os.path.dirname(header) == os.path.dirname(path)
                ok = (not own or beside or not belongs or tid in belongs or any(o in closure[tid] for o in belongs) or
                      companion_compiled(tid, header) or
                      (source_folder.startswith(test_code) and header.startswith(tests)))
                if not ok:
                    key = (path, number)
                    if key not in reported:
                        reported.add(key)
                        problems.append("%s:%d: \"%s\" is a header of %s, outside the link closure of %s" % (
                            os.path.relpath(path, ROOT), number, included,
                            " and ".join(sorted(name[o] for o in belongs)), t["name"]))
                    continue
                # The target's own headers are checked as part of it; another
                # library's headers are checked with that library.
                if tid in belongs and header not in seen:
                    seen.add(header)
                    todo.append((header, group))
    for p in problems:
        print(p)
    if problems:
        print("check-includes: %d quoted include(s) outside the including target's link closure" % len(problems))
        return 1
    print("check-includes: %d quoted includes of %d targets resolve inside their link closures" % (
        checked, len([t for t in targets.values() if t.get("compileGroups")])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
