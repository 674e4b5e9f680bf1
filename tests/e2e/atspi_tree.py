#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""Prints the accessibility tree of the running application named in the first argument, one
object a line: the path of roles and names from the application down, then its role, its name,
the names of the objects it is labelled by, its states, its value with the least and the
greatest (empty for an object without one) and the names of its actions. Waits up to the
seconds given second (default 10) for the application to appear on the bus."""
import sys
import time

import pyatspi


def application(name, seconds):
    """The application of that name on the accessibility bus; ends the script when none comes."""
    deadline = time.monotonic() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
        apps = [a for a in apps if a is not None and a.name.lower() == name.lower()]
        if apps or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    if not apps:
        sys.exit(f"no application {name} on the accessibility bus")
    return apps[0]


def value_of(node):
    try:
        value = node.queryValue()
    except NotImplementedError:
        return ""
    return f"{value.currentValue:g} {value.minimumValue:g} {value.maximumValue:g}"


def actions_of(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return ""
    return ",".join(action.getName(i) for i in range(action.nActions))


def walk(node, path, out):
    role, name = node.getRoleName(), node.name
    labels = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    states = [pyatspi.stateToString(state) for state in node.getState().getStates()]
    here = path + [f"{role}:{name}"]
    out.append("\t".join([" > ".join(here), role, name, ",".join(labels), ",".join(states),
                          value_of(node), actions_of(node)]))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, here, out)


def main():
    app = application(sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 10)
    out = []
    walk(app, [], out)
    print("\n".join(out))


if __name__ == "__main__":
    main()
