#!/usr/bin/env python3
"""Checks that the libraries' includes and links run one way only.

Each folder is one library with a rank (platform lowest, host highest). A file may include
the public headers (include/) and headers of its own library or of a library of lower rank,
and only of libraries its library links (directly or through its links). Within a library,
the includes between its subfolders must not form a circle (the files at the top of a
folder are its entry: they may use its subfolders, which build on them). Each library may
link only libraries below it, and only those whose headers it includes. The host program
includes only its own headers and the public ones. Exits non-zero with one line per fault.
"""
import os
import re
import sys

RANKS = {
    "platform": 0,
    "imaging": 1,
    "filters": 2,
    "transfer": 3,
    "draw": 4,
    "ui": 5,
    "effects": 6,
    "patternfill": 6,
    "editors": 7,
    "shell": 8,
    "library": 9,
    "host": 10,
}
TARGETS = {"tessera_" + name: name for name in RANKS}
TARGETS["tessera_exports"] = "library"
TARGETS["tessera_host_core"] = "host"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
LIBRARY_CALL = re.compile(r"tessera_folder_library\((\w+)([^)]*)\)", re.S)
LINK_CALL = re.compile(
    r"target_link_libraries\((\w+)\s+(?:PUBLIC|PRIVATE|INTERFACE)([^)]*)\)", re.S)


def library_of(path):
    """The library a repository path belongs to, or None."""
    top = path.split("/")[0]
    return top if top in RANKS else None


def subfolder_of(path):
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else ""


def sources(root):
    for lib in RANKS:
        for folder, _, files in os.walk(os.path.join(root, lib)):
            for name in files:
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def find_cycle(edges):
    """A circle in a graph of name -> set of names, as a list, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check_includes(root, faults):
    between_libraries = {}
    between_subfolders = {}
    used = {}
    for path in sources(root):
        lib = library_of(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for included in INCLUDE.findall(text):
            target = library_of(included)
            if target is None:
                continue  # public headers, the standard library, files beside it
            if lib == "host" and target != "host":
                faults.append(f"{path}: the host program includes {included}")
                continue
            if target == lib:
                a, b = subfolder_of(path), subfolder_of(included)
                if a and b and a != b:
                    between_subfolders.setdefault(lib, {}).setdefault(a, set()).add(b)
                continue
            used.setdefault(lib, set()).add(target)
            if RANKS[target] > RANKS[lib]:
                faults.append(f"{path}: includes {included}, which lies above {lib}")
            between_libraries.setdefault(lib, set()).add(target)
    cycle = find_cycle(between_libraries)
    if cycle:
        faults.append("libraries include each other in a circle: " + " -> ".join(cycle))
    for lib, edges in sorted(between_subfolders.items()):
        cycle = find_cycle(edges)
        if cycle:
            shown = [f"{lib}/{c}" for c in cycle]
            faults.append("subfolders include each other in a circle: " + " -> ".join(shown))
    return used


def declared_links(root, lib):
    cmake = os.path.join(root, lib, "CMakeLists.txt")
    if not os.path.exists(cmake):
        return []
    with open(cmake, encoding="utf-8") as f:
        text = f.read()
    links = []
    for name, args in LIBRARY_CALL.findall(text):
        words = args.split()
        if "DEPS" in words:
            deps = words[words.index("DEPS") + 1:]
            if "EXCLUDE" in deps:
                deps = deps[: deps.index("EXCLUDE")]
            links += [(name, d) for d in deps]
    for name, args in LINK_CALL.findall(text):
        links += [(name, d) for d in args.split()]
    return links


def check_links(root, used, faults):
    linked = {}
    for lib in RANKS:
        for name, dep in declared_links(root, lib):
            owner = TARGETS.get(name)
            target = TARGETS.get(dep)
            if owner is None or target is None or owner == target:
                continue
            linked.setdefault(owner, set()).add(target)
            if RANKS[target] >= RANKS[owner]:
                faults.append(f"{lib}/CMakeLists.txt: {name} links {dep}, which is not below it")
            elif target not in used.get(owner, set()):
                faults.append(f"{lib}/CMakeLists.txt: {name} links {dep} but includes none of it")

    def reach(lib, seen):
        for dep in linked.get(lib, ()):
            if dep not in seen:
                seen.add(dep)
                reach(dep, seen)
        return seen

    for lib, targets in sorted(used.items()):
        if lib == "host":
            continue  # the host program loads the library; it links none of it
        for target in sorted(targets - reach(lib, set())):
            faults.append(f"{lib}: includes {target} without linking it")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    faults = []
    used = check_includes(root, faults)
    check_links(root, used, faults)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layer fault(s)")
        return 1
    print("layers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
