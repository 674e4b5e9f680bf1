// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/style/DesignFont.h"

#include <QApplication>
#include <QStringList>

#include <algorithm>
#include <vector>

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

namespace {

// A font's size as asked for: the face found rounds it to whole pixels. A size in pixels counts
// at 96 dots per inch, where Qt's own scaling has taken any other resolution out.
qreal pointsOf(const QFont& font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96;
}

} // namespace

qreal designScale(const QFont& generalFont)
{
    // The design's 8 points were its desktop's usual size. Here GTK, Plasma and Xfce give 10
    // points where the user chose nothing (Qt alone gives 9), so those keep the design as it is.
    constexpr qreal usualPoints = 10;
    return std::max(qreal(1), pointsOf(generalFont) / usualPoints);
}

std::unique_ptr<QApplication> startApplication(int& argc, char** argv)
{
    // Qt takes its own options out of argv and the X11 platform its startup id out of the
    // environment; a second start needs both again.
    const std::vector<char*> arguments(argv, argv + argc + 1);
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    auto application = std::make_unique<QApplication>(argc, argv);
    const qreal scale = designScale(QGuiApplication::font());
    if (scale == 1)
        return application;

    // Qt reads its scale factor when it starts, before the platform's theme tells the general
    // font: Qt starts again, at the scale, before any window exists. A factor of the user's own
    // multiplies.
    application.reset();
    std::copy(arguments.begin(), arguments.end(), argv);
    argc = int(arguments.size()) - 1;
    const bool ownFactorSet = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    const QByteArray ownFactor = qgetenv("QT_SCALE_FACTOR");
    bool valid = false;
    qreal factor = ownFactor.toDouble(&valid);
    if (!valid || factor <= 0)
        factor = 1;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor * scale, 'g', 8));
    if (!startupId.isEmpty())
        qputenv("DESKTOP_STARTUP_ID", startupId);
    application = std::make_unique<QApplication>(argc, argv);
    // Qt's own windows, such as message boxes, show the general font at its size, which the
    // factor grows too.
    QFont general = QGuiApplication::font();
    general.setPointSizeF(pointsOf(general) / scale);
    QApplication::setFont(general);
    // The commands the tool starts inherit the user's own factor only.
    if (ownFactorSet)
        qputenv("QT_SCALE_FACTOR", ownFactor);
    else
        qunsetenv("QT_SCALE_FACTOR");
    return application;
}
