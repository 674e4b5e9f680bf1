// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// The contrast text needs against its background to be read easily, and the contrast that lets
// the parts of a control be made out, as WCAG 2 measures them.
constexpr double TextContrast = 4.5;
constexpr double PartContrast = 3.0;

// A colour that stands out from the background by the contrast given: the colour itself where it
// does, else mixed with `towards` just enough, and where even that colour falls short, with white
// or black beyond it.
QColor standingOut(const QColor& colour, const QColor& background, const QColor& towards,
                   double contrast);

// The colour of a control's edge: the palette's Mid, or its Highlight for the control that shows
// the keyboard focus, standing out from the window around the control and from the base inside
// it, however close the two are, as on a dark palette.
QColor edgeColour(const QPalette& palette, bool focused = false);

// The palette with the highlight of each of its groups taken darker or lighter just enough for the
// highlighted text to read on it as painted.
QPalette withReadableSelection(QPalette palette);

// Gives a widget's text (role WindowText or ButtonText) a colour the design fixes, kept readable
// on the window background of the palette behind the widget, now and whenever that palette
// changes. Black, the design's plain text, gives way to the palette's text colour; another
// colour, as the blue under the mouse, is mixed with that text colour just enough.
void setDesignedColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
