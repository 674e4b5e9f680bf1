#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""Does the action named in the fourth argument of the first object of the role and the name in
the second and third arguments, in the running application named in the first, as a screen
reader would. Fails when there is no such object or action."""
import sys

from atspi_tree import application


def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        found = find(child, role, name) if child is not None else None
        if found is not None:
            return found
    return None


def main():
    app_name, role, name, wanted = sys.argv[1:5]
    node = find(application(app_name, 5), role, name)
    if node is None:
        sys.exit(f"no {role} '{name}'")
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if wanted not in names:
        sys.exit(f"{role} '{name}' has no action {wanted}, only {names}")
    action.doAction(names.index(wanted))


main()
