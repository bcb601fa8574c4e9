"""The syntax-only GCC pass of scripts/gcc-check.sh over a configured build folder.

Usage: gcc_check.py BUILD_DIR JOBS. Every source of compile_commands.json is compiled with
-fsyntax-only -Werror; exits 1 when any fails, printing the compiler's messages."""
import collections
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

# The standard and GoogleTest headers most sources include, precompiled once for every set of
# options that can share them (defines and code options; include folders do not change them):
# a test source then costs about half of what it costs without.
SHARED = {
    "test": "gtest/gtest.h gmock/gmock.h algorithm cmath cstdio cstdlib cstring filesystem fstream "
            "functional map memory string vector",
    "lib": "algorithm cmath cstdio cstdlib cstring functional map memory string vector",
}


def commands_of(build):
    seen, commands = set(), []
    for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
        source = entry["file"]
        # Sources the build writes (compiled resources) are data, not code of ours.
        if os.path.realpath(source).startswith(os.path.realpath(build) + os.sep):
            continue
        args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        if os.path.basename(args[0]) == "ccache":
            args = args[1:]
        # The compile command without its output and dependency files.
        kept, skip = [], False
        for a in args[1:]:
            if skip:
                skip = False
                continue
            if a in ("-o", "-MF", "-MT", "-MQ"):
                skip = True
                continue
            if a in ("-c", "-MD", "-MMD") or a == source:
                continue
            kept.append(a)
        # A source built twice with the same defines (a common class compiled into several
        # plug-ins) is checked once.
        key = (source, tuple(a for a in kept if a.startswith("-D")))
        if key in seen:
            continue
        seen.add(key)
        options = tuple(a for a in kept if not a.startswith(("-I", "-isystem")))
        if source.endswith(".c"):
            kind = None
        else:
            kind = "test" if "-DGTEST_HAS_PTHREAD=1" in kept else "lib"
        commands.append((source, entry["directory"], args[0], kept, options, kind))
    return commands


def main():
    build, jobs = sys.argv[1], int(sys.argv[2])
    commands = commands_of(build)
    pch_dir = os.path.join(build, "gcc-check-pch")
    os.makedirs(pch_dir, exist_ok=True)
    groups = collections.Counter((c[2], c[4], c[5]) for c in commands if c[5])

    def make_pch(group, index):
        compiler, options, kind = group
        header = os.path.join(pch_dir, f"{kind}{index}.hxx")
        with open(header, "w") as out:
            out.write("".join(f"#include <{h}>\n" for h in SHARED[kind].split()))
        run = subprocess.run([compiler, "-x", "c++-header", *options, header, "-o", header + ".gch"],
                             capture_output=True, text=True)
        return group, header if run.returncode == 0 else None

    headers = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        # Options only a few sources use do not pay for their own header.
        wanted = [(g, i) for i, (g, n) in enumerate(groups.items()) if n > 4]
        for group, header in pool.map(lambda gi: make_pch(*gi), wanted):
            headers[group] = header

    def check(job):
        source, cwd, compiler, kept, options, kind = job
        header = headers.get((compiler, options, kind))
        pre = ["-include", header] if header else []
        run = subprocess.run([compiler, "-fsyntax-only", "-Werror", *pre, *kept, source],
                             cwd=cwd, capture_output=True, text=True)
        return run.returncode, run.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for code, err in pool.map(check, commands):
            if code:
                failed += 1
                sys.stdout.write(err)
    print(f"gcc-check: {len(commands)} sources, {failed} failed "
          f"({sum(1 for h in headers.values() if h)} precompiled headers)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
