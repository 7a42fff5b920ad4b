#!/usr/bin/env python3
"""Faults the border check must find, and borders it must let through."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, 'check_borders.py')
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True
import check_borders  # noqa: E402


class Tree:
    """A scratch source tree with its list of libraries, in the form CMake writes it."""

    def __init__(self, files, libraries):
        self._dir = tempfile.TemporaryDirectory()
        self.root = self._dir.name
        for path, text in files.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as out:
                out.write(textwrap.dedent(text))
        lines = []
        for name, parts in libraries.items():
            lines.append(f'library\t{name}')
            lines += [f'files\t{name}\t{f}' for f in parts.get('files', [])]
            lines += [f'public_deps\t{name}\t{d}' for d in parts.get('public', [])]
            lines += [f'private_deps\t{name}\t{d}' for d in parts.get('private', [])]
        self.list = os.path.join(self.root, 'libraries.tsv')
        with open(self.list, 'w', encoding='utf-8') as out:
            out.write('\n'.join(lines) + '\n')

    def errors(self):
        libraries = check_borders.read_libraries(self.list)
        return check_borders.check(libraries, [self.root], lambda p: os.path.relpath(p, self.root))

    def close(self):
        self._dir.cleanup()


def two_libraries(low_files=None, high_files=None, **high):
    files = {'low/low.h': '#pragma once\n', 'low/low.cpp': '#include "low/low.h"\n',
             'high/high.h': '#pragma once\n', 'high/high.cpp': '#include "high/high.h"\n#include "low/low.h"\n'}
    files.update(low_files or {})
    files.update(high_files or {})
    libraries = {'rb_low': {'files': ['low/low.cpp']}, 'rb_high': dict(files=['high/high.cpp'], **high)}
    return Tree(files, libraries)


class FixtureTest(unittest.TestCase):
    def test_the_fixture_with_a_cycle_and_an_undeclared_edge_fails_naming_both(self):
        fixture = os.path.join(HERE, 'fixture')
        run = subprocess.run([sys.executable, CHECKER, os.path.join(fixture, 'libraries.tsv'), '--root', fixture,
                              '--show-from', fixture], capture_output=True, text=True, check=False)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn('c/c.cpp:2: #include "a/a.h": rb_c uses rb_a but does not link it', run.stderr)
        self.assertIn('the libraries rb_a, rb_b depend on each other in a cycle', run.stderr)
        self.assertIn('rb_a -> rb_b (a/a.h:3: #include "b/b.h")', run.stderr)
        self.assertIn('rb_b -> rb_a (b/b.h:3: #include "a/a.h")', run.stderr)


class BorderTest(unittest.TestCase):
    def check(self, tree):
        self.addCleanup(tree.close)
        return tree.errors()

    def test_a_declared_private_link_used_by_a_cpp_file_passes(self):
        self.assertEqual(self.check(two_libraries(private=['rb_low'])), [])

    def test_an_include_of_a_library_not_linked_fails(self):
        errors = self.check(two_libraries())
        self.assertEqual(errors, ['high/high.cpp:2: #include "low/low.h": rb_high uses rb_low but does not link it'])

    def test_a_header_including_a_private_link_fails(self):
        tree = two_libraries(high_files={'high/high.h': '#pragma once\n#include "low/low.h"\n'}, private=['rb_low'])
        errors = self.check(tree)
        self.assertEqual(len(errors), 1, errors)
        self.assertIn('high/high.h:2: #include "low/low.h": a header of rb_high uses rb_low', errors[0])

    def test_a_public_link_no_header_needs_fails(self):
        self.assertEqual(self.check(two_libraries(public=['rb_low'])),
                         ['rb_high links rb_low PUBLIC but only its .cpp files include it: make it PRIVATE'])

    def test_a_link_nothing_uses_fails(self):
        tree = two_libraries(high_files={'high/high.cpp': '#include "high/high.h"\n'}, private=['rb_low'])
        self.assertEqual(self.check(tree), ['rb_high links rb_low but no file of it includes rb_low'])

    def test_a_link_to_a_library_of_ours_that_is_not_listed_fails(self):
        self.assertEqual(self.check(two_libraries(private=['rb_low', 'rb_gone'])),
                         ['rb_high links rb_gone, which is no library of the list (gone, misspelt, '
                          'or not made with roadbrawl_library)'])

    def test_links_to_targets_that_are_not_ours_are_left_alone(self):
        self.assertEqual(self.check(two_libraries(private=['rb_low', 'SDL2::SDL2'])), [])

    def test_what_a_link_exposes_publicly_is_seen_and_what_it_keeps_private_is_not(self):
        files = {
            'root/root.h': '#pragma once\n', 'root/root.cpp': '#include "root/root.h"\n',
            'base/base.h': '#pragma once\n#include "root/root.h"\n', 'base/base.cpp': '#include "base/base.h"\n',
            'mid/mid.h': '#pragma once\n#include "base/base.h"\n', 'mid/mid.cpp': '#include "mid/mid.h"\n',
            'aside/aside.h': '#pragma once\n', 'aside/aside.cpp': '#include "aside/aside.h"\n',
            'mid2/mid2.h': '#pragma once\n', 'mid2/mid2.cpp': '#include "mid2/mid2.h"\n#include "aside/aside.h"\n',
            'top/top.cpp': '#include "mid/mid.h"\n#include "base/base.h"\n#include "root/root.h"\n'
                           '#include "mid2/mid2.h"\n#include "aside/aside.h"\n',
        }
        libraries = {
            'rb_root': {'files': ['root/root.cpp']},
            'rb_base': {'files': ['base/base.cpp'], 'public': ['rb_root']},
            'rb_mid': {'files': ['mid/mid.cpp'], 'public': ['rb_base']},
            'rb_aside': {'files': ['aside/aside.cpp']},
            'rb_mid2': {'files': ['mid2/mid2.cpp'], 'private': ['rb_aside']},
            'rb_top': {'files': ['top/top.cpp'], 'private': ['rb_mid', 'rb_mid2']},
        }
        self.assertEqual(self.check(Tree(files, libraries)),
                         ['top/top.cpp:5: #include "aside/aside.h": rb_top uses rb_aside but does not link it'])

    def test_a_cycle_of_declared_links_fails_even_without_includes(self):
        files = {'low/low.cpp': '', 'high/high.cpp': ''}
        libraries = {'rb_low': {'files': ['low/low.cpp'], 'private': ['rb_high']},
                     'rb_high': {'files': ['high/high.cpp'], 'private': ['rb_low']}}
        errors = self.check(Tree(files, libraries))
        self.assertTrue(any('rb_high, rb_low depend on each other in a cycle' in e for e in errors), errors)
        self.assertTrue(any('rb_low -> rb_high (declared link)' in e for e in errors), errors)

    def test_a_header_of_a_shared_folder_belongs_to_the_library_of_its_cpp_file(self):
        files = {'gl/view.h': '#pragma once\n', 'gl/view.cpp': '#include "gl/view.h"\n',
                 'gl/draw.cpp': '#include "gl/view.h"\n'}
        libraries = {'rb_view': {'files': ['gl/view.cpp']},
                     'rb_draw': {'files': ['gl/draw.cpp']}}
        self.assertEqual(self.check(Tree(files, libraries)),
                         ['gl/draw.cpp:1: #include "gl/view.h": rb_draw uses rb_view but does not link it'])

    def test_a_header_only_file_of_a_shared_folder_needs_an_owner(self):
        files = {'gl/math.h': '#pragma once\n', 'gl/view.cpp': '#include "gl/math.h"\n',
                 'gl/draw.cpp': '#include "gl/math.h"\n'}
        libraries = {'rb_view': {'files': ['gl/view.cpp']}, 'rb_draw': {'files': ['gl/draw.cpp']}}
        errors = self.check(Tree(files, libraries))
        self.assertIn('the folder holds rb_draw, rb_view; list the header under HEADERS', errors[0])
        libraries['rb_view']['files'].append('gl/math.h')
        self.assertEqual(self.check(Tree(files, libraries)),
                         ['gl/draw.cpp:1: #include "gl/math.h": rb_draw uses rb_view but does not link it'])

    def test_an_include_of_our_tree_outside_every_library_fails(self):
        tree = two_libraries(high_files={'high/high.cpp': '#include "high/high.h"\n#include "loose/loose.h"\n',
                                         'loose/loose.h': '#pragma once\n'})
        errors = self.check(tree)
        self.assertEqual(errors, ['high/high.cpp:2: #include "loose/loose.h": loose/loose.h belongs to no library'])

    def test_an_include_that_cannot_be_found_fails(self):
        tree = two_libraries(high_files={'high/high.cpp': '#include "high/high.h"\n#include "gone.h"\n'})
        errors = self.check(tree)
        self.assertEqual(len(errors), 1, errors)
        self.assertIn('high/high.cpp:2: #include "gone.h": no such file', errors[0])

    def test_angle_includes_and_includes_beside_the_file_are_understood(self):
        tree = two_libraries(high_files={'high/high.cpp': '#include <vector>\n#include "high.h"\n#include "low/low.h"\n'},
                             private=['rb_low'])
        self.assertEqual(self.check(tree), [])


class IncludeTreeTest(unittest.TestCase):
    """The trees the compiler is given hold exactly the headers each library owns."""

    def setUp(self):
        files = {'shared/one.h': '#pragma once\n', 'shared/one.cpp': '#include "shared/one.h"\n',
                 'shared/two.h': '#pragma once\n', 'shared/two.cpp': '#include "shared/two.h"\n',
                 'shared/two_only.h': '#pragma once\n', 'solo/solo.h': '#pragma once\n',
                 'solo/inner/deep.h': '#pragma once\n', 'solo/solo.cpp': '#include "solo/solo.h"\n'}
        libraries = {'rb_one': {'files': ['shared/one.cpp']},
                     'rb_two': {'files': ['shared/two.cpp', 'shared/two_only.h']},
                     'rb_solo': {'files': ['solo/solo.cpp', 'solo/inner/deep.h']}}
        self.tree = Tree(files, libraries)
        self.addCleanup(self.tree.close)
        self.out = os.path.join(self.tree.root, 'include')

    def write(self):
        libraries = check_borders.read_libraries(self.tree.list)
        check_borders.write_includes(libraries, [self.tree.root], self.out)

    def written(self):
        found = {}
        for folder, _, entries in os.walk(self.out):
            for entry in entries:
                path = os.path.join(folder, entry)
                with open(path, encoding='utf-8') as text:
                    found[os.path.relpath(path, self.out)] = text.read()
        return found

    def test_each_library_gets_only_its_own_headers_forwarded_to_the_real_files(self):
        self.write()
        real = os.path.join(self.tree.root, 'shared', 'two_only.h')
        self.assertEqual(self.written(), {
            'rb_one/shared/one.h': f'#include "{os.path.join(self.tree.root, "shared", "one.h")}"\n',
            'rb_two/shared/two.h': f'#include "{os.path.join(self.tree.root, "shared", "two.h")}"\n',
            'rb_two/shared/two_only.h': f'#include "{real}"\n',
            'rb_solo/solo/solo.h': f'#include "{os.path.join(self.tree.root, "solo", "solo.h")}"\n',
            'rb_solo/solo/inner/deep.h': f'#include "{os.path.join(self.tree.root, "solo", "inner", "deep.h")}"\n',
        })

    def test_a_header_no_longer_owned_is_taken_out_and_an_unchanged_one_is_left_untouched(self):
        self.write()
        kept = os.path.join(self.out, 'rb_one', 'shared', 'one.h')
        os.utime(kept, (1, 1))
        stale = os.path.join(self.out, 'rb_one', 'gone', 'gone.h')
        os.makedirs(os.path.dirname(stale))
        with open(stale, 'w', encoding='utf-8') as out:
            out.write('#include "/nowhere/gone.h"\n')
        self.write()
        self.assertFalse(os.path.exists(stale))
        self.assertFalse(os.path.exists(os.path.dirname(stale)))
        self.assertEqual(os.stat(kept).st_mtime, 1)


if __name__ == '__main__':
    unittest.main()
