// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/style/Contrast.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cmath>

namespace {

// What surrounds a control is the window or base colour as the style paints it, which may be a
// shade off (Fusion fills a group box a little darker, a menu a little lighter): an edge keeps a
// tenth to spare.
constexpr double EdgeContrast = PartContrast * 1.1;

// The thin strokes of small text cover few pixels whole, so that as painted it may read at little
// more than 80 % of its colours' ratio: the colours picked for text keep a third to spare.
constexpr double PaintedTextContrast = TextContrast * 4 / 3;

double luminance(const QColor& colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor mixed(const QColor& from, const QColor& to, float share)
{
    const auto mix = [share](float a, float b) { return a + (b - a) * share; };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()));
}

// White or black, whichever stands out more from the colour: by 4.58 at least, as their ratios
// multiply to 21.
QColor farthestFrom(const QColor& colour)
{
    return contrastRatio(Qt::white, colour) > contrastRatio(Qt::black, colour) ? Qt::white
                                                                               : Qt::black;
}

// Follows the palette behind the widget; a child of the widget, so it goes with it.
class DesignedColour : public QObject
{
public:
    DesignedColour(QWidget* widget, QPalette::ColorRole role)
        : QObject(widget)
        , m_widget(widget)
        , m_role(role)
    {
        widget->installEventFilter(this);
    }

    QPalette::ColorRole role() const { return m_role; }

    void set(const QColor& colour)
    {
        m_colour = colour;
        apply();
    }

protected:
    // A palette set here that changes nothing sends no further change.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        const QWidget* parent = m_widget->parentWidget();
        const QPalette behind = parent ? parent->palette() : QApplication::palette(m_widget);
        const QColor background = behind.color(QPalette::Window);
        const QColor text = behind.color(QPalette::WindowText);
        QColor shown = m_colour;
        // Black, the design's plain text, has no hue to keep: the palette's text stands in.
        if (contrastRatio(shown, background) < PaintedTextContrast && shown.hsvSaturation() == 0)
            shown = text;
        QPalette palette = m_widget->palette();
        palette.setColor(m_role, standingOut(shown, background, text, PaintedTextContrast));
        m_widget->setPalette(palette);
    }

    QWidget* m_widget;
    QPalette::ColorRole m_role;
    QColor m_colour;
};

} // namespace

QColor standingOut(const QColor& colour, const QColor& background, const QColor& towards,
                   double contrast)
{
    const QColor pole = farthestFrom(background);
    // Fine enough that a colour goes little further than it must: a step is four levels at most.
    constexpr int steps = 64;
    const struct
    {
        QColor from, to;
    } legs[] = {{colour, towards}, {towards, pole}};
    for (const auto& leg : legs) {
        for (int step = 0; step <= steps; ++step) {
            const QColor candidate = mixed(leg.from, leg.to, float(step) / steps);
            if (contrastRatio(candidate, background) >= contrast)
                return candidate;
        }
    }
    return pole;
}

QColor edgeColour(const QPalette& palette, bool focused)
{
    const QColor start = palette.color(focused ? QPalette::Highlight : QPalette::Mid);
    const QColor text = palette.color(QPalette::WindowText);
    return standingOut(standingOut(start, palette.color(QPalette::Window), text, EdgeContrast),
                       palette.color(QPalette::Base), text, EdgeContrast);
}

QPalette withReadableSelection(QPalette palette)
{
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        palette.setColor(group, QPalette::Highlight,
                         standingOut(palette.color(group, QPalette::Highlight), text,
                                     farthestFrom(text), PaintedTextContrast));
    }
    return palette;
}

void setDesignedColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    DesignedColour* designed = nullptr;
    for (QObject* child : widget->children()) {
        auto* candidate = dynamic_cast<DesignedColour*>(child);
        if (candidate && candidate->role() == role)
            designed = candidate;
    }
    if (!designed)
        designed = new DesignedColour(widget, role);
    designed->set(colour);
}
