// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class CheckListBox;

// Gives the list, once built, what screen readers see of it: a list whose lines are items with
// their check marks. Qt's own items call the current line focused even while the focus is
// elsewhere; here the current line holds the focus only while the list has it, and the list then
// leaves it to that line, so one object has the focus at a time. The items' Toggle action flips a
// line's mark as Space does.
void makeAccessible(CheckListBox* list);
