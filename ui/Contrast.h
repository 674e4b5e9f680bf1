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

// Gives a widget's text (role WindowText or ButtonText) a colour the design fixes, kept readable
// on the window background of the palette behind the widget, now and whenever that palette
// changes. Black, the design's plain text, gives way to the palette's text colour; another
// colour, as the blue under the mouse, is mixed with that text colour just enough.
void setDesignedColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
