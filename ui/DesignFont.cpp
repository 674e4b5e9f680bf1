#include "ui/DesignFont.h"

#include <QStringList>

QFont designFont()
{
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   QStringList{QStringLiteral("Microsoft Sans Serif"),
                                               QStringLiteral("Liberation Sans"),
                                               QStringLiteral("Arimo"), QStringLiteral("Arial"),
                                               QStringLiteral("DejaVu Sans Condensed")});
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
