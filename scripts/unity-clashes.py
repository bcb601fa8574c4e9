#!/usr/bin/env python3
"""unity-clashes.py BUILD_DIR: the functions and classes that two sources of one unity batch
(cmake/PkUnity.cmake) both define at namespace scope where one of them is file-local (an
anonymous namespace or static). Same signatures fail to compile; other parameters compile
and may let a call reach the other file's function, which nothing reports: a source named
here goes on the list of cmake/unity-alone.txt, or one of the names is renamed. Run it on a
folder configured with -DPK_UNITY=ON (configuring writes the batches); a rough reading of the
sources (no preprocessor), so it errs towards naming too many. Exits 1 when it names any."""
import collections
import glob
import os
import re
import sys
KEYWORDS = set("if for while switch return sizeof alignof decltype static_assert catch operator defined TEST TEST_F TEST_P INSTANTIATE_TEST_SUITE_P TYPED_TEST".split())
def strip(text):
    # comments, strings, chars, preprocessor lines
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    text = re.sub(r'R"(\w*)\(.*?\)\1"', '""', text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(?:\\.|[^'\\\n])*'", "''", text)
    text = re.sub(r'^\s*#[^\n]*(?:\\\n[^\n]*)*', '', text, flags=re.M)
    return text
def names(path):
    t = strip(open(path, errors='replace').read())
    out = {}  # name -> internal?
    # scope stack: kinds 'ns', 'anon', 'other'
    stack = []
    i = 0; n = len(t)
    tok = re.compile(r'namespace\s+[\w:]+\s*\{|namespace\s*\{|extern\s*"[^"]*"\s*\{|[{}]|\b(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)[^;{()]*\{|\b(\w+)\s*\(|;')
    last_stmt_start = 0
    for m in tok.finditer(t):
        s = m.group(0)
        at_ns = all(k in ('ns', 'anon') for k in stack)
        anon = 'anon' in stack
        if s.startswith('namespace') and s.endswith('{'):
            stack.append('anon' if re.match(r'namespace\s*\{', s) else 'ns'); last_stmt_start = m.end(); continue
        if s.startswith('extern'):
            stack.append('ns'); last_stmt_start = m.end(); continue
        if m.group(1):
            if at_ns:
                out.setdefault(m.group(1), anon)
            stack.append('other'); last_stmt_start = m.end(); continue
        if s == '{':
            stack.append('other'); last_stmt_start = m.end(); continue
        if s == '}':
            if stack: stack.pop()
            last_stmt_start = m.end(); continue
        if s == ';':
            last_stmt_start = m.end(); continue
        name = m.group(2)
        if name and at_ns and name not in KEYWORDS:
            # only the first identifier-call of a statement at namespace scope: a declarator
            head = t[last_stmt_start:m.start()]
            if '=' in head or '(' in head: continue
            if re.search(r'\boperator\s*$', head): continue
            if re.search(r'::\s*~?$', head): continue  # a member defined outside its class
            static = bool(re.search(r'\bstatic\b', head))
            prev = out.get(name)
            out[name] = (anon or static) if prev is None else (prev or anon or static)
    return out
flagged = 0
build = os.path.realpath(sys.argv[1])
for u in sorted(glob.glob(build + '/**/Unity/unity_*_cxx.cxx', recursive=True)):
    # Sources the build writes (compiled resources) are data.
    srcs = [s for s in re.findall(r'#include "([^"]+)"', open(u).read()) if not s.startswith(build + '/')]
    per = {s: names(s) for s in srcs}
    seen = collections.defaultdict(list)
    for s, d in per.items():
        for nm, internal in d.items():
            seen[nm].append((s, internal))
    for nm, where in seen.items():
        if len(where) > 1 and any(i for _, i in where):
            flagged += 1
            root = os.path.dirname(os.path.dirname(os.path.realpath(__file__))) + '/'
            print(os.path.relpath(u, build), nm, ' '.join(w.replace(root, '') + ('*' if i else '') for w, i in where))
print(f'unity-clashes: {flagged} names met in a batch', file=sys.stderr)
sys.exit(1 if flagged else 0)
