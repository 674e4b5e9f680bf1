#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later

# The menu of a StatusNotifierItem, used as a panel uses it: "sni_menu.py SERVICE" writes the
# labels of its items, "-" for a separator, one a line; "sni_menu.py SERVICE LABEL" clicks the
# item with that label.
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

service = sys.argv[1]
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(path, interface, method, signature, args, reply):
    return bus.call_sync(service, path, interface, method, GLib.Variant(signature, args),
                         GLib.VariantType(reply), Gio.DBusCallFlags.NONE, 5000, None).unpack()


menu = call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get", "(ss)",
            ("org.kde.StatusNotifierItem", "Menu"), "(v)")[0]
_, (_, _, children) = call(menu, "com.canonical.dbusmenu", "GetLayout", "(iias)", (0, -1, []),
                           "(u(ia{sv}av))")
items = []
for item_id, properties, _ in children:
    separator = properties.get("type") == "separator"
    items.append((item_id, "-" if separator else properties.get("label", "")))

if len(sys.argv) == 2:
    for _, label in items:
        print(label)
    sys.exit(0)
for item_id, label in items:
    if label == sys.argv[2]:
        call(menu, "com.canonical.dbusmenu", "Event", "(isvu)",
             (item_id, "clicked", GLib.Variant("i", 0), 0), "()")
        sys.exit(0)
sys.exit("no item labelled " + sys.argv[2])
