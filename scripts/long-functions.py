#!/usr/bin/env python3
"""Lists the function bodies longer than a number of lines (150 unless told).

A brace-counting pass over the program's C and C++ sources (git ls-files, so
the build folders never count; tests/, bench/ and fuzz/ are left out unless
--all): comments, strings and character literals are blanked, then each brace
that opens a function body outside another function is found by what stands
before it (a closing parenthesis with qualifiers, or a constructor's
initialiser list). Lambdas and local classes count into the function they are
in. A line is counted from the one naming the function to its closing brace.

  scripts/long-functions.py              # the list, longest first
  scripts/long-functions.py --over 100   # another limit
  scripts/long-functions.py --count      # only the number of functions
"""
import argparse
import os
import re
import subprocess
import sys

SOURCE_ENDINGS = (".cpp", ".cc", ".cxx", ".c", ".h", ".hpp", ".inl")
LEFT_OUT = ("tests/", "bench/", "fuzz/")
NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "alignof", "decltype",
                 "static_assert", "noexcept", "requires", "throw", "new", "delete"}
QUALIFIERS = re.compile(r"^(\s*(const|volatile|override|final|noexcept(\s*\([^()]*\))?|mutable|try|&&?|"
                        r"throw\s*\([^()]*\)|->\s*[\w:<>,\s\*&]+?))*\s*$")


def blank(text):
    """Comments, strings and character literals as spaces, newlines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator 1'000
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "#" and (i == 0 or text[i - 1] == "\n" or text[:i].rsplit("\n", 1)[-1].strip() == ""):
            # A preprocessor line (with its continuations) is no code here.
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                    break
                if text[k - 1] != "\\":
                    break
                j = k + 1
            out.append(re.sub(r"[^\n]", " ", text[i:k]))
            i = k
        else:
            out.append(c)
            i += 1
    return "".join(out)


def function_name(header):
    """The name of the function a header declares, or None."""
    h = header.strip()
    close = h.rfind(")")
    if close < 0 or not QUALIFIERS.match(h[close + 1:]):
        return None
    depth = 0
    for k in range(close, -1, -1):  # the parenthesis that opens the parameters
        if h[k] == ")":
            depth += 1
        elif h[k] == "(":
            depth -= 1
            if depth == 0:
                break
    else:
        return None
    m = re.search(r"(~?[A-Za-z_][\w]*(::~?[A-Za-z_]\w*)*|operator\s*[^\s(]+(\(\))?)\s*(<[^()]*>)?\s*$", h[:k])
    if not m:
        return None
    name = m.group(1)
    last = name.split("::")[-1]
    if last in NOT_FUNCTIONS or "=" in h[:m.start()].replace("==", "").replace("operator=", ""):
        return None
    if re.match(r"^(namespace|class|struct|union|enum)\b", h):
        return None
    return name


def functions(path, text):
    code = blank(text)
    line_of = [0] * (len(code) + 1)
    line = 1
    for i, c in enumerate(code):
        line_of[i] = line
        if c == "\n":
            line += 1
    found = []
    stack = []  # "scope", "func" or "block" per open brace
    start = 0  # where the text before the next brace begins
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if c in ";":
            if "func" not in stack:
                start = i + 1
        elif c == "}":
            kind = stack.pop() if stack else "scope"
            if kind == "func":
                name, first = found[-1][0], found[-1][1]
                found[-1] = (name, first, line_of[i])
            if "func" not in stack:
                start = i + 1
        elif c == "{":
            if "func" in stack:
                stack.append("block")
            else:
                header = code[start:i]
                init = re.search(r"\)\s*(const\s*)?(noexcept\s*)?:(?!:)", header)
                name = None
                if init:  # a constructor: skip the braces of its initialisers
                    name = function_name(header[:init.start() + 1])
                    if name and re.search(r"[\w>]\s*$", header):
                        j, depth = i, 0
                        while j < n:
                            if code[j] == "{":
                                depth += 1
                            elif code[j] == "}":
                                depth -= 1
                                if depth == 0:
                                    break
                            j += 1
                        i = j + 1
                        continue
                else:
                    name = function_name(header)
                if name:
                    first = line_of[start + len(header) - len(header.lstrip())]
                    found.append((name, first, first))
                    stack.append("func")
                else:
                    stack.append("scope")
                    start = i + 1
        i += 1
    return [(path, name, first, last - first + 1) for name, first, last in found]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--over", type=int, default=150, help="list the functions longer than this (150)")
    parser.add_argument("--count", action="store_true", help="print only how many there are")
    parser.add_argument("--all", action="store_true", help="count tests/, bench/ and fuzz/ too")
    args = parser.parse_args()
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                          check=True).stdout.strip()
    files = subprocess.run(["git", "ls-files"], cwd=root, capture_output=True, text=True, check=True).stdout.split()
    long_ones = []
    for path in files:
        if not path.endswith(SOURCE_ENDINGS) or (not args.all and path.startswith(LEFT_OUT)):
            continue
        full = os.path.join(root, path)
        if not os.path.isfile(full):
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        long_ones += [entry for entry in functions(path, text) if entry[3] > args.over]
    long_ones.sort(key=lambda e: (-e[3], e[0], e[2]))
    if args.count:
        print(len(long_ones))
        return 0
    for path, name, first, lines in long_ones:
        print(f"{lines:5d}  {name}  {path}:{first}")
    print(f"{len(long_ones)} functions over {args.over} lines", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
