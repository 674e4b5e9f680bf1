// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class SpinEdit;

// Gives the field, once built, what screen readers see of it, as of Qt's own spin box: a spin
// button whose value is the whole number its text holds, bounded only as the stepping is, with
// Increase and Decrease actions that step it as the arrow buttons and the Up and Down keys do.
// Its text reads and edits as a line edit's. The arrow buttons are parts of it, not objects of
// their own.
void makeAccessible(SpinEdit* edit);
