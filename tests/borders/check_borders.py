#!/usr/bin/env python3
"""Checks the includes of every library against the links it declares.

Reads the list of libraries that CMake writes at configure time (one line per library, file and
link, fields split by tabs) and every '#include "..."' in each library's files. It fails on:
  - an include of a file of another library that the including library may not see;
  - an include, in a header, of a library the including library does not link PUBLIC (whoever
    includes that header needs it too);
  - a PUBLIC link whose library no header of the linking library includes (it should be PRIVATE);
  - a link to one of our libraries that no file uses;
  - a cycle among the libraries;
  - an include of one of our files that belongs to no library, or that cannot be found;
  - a link to a name of ours (rb_...) that is no library in the list: gone, misspelt, or made
    without roadbrawl_library, so that its borders go unchecked.

A library sees what it links, PUBLIC or PRIVATE, and what those libraries link PUBLIC in turn, as
CMake hands usage requirements down. Links to targets that are not listed (system libraries) are
left alone. Every header counts as public: a header a library keeps to itself includes no more
than its .cpp files could.

A header belongs to the library listing it under HEADERS, else to the one that builds the .cpp
of the same name beside it, else to the one library with files in its folder.

With --write-includes DIR it instead gives each library DIR/<library>/, which holds a forwarding
header for each header it owns at the header's path under its root, so that the compiler sees the
same borders as this check.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

OUR_PREFIX = 'rb_'
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
HEADER_SUFFIXES = ('.h', '.hpp')
SOURCE_SUFFIXES = ('.cpp', '.cc')


class Library:
    def __init__(self, name):
        self.name = name
        self.files = []
        self.public = []
        self.private = []
        self.strangers = []  # links to names of ours that are no listed library


def read_libraries(path):
    libraries = {}
    base = os.path.dirname(os.path.abspath(path))
    with open(path, encoding='utf-8') as text:
        for number, line in enumerate(text, 1):
            line = line.rstrip('\n')
            if not line:
                continue
            fields = line.split('\t')
            where = f'{path}:{number}'
            if fields[0] == 'library' and len(fields) == 2:
                libraries.setdefault(fields[1], Library(fields[1]))
                continue
            if len(fields) != 3 or fields[0] not in ('files', 'public_deps', 'private_deps'):
                raise SystemExit(f'{where}: cannot read "{line}"')
            library = libraries.get(fields[1])
            if library is None:
                raise SystemExit(f'{where}: {fields[1]} is used before its "library" line')
            if fields[0] == 'files':
                library.files.append(os.path.normpath(os.path.join(base, fields[2])))
            elif fields[0] == 'public_deps':
                library.public.append(fields[2])
            else:
                library.private.append(fields[2])
    for library in libraries.values():
        library.strangers = sorted({d for d in library.public + library.private
                                    if d.startswith(OUR_PREFIX) and d not in libraries})
        library.public = [d for d in library.public if d in libraries]
        library.private = [d for d in library.private if d in libraries]
    return libraries


def assign_owners(libraries, errors):
    """Maps every file of every library's folders to the library it belongs to."""
    owner = {}
    in_folder = defaultdict(set)
    for library in libraries.values():
        for file in library.files:
            if file in owner and owner[file] != library.name:
                errors.append(f'{file}: listed by both {owner[file]} and {library.name}')
            owner[file] = library.name
            in_folder[os.path.dirname(file)].add(library.name)
    by_stem = {}
    for file, name in owner.items():
        if file.endswith(SOURCE_SUFFIXES):
            by_stem[os.path.splitext(file)[0]] = name
    for folder in sorted(in_folder):
        if not os.path.isdir(folder):
            continue
        for entry in sorted(os.listdir(folder)):
            file = os.path.join(folder, entry)
            if file in owner or not entry.endswith(HEADER_SUFFIXES):
                continue
            stem = os.path.splitext(file)[0]
            if stem in by_stem:
                owner[file] = by_stem[stem]
            elif len(in_folder[folder]) == 1:
                owner[file] = next(iter(in_folder[folder]))
            else:
                errors.append(f'{file}: the folder holds {", ".join(sorted(in_folder[folder]))}; '
                              f'list the header under HEADERS of the one it belongs to')
    return owner


def public_closure(libraries, name):
    seen = set()
    stack = list(libraries[name].public)
    while stack:
        dep = stack.pop()
        if dep not in seen:
            seen.add(dep)
            stack.extend(libraries[dep].public)
    return seen


def visible(libraries, name):
    seen = set()
    for dep in libraries[name].public + libraries[name].private:
        seen.add(dep)
        seen |= public_closure(libraries, dep)
    return seen


def find_cycles(graph):
    """The strongly connected components of more than one library (or a library using itself)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    cycles = []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for dep in sorted(graph.get(node, ())):
            if dep not in index:
                visit(dep)
                low[node] = min(low[node], low[dep])
            elif dep in on_stack:
                low[node] = min(low[node], index[dep])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1 or node in graph.get(node, ()):
                cycles.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted(cycles)


def resolve(include, including_file, roots):
    for folder in [os.path.dirname(including_file)] + roots:
        candidate = os.path.normpath(os.path.join(folder, include))
        if os.path.isfile(candidate):
            return candidate
    return None


def check(libraries, roots, show=lambda path: path):
    errors = []
    owner = assign_owners(libraries, errors)
    files_of = defaultdict(list)
    for file, name in owner.items():
        files_of[name].append(file)

    uses = defaultdict(dict)          # library -> used library -> first (file, line, text)
    header_uses = defaultdict(set)    # library -> libraries its headers include
    for name in sorted(libraries):
        may_see = visible(libraries, name)
        exposed = public_closure(libraries, name)
        for file in sorted(files_of[name]):
            if not os.path.isfile(file):
                errors.append(f'{show(file)}: listed by {name} but missing')
                continue
            is_header = file.endswith(HEADER_SUFFIXES)
            with open(file, encoding='utf-8', errors='replace') as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    where = f'{show(file)}:{number}: #include "{match.group(1)}"'
                    target = resolve(match.group(1), file, roots)
                    if target is None:
                        errors.append(f'{where}: no such file beside it or under {", ".join(map(show, roots))}')
                        continue
                    used = owner.get(target)
                    if used is None:
                        errors.append(f'{where}: {show(target)} belongs to no library')
                        continue
                    if used == name:
                        continue
                    uses[name].setdefault(used, (file, number, match.group(1)))
                    if is_header:
                        header_uses[name].add(used)
                    if used not in may_see:
                        errors.append(f'{where}: {name} uses {used} but does not link it')
                    elif is_header and used not in exposed:
                        errors.append(f'{where}: a header of {name} uses {used}, which {name} does not '
                                      f'link PUBLIC (or through a PUBLIC link)')

    for name in sorted(libraries):
        library = libraries[name]
        for dep in library.strangers:
            errors.append(f'{name} links {dep}, which is no library of the list (gone, misspelt, '
                          f'or not made with roadbrawl_library)')
        for dep in sorted(set(library.public)):
            if dep not in header_uses[name]:
                if dep in uses[name]:
                    errors.append(f'{name} links {dep} PUBLIC but only its .cpp files include it: '
                                  f'make it PRIVATE')
                else:
                    errors.append(f'{name} links {dep} PUBLIC but no file of it includes {dep}')
        for dep in sorted(set(library.private) - set(library.public)):
            if dep not in uses[name]:
                errors.append(f'{name} links {dep} but no file of it includes {dep}')

    graph = {name: set(lib.public) | set(lib.private) | set(uses[name]) for name, lib in libraries.items()}
    for cycle in find_cycles(graph):
        steps = []
        for name in cycle:
            for dep in sorted(graph[name] & set(cycle)):
                if dep in uses[name]:
                    file, number, include = uses[name][dep]
                    steps.append(f'    {name} -> {dep} ({show(file)}:{number}: #include "{include}")')
                else:
                    steps.append(f'    {name} -> {dep} (declared link)')
        errors.append(f'the libraries {", ".join(cycle)} depend on each other in a cycle:\n' + '\n'.join(steps))
    return errors


def write_includes(libraries, roots, out):
    """Writes the include trees; a file is rewritten only when it changes, so builds stay warm."""
    wanted = {}
    for file, name in assign_owners(libraries, []).items():
        if file.endswith(SOURCE_SUFFIXES):
            continue
        for root in roots:
            relative = os.path.relpath(file, root)
            if not relative.startswith(os.pardir + os.sep):
                wanted[os.path.join(out, name, relative)] = file
                break
    for path, file in wanted.items():
        # A forwarding header rather than a link: the real header is then opened at its own path,
        # so its includes of files beside it resolve there, as they do for the check.
        text = f'#include "{file}"\n'
        try:
            with open(path, encoding='utf-8') as old:
                if old.read() == text:
                    continue
        except OSError:
            pass
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as new:
            new.write(text)
    for folder, dirs, entries in os.walk(out, topdown=False):
        for entry in entries:
            path = os.path.join(folder, entry)
            if path not in wanted:
                os.remove(path)
        if folder != out and not os.listdir(folder):
            os.rmdir(folder)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('libraries', help='the list of libraries CMake wrote')
    parser.add_argument('--root', action='append', default=[], help='a folder includes are found from')
    parser.add_argument('--show-from', help='print paths relative to this folder')
    parser.add_argument('--write-includes', metavar='DIR', help='write the include trees under DIR')
    args = parser.parse_args(argv)
    roots = [os.path.abspath(root) for root in args.root]
    if args.write_includes:
        out = os.path.abspath(args.write_includes)
        os.makedirs(out, exist_ok=True)
        write_includes(read_libraries(args.libraries), roots, out)
        return 0

    def show(path):
        return os.path.relpath(path, args.show_from) if args.show_from else path

    libraries = read_libraries(args.libraries)
    errors = check(libraries, roots, show)
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(f'{len(errors)} fault(s) in the borders between {len(libraries)} libraries', file=sys.stderr)
        return 1
    print(f'the includes of {len(libraries)} libraries keep to their declared links')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
