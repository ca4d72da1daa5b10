#!/usr/bin/env python3
"""Finds include circles between the folders of Source/ (or between the files of one folder).

Every `#include "x.h"` is resolved the way the build's include folders resolve it: the including
file's own folder first, then the one file of that name anywhere under Source/ (every include
folder of the build is a folder of Source/, and a header's name is unique there). An include that
names no file, or a name that several folders hold, is reported, as the build could take either.

Prints every circle with one include line for each of its steps; exits 1 when there is a circle,
2 on bad arguments or includes that resolve to no single file, 0 otherwise.
"""

import argparse
import os
import re
import signal
import sys
from collections import defaultdict, deque

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SUFFIXES = ('.h', '.cpp')
# Files the build writes itself (meta-object code, forms); they are in no source folder.
GENERATED = re.compile(r'(\.moc$|^moc_|^ui_|^qrc_)')
# Folder circles are few; a file circle of a tangled folder may have very many simple paths.
MOST_CIRCLES = 500


def read_sources(source_root):
    files = []
    for folder, dirs, names in os.walk(source_root):
        dirs.sort()
        for name in sorted(names):
            if name.endswith(SUFFIXES):
                files.append(os.path.join(folder, name))
    return files


def resolve_includes(files, repo_root):
    """Yields (including file, line number, included file) for every resolved include, and collects
    the includes that resolve to no single file."""
    by_name = defaultdict(list)
    for path in files:
        by_name[os.path.basename(path)].append(path)
    edges = []
    problems = []
    for path in files:
        with open(path, encoding='utf-8', errors='replace') as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                named = match.group(1)
                if GENERATED.search(os.path.basename(named)):
                    continue
                beside = os.path.normpath(os.path.join(os.path.dirname(path), named))
                if os.path.isfile(beside):
                    edges.append((path, number, beside))
                    continue
                found = [f for f in by_name.get(os.path.basename(named), [])
                         if f.replace(os.sep, '/').endswith('/' + named)]
                where = '%s:%d' % (os.path.relpath(path, repo_root), number)
                if len(found) == 1:
                    edges.append((path, number, found[0]))
                elif not found:
                    problems.append('%s: «%s» — такого файла в дереве нет' % (where, named))
                else:
                    others = ', '.join(os.path.relpath(f, repo_root) for f in found)
                    problems.append('%s: «%s» — таких файлов несколько: %s' % (where, named, others))
    return edges, problems


def graph_of(edges, node_of):
    """The graph between nodes, with the first include line (by file, then line) of each step."""
    steps = {}
    for path, number, target in sorted(edges):
        a, b = node_of(path), node_of(target)
        if a is None or b is None or a == b:
            continue
        steps.setdefault((a, b), (path, number))
    graph = defaultdict(set)
    for a, b in steps:
        graph[a].add(b)
    return graph, steps


def strong_components(graph):
    """Tarjan's components, iteratively (a long include chain must not hit the recursion limit)."""
    nodes = sorted(set(graph) | {b for targets in graph.values() for b in targets})
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    counter = 0
    for root in nodes:
        if root in index:
            continue
        work = [(root, iter(sorted(graph.get(root, ()))))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    components.append(sorted(component))
    return sorted(components)


def circles(graph, component, most):
    """Every simple circle inside one component, each starting at its smallest node; stops after
    `most` and says so by returning True as the second value."""
    inside = set(component)
    found = []
    for start in component:
        path = [start]
        on_path = {start}
        work = [iter(sorted(b for b in graph.get(start, ()) if b in inside and b >= start))]
        while work:
            step = next(work[-1], None)
            if step is None:
                work.pop()
                on_path.discard(path.pop())
                continue
            if step == start:
                found.append(list(path))
                if len(found) >= most:
                    return found, True
                continue
            if step in on_path:
                continue
            path.append(step)
            on_path.add(step)
            work.append(iter(sorted(b for b in graph.get(step, ()) if b in inside and b >= start)))
    return found, False


def report(graph, steps, repo_root, most):
    components = strong_components(graph)
    count = 0
    for component in components:
        print('Связаны кругами (%d): %s' % (len(component), ', '.join(component)))
        found, cut = circles(graph, component, most)
        for circle in found:
            count += 1
            print('  ' + ' -> '.join(circle + [circle[0]]))
            for a, b in zip(circle, circle[1:] + circle[:1]):
                path, number = steps[(a, b)]
                print('    %s -> %s  %s:%d' % (a, b, os.path.relpath(path, repo_root), number))
        if cut:
            print('  ... и другие круги: показаны первые %d' % most)
    return count


def main():
    # Piped into head or less, the listing just stops.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    repo_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description='Круги включений между папками исходников.')
    parser.add_argument('--source', default=os.path.join(repo_root, 'Source'),
                        help='папка исходников (по умолчанию Source/ проекта)')
    parser.add_argument('--units', metavar='DIR',
                        help='круги между файлами одной папки (x.h и x.cpp — один файл x)')
    parser.add_argument('--most', type=int, default=MOST_CIRCLES,
                        help='сколько кругов одной связной группы показать (по умолчанию %d)' % MOST_CIRCLES)
    args = parser.parse_args()

    source = os.path.abspath(args.source)
    if not os.path.isdir(source):
        print('Нет папки исходников: %s' % args.source, file=sys.stderr)
        return 2
    shown_root = os.path.dirname(source)
    files = read_sources(source)
    edges, problems = resolve_includes(files, shown_root)
    for problem in problems:
        print('Включение не разрешено: ' + problem, file=sys.stderr)

    if args.units:
        folder = os.path.abspath(args.units if os.path.isabs(args.units) or os.path.isdir(args.units)
                                 else os.path.join(shown_root, args.units))
        if not os.path.isdir(folder) or not any(os.path.dirname(f) == folder for f in files):
            print('Нет такой папки исходников: %s' % args.units, file=sys.stderr)
            return 2

        def node_of(path):
            if os.path.dirname(path) != folder:
                return None
            return os.path.splitext(os.path.basename(path))[0]
    else:
        def node_of(path):
            return os.path.relpath(os.path.dirname(path), shown_root).replace(os.sep, '/')

    graph, steps = graph_of(edges, node_of)
    count = report(graph, steps, shown_root, max(1, args.most))
    if count:
        print('Кругов: %d' % count)
        return 1
    if problems:
        return 2
    print('Кругов нет')
    return 0


if __name__ == '__main__':
    sys.exit(main())
