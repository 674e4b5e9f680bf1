#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""Prints the accessibility tree of the running application named in the first argument, one
object a line: the path of roles and names from the application down, then its role, its name,
the names of the objects it is labelled by and its states. Waits up to the seconds given second
(default 10) for the application to appear on the bus."""
import sys
import time

import pyatspi


def walk(node, path, out):
    role, name = node.getRoleName(), node.name
    labels = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    states = [pyatspi.stateToString(state) for state in node.getState().getStates()]
    here = path + [f"{role}:{name}"]
    out.append("\t".join([" > ".join(here), role, name, ",".join(labels), ",".join(states)]))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, here, out)


def main():
    wanted = sys.argv[1].lower()
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 10)
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
        apps = [a for a in apps if a is not None and a.name.lower() == wanted]
        if apps or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    if not apps:
        sys.exit(f"no application {sys.argv[1]} on the accessibility bus")
    out = []
    walk(apps[0], [], out)
    print("\n".join(out))


main()
