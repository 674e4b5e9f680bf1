#include "ui/TrayIcon.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

namespace {
// Whether two pixels are far apart: the renderer smooths edges, so edge pixels mix colours.
bool farApart(QRgb a, QRgb b)
{
    const auto apart = [](int x, int y) { return qAbs(x - y) > 128; };
    return apart(qAlpha(a), qAlpha(b)) || apart(qRed(a), qRed(b)) || apart(qGreen(a), qGreen(b)) ||
           apart(qBlue(a), qBlue(b));
}
} // namespace

// The desktop theme's scalable icon is the tray's drawing: rendered at the sizes of the theme's
// pictures it gives those pictures, but for the edges of its shapes.
class IconsTest : public QObject
{
    Q_OBJECT

private slots:
    void scalableIconIsTheSameDrawing_data();
    void scalableIconIsTheSameDrawing();
};

void IconsTest::scalableIconIsTheSameDrawing_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 32, 64, 256})
        QTest::addRow("%d", size) << size;
}

void IconsTest::scalableIconIsTheSameDrawing()
{
    QFETCH(int, size);
    QSvgRenderer renderer(QStringLiteral(SCALABLE_ICON));
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 32, 32));
    QImage svg(size, size, QImage::Format_ARGB32);
    svg.fill(Qt::transparent);
    QPainter painter(&svg);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();

    const QImage png = dishImage(size, false);
    int differing = 0;
    int drawn = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            differing += farApart(svg.pixel(x, y), png.pixel(x, y));
            drawn += qAlpha(png.pixel(x, y)) != 0;
        }
    }
    QVERIFY(drawn > size * size / 5);
    QVERIFY2(differing <= drawn / 20,
             qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(drawn)));
}

QTEST_MAIN(IconsTest)
#include "tst_icons.moc"
