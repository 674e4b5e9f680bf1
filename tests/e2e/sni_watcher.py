#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later

# A StatusNotifierWatcher that is its own host, as a panel with a D-Bus tray is: it takes the
# watcher's name on the session bus, answers as the freedesktop item protocol asks, and writes
# "item NAME" on standard output for each item that registers. SIGUSR1 makes the host leave
# while the watcher stays, as a desktop's panel does that restarts beside its watcher; SIGUSR2
# brings it back.
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"
# The properties must be in the introspection data: clients read them through it.
XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>
"""
items = []
state = {"host": True, "connection": None}


def call(connection, sender, path, interface, method, args, invocation):
    if method == "RegisterStatusNotifierItem":
        service = args.unpack()[0]
        # An item may give its object path alone; it then lives at the sender's name.
        name = sender if service.startswith("/") else service
        if name not in items:
            items.append(name)
        print("item", name, flush=True)
        connection.emit_signal(None, PATH, NAME, "StatusNotifierItemRegistered",
                               GLib.Variant("(s)", (name,)))
    invocation.return_value(None)


def get(connection, sender, path, interface, prop):
    return {
        "RegisteredStatusNotifierItems": GLib.Variant("as", items),
        "IsStatusNotifierHostRegistered": GLib.Variant("b", state["host"]),
        "ProtocolVersion": GLib.Variant("i", 0),
    }[prop]


def acquired(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    connection.register_object(PATH, info, call, get, None)
    state["connection"] = connection


def host(present):
    state["host"] = present
    change = "StatusNotifierHostRegistered" if present else "StatusNotifierHostUnregistered"
    state["connection"].emit_signal(None, PATH, NAME, change, None)
    print("host", "back" if present else "gone", flush=True)
    return GLib.SOURCE_CONTINUE


def named(connection, name):
    print("ready", flush=True)


def lost(connection, name):
    print("name lost", file=sys.stderr, flush=True)
    loop.quit()


loop = GLib.MainLoop()
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, host, False)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, host, True)
Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, acquired, named, lost)
loop.run()
