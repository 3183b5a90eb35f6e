#!/usr/bin/env python3
"""Checks the include graph of the program's own sources (tests and
benchmarks left out): no file may include itself through others, and the
lower folders must not include the application folder above them. A header and the source file of
the same name are one node, as they are one piece of the program: a.cpp
including b.h while b.cpp includes a.h is a circle when a and b live in
different folders (inside one folder a class and the helpers it is split into
may call each other). The rooms (the top folders, and the folders directly
under platform/ and ui/), each taken whole, must have no circle either, so
that they stay layered.

Usage: check-include-graph.py [source-root]
Prints each circle or forbidden include and exits 1 when there is one."""

import pathlib
import re
import sys

SKIPPED_FOLDERS = {"tests", "bench", "build"}
SOURCE_SUFFIXES = {".h", ".cpp"}
# Folders whose files must not include anything under "app/".
BELOW_APP = ("engine/", "net/", "ui/")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def source_files(root):
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        if relative.parts[0] in SKIPPED_FOLDERS or relative.parts[0].startswith("."):
            continue
        yield relative.as_posix()


def resolve(root, including, name):
    """The file an include names: beside the including file, else from the root."""
    beside = (pathlib.PurePosixPath(including).parent / name).as_posix()
    for candidate in (beside, name):
        if (root / candidate).is_file():
            return candidate
    return None


def piece(name):
    """The node of a file: its path without the suffix."""
    return name.rsplit(".", 1)[0]


def include_graph(root):
    """Each file and the files it includes."""
    graph = {}
    for name in source_files(root):
        text = (root / name).read_text(encoding="utf-8", errors="replace")
        targets = (resolve(root, name, included) for included in INCLUDE.findall(text))
        graph[name] = sorted({target for target in targets if target})
    return graph


def folder(name):
    return name.rsplit("/", 1)[0] if "/" in name else "."


# Top folders whose direct sub-folders are rooms of their own.
ROOMS_WITHIN = {"platform", "ui"}


def room(name):
    parts = name.split("/")[:-1]
    if not parts:
        return "."
    return "/".join(parts[:2]) if parts[0] in ROOMS_WITHIN and len(parts) > 1 else parts[0]


def merged_graph(graph, node_of):
    """The graph with the files of one node (by `node_of`) taken together."""
    merged = {}
    for name, targets in graph.items():
        node = merged.setdefault(node_of(name), set())
        node.update(node_of(target) for target in targets if node_of(target) != node_of(name))
    return {node: sorted(targets) for node, targets in merged.items()}


def circles(graph):
    """One circle per strongly connected part of the graph that has more than one
    file or a file including itself (Tarjan's algorithm, without recursion)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in graph:
        if start in index:
            continue
        work = [(start, iter(graph.get(start, ())))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(graph.get(child, ()))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == node:
                        break
                if len(part) > 1 or node in graph.get(node, ()):
                    found.append(sorted(part))
    return found


def forbidden_includes(graph):
    return [(name, target) for name, targets in graph.items() if name.startswith(BELOW_APP)
            for target in targets if target.startswith("app/")]


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    graph = include_graph(root)
    problems = 0
    for kind, node_of in (("files", lambda name: name), ("pieces (header and source)", piece), ("rooms", room)):
        for part in circles(merged_graph(graph, node_of)):
            if node_of is piece and len({folder(name) for name in part}) == 1:
                continue
            problems += 1
            print(f"include circle of {len(part)} {kind}:")
            for name in part:
                print(f"  {name}")
    for name, target in forbidden_includes(graph):
        problems += 1
        print(f"{name} includes {target}, from the application folder above it")
    edges = sum(len(targets) for targets in graph.values())
    print(f"{len(graph)} files, {edges} includes, {problems} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
