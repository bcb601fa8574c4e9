#!/usr/bin/env python3
"""Lists the page operations: the free functions whose first parameter is a page or a
story document (PKPageDocument or PKStoryDocument, by pointer or reference), with the
header that declares them and the library that holds them.

usage: page-operations.py [--check] [--local]

  (no option)  one line per declared operation: library, header, name
  --local      also the file-local ones (static or in an unnamed namespace of a source)
  --check      exit 1 when a name is defined in more than one source file outside the
               tests (file-local copies included), printing each such name and its places

The scan reads the sources as text (comments and strings blanked, braces counted), so a
declaration inside a class, a function body or a macro is not taken for a free function.
"""
import os
import re
import subprocess
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIRST = re.compile(r'([A-Za-z_]\w*)\s*\(\s*(?:const\s+)?(PKPageDocument|PKStoryDocument)\s*(?:const\s*)?[*&]')
KEYWORDS = {'if', 'while', 'for', 'return', 'switch', 'sizeof', 'decltype', 'catch'}
SKIP = ('bench/', 'fuzz/', 'build')


def blank(text):
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    return re.sub(r"'(?:\\.|[^'\\\n])'", "''", text)


def scopes(text):
    """(offset, kind) of every brace: kind 'ns', 'anon', 'class' or 'body' for '{', None for '}'."""
    out = []
    for m in re.finditer(r'[{}]', text):
        if m.group(0) == '}':
            out.append((m.start(), None))
            continue
        head = re.split(r'[;{}]', text[max(0, m.start() - 400):m.start()])[-1].strip()
        if re.search(r'\bnamespace\b', head):
            kind = 'anon' if re.fullmatch(r'(inline\s+)?namespace', head) else 'ns'
        elif re.search(r'extern\s*""', head):
            kind = 'ns'
        elif re.search(r'\b(class|struct|union|enum)\b', head) and not re.search(r'\)[\s\w]*$', head):
            kind = 'class'
        else:
            kind = 'body'
        out.append((m.start(), kind))
    return out


def enclosing(braces, pos):
    stack = []
    for at, kind in braces:
        if at >= pos:
            break
        if kind is None:
            if stack:
                stack.pop()
        else:
            stack.append(kind)
    return stack


def library_of(path, cache={}):
    folder = os.path.dirname(path)
    while True:
        if folder in cache:
            return cache[folder]
        lists = os.path.join(ROOT, folder, 'CMakeLists.txt')
        if os.path.exists(lists):
            m = re.search(r'add_library\(\s*(\w+)', open(lists, errors='replace').read())
            if m:
                cache[folder] = m.group(1)
                return m.group(1)
        if not folder:
            return '-'
        folder = os.path.dirname(folder)


def scan():
    files = subprocess.run(['git', '-C', ROOT, 'ls-files', '--cached', '--others', '--exclude-standard', '*.h', '*.cpp'], capture_output=True,
                           text=True, check=True).stdout.split()
    found = []
    for path in files:
        if path.startswith(SKIP):
            continue
        text = blank(open(os.path.join(ROOT, path), errors='replace').read())
        braces = None
        for m in FIRST.finditer(text):
            name = m.group(1)
            if name in KEYWORDS:
                continue
            head = re.split(r'[;{}]', text[max(0, m.start() - 300):m.start()])[-1].strip()
            if not head or re.search(r'[=(,<!&|?:]\s*$', head) or head.endswith('return') or '#' in head:
                continue
            braces = braces or scopes(text)
            stack = enclosing(braces, m.start())
            if 'class' in stack or 'body' in stack:
                continue
            depth, i = 0, text.index('(', m.start())
            while i < len(text):
                depth += {'(': 1, ')': -1}.get(text[i], 0)
                if depth == 0:
                    break
                i += 1
            after = re.sub(r'^(\s|const|noexcept|override|final)*', '', text[i + 1:i + 200])
            found.append(dict(path=path, line=text.count('\n', 0, m.start()) + 1, name=name,
                              definition=after.startswith(('{', '->')),
                              local=bool(re.search(r'\bstatic\b', head)) or 'anon' in stack,
                              test=path.startswith('tests/')))
    return found


def main(argv):
    found = scan()
    if '--check' in argv:
        places = defaultdict(set)
        for f in found:
            if f['definition'] and not f['test']:
                places[f['name']].add(f"{f['path']}:{f['line']}")
        twice = {n: p for n, p in places.items() if len({x.split(':')[0] for x in p}) > 1}
        for name in sorted(twice):
            print(f"{name}: defined in {', '.join(sorted(twice[name]))}")
        return 1 if twice else 0
    rows = set()
    for f in found:
        if f['test']:
            continue
        if f['path'].endswith('.h') and not f['definition'] or f['definition'] and f['path'].endswith('.h'):
            rows.add((library_of(f['path']), f['path'], f['name']))
        elif '--local' in argv and f['local'] and f['definition']:
            rows.add((library_of(f['path']), f['path'], f['name'] + ' (local)'))
    for lib, path, name in sorted(rows):
        print(f"{lib}\t{path}\t{name}")
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
