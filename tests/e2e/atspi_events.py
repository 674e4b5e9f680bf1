#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""Prints the accessibility events the stories wait for, one a line as they come: the event's
type, the role and the name of the object it comes from, and its first detail (for a state: 1
gained, 0 lost), separated by tabs. Prints "ready" once it listens."""
import pyatspi

EVENTS = ("object:state-changed:checked", "object:state-changed:focused", "focus:",
          "object:property-change:accessible-value")


def heard(event):
    try:
        role, name = event.source.getRoleName(), event.source.name
    except Exception as error:  # an object gone before it could be asked
        role, name = "?", str(error)
    print(f"{event.type}\t{role}\t{name}\t{event.detail1}", flush=True)


pyatspi.Registry.registerEventListener(heard, *EVENTS)
print("ready", flush=True)
pyatspi.Registry.start()
