// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContrastRatio.h"
#include "HelperProcess.h"
#include "ui/style/Pictures.h"
#include "ui/widgets/EditButton.h"
#include "ui/widgets/FlatButton.h"

#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {
// The least contrast that lets a shape be made out (WCAG's for the parts of a user interface).
constexpr double VisibleContrast = 3.0;

// The sizes of the desktop theme that the tool's icon comes in.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Whether two pixels are far apart: the renderer smooths edges, so edge pixels mix colours.
bool farApart(QRgb a, QRgb b)
{
    const auto apart = [](int x, int y) { return qAbs(x - y) > 128; };
    return apart(qAlpha(a), qAlpha(b)) || apart(qRed(a), qRed(b)) || apart(qGreen(a), qGreen(b)) ||
           apart(qBlue(a), qBlue(b));
}

// The pixels of one picture that match no pixel at their place in the other or up to reach pixels
// from it.
int unmatched(const QImage& picture, const QImage& other, int reach = 1)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            bool matched = false;
            for (int dy = -reach; dy <= reach && !matched; ++dy)
                for (int dx = -reach; dx <= reach && !matched; ++dx)
                    matched = other.valid(x + dx, y + dy) &&
                              !farApart(picture.pixel(x, y), other.pixel(x + dx, y + dy));
            count += !matched;
        }
    }
    return count;
}

QImage rendered(QSvgRenderer& renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return image;
}

// What a picture with transparent parts looks like on a panel of one colour.
QImage onPanel(const QImage& picture, QColor panel)
{
    QImage shown(picture.size(), QImage::Format_ARGB32);
    shown.fill(panel);
    QPainter painter(&shown);
    painter.drawImage(0, 0, picture);
    painter.end();
    return shown;
}

// The files below a folder, named from there, sorted.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}
// The blocks of ratio x ratio pixels whose pixels are not all alike: a picture enlarged pixel by
// pixel has none.
int mixedBlocks(const QImage& picture, int ratio)
{
    int mixed = 0;
    for (int top = 0; top + ratio <= picture.height(); top += ratio) {
        for (int left = 0; left + ratio <= picture.width(); left += ratio) {
            bool alike = true;
            for (int y = top; y < top + ratio && alike; ++y)
                for (int x = left; x < left + ratio && alike; ++x)
                    alike = picture.pixel(x, y) == picture.pixel(left, top);
            mixed += !alike;
        }
    }
    return mixed;
}

// Whether the opaque pixels of the picture stand somewhere in the image, each as it is.
bool showsPicture(const QImage& image, const QImage& picture)
{
    for (int top = 0; top + picture.height() <= image.height(); ++top) {
        for (int left = 0; left + picture.width() <= image.width(); ++left) {
            bool same = true;
            for (int y = 0; y < picture.height() && same; ++y) {
                for (int x = 0; x < picture.width() && same; ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    same = qAlpha(pixel) != 255 || image.pixel(left + x, top + y) == pixel;
                }
            }
            if (same)
                return true;
        }
    }
    return false;
}

using Picture = std::function<QIcon()>;

} // namespace

Q_DECLARE_METATYPE(Picture)

// The dish as the tray and the desktop theme show it: the same drawing at every size, seen on
// dark and light panels alike, the beam of the lit picture whole. The buttons' pictures at the
// pixel ratio of a dense screen.
class IconsTest : public QObject
{
    Q_OBJECT

private slots:
    void keptIconsAreWhatThePainterPaints();
    void installedIconsAreOneDrawing_data();
    void installedIconsAreOneDrawing();
    void dishShowsOnDarkAndLightPanels_data();
    void dishShowsOnDarkAndLightPanels();
    void beamStaysInside_data();
    void beamStaysInside();
    void buttonPicturesArePaintedForTheRatio_data();
    void buttonPicturesArePaintedForTheRatio();
    void buttonsShowThePictureForTheirRatio_data();
    void buttonsShowThePictureForTheirRatio();
};

// The icons kept in the tree are make_icons' output from the drawing as it is now: the same files,
// the same pixels, and a scalable picture that renders as the one it writes. After a change to
// the drawing, `cmake --build build --target update_icons` paints them again.
void IconsTest::keptIconsAreWhatThePainterPaints()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList arguments{dir.path()};
    for (const int size : IconSizes)
        arguments << QString::number(size);
    QProcess painter;
    endWithTest(painter);
    painter.start(QStringLiteral(MAKE_ICONS), arguments);
    QVERIFY(painter.waitForFinished(60000));
    QVERIFY2(painter.exitStatus() == QProcess::NormalExit && painter.exitCode() == 0,
             painter.readAllStandardError().constData());

    const QString kept = QStringLiteral(ICON_FOLDER);
    const QStringList files = filesBelow(dir.path());
    QCOMPARE(filesBelow(kept), files);
    for (const QString& file : files) {
        if (!file.endsWith(QLatin1String(".png")))
            continue;
        const QImage painted = QImage(dir.filePath(file)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!painted.isNull(), qPrintable(file));
        QVERIFY2(QImage(kept + u'/' + file).convertToFormat(QImage::Format_ARGB32) == painted,
                 qPrintable(file + QStringLiteral(" is not what make_icons paints")));
    }
    const QString svg = QStringLiteral("scalable/apps/quillstead.svg");
    QSvgRenderer painted(dir.filePath(svg));
    QSvgRenderer keptSvg(kept + u'/' + svg);
    QVERIFY(painted.isValid() && keptSvg.isValid());
    for (const int size : {16, 32, 256})
        QVERIFY2(rendered(keptSvg, size) == rendered(painted, size),
                 qPrintable(QStringLiteral("%1 at %2 pixels is not what make_icons paints")
                                .arg(svg)
                                .arg(size)));
}

void IconsTest::installedIconsAreOneDrawing_data()
{
    QTest::addColumn<int>("size");
    for (const int size : IconSizes)
        QTest::addRow("%d", size) << size;
}

// The theme's pictures are the tray's drawing, and the scalable icon rendered at their sizes
// gives them again but for the edges of its shapes: the renderer smooths them, and below 32
// pixels the pictures widen the light edge to a whole pixel. There a pixel may match one next
// to it.
void IconsTest::installedIconsAreOneDrawing()
{
    QFETCH(int, size);
    const QImage png = QImage(QStringLiteral(ICON_FOLDER "/%1x%1/apps/quillstead.png").arg(size))
                           .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(png.size(), QSize(size, size));
    QVERIFY(png == dishImage(size, false));

    QSvgRenderer renderer(QStringLiteral(ICON_FOLDER "/scalable/apps/quillstead.svg"));
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 32, 32));
    // Premultiplied, so that the colour of a pixel nothing covers does not count.
    const QImage svg =
        rendered(renderer, size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage drawing = png.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    int drawn = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            drawn += qAlpha(png.pixel(x, y)) != 0;
    QVERIFY(drawn > size * size / 5);
    const int differing = unmatched(svg, drawing) + unmatched(drawing, svg);
    QVERIFY2(differing <= drawn / 20,
             qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(drawn)));
}

void IconsTest::dishShowsOnDarkAndLightPanels_data()
{
    QTest::addColumn<bool>("lit");
    QTest::addColumn<int>("size");
    QTest::addColumn<QColor>("panel");
    for (const bool lit : {false, true})
        for (const int size : {16, 22, 24, 32, 48, 256})
            for (const QColor& panel : {QColor(Qt::black), QColor(Qt::white)})
                QTest::addRow("%s %d on %s", lit ? "lit" : "idle", size,
                              panel == Qt::black ? "black" : "white")
                    << lit << size << panel;
}

// On either panel the stand can be made out: it is black, with a light edge for a dark panel.
void IconsTest::dishShowsOnDarkAndLightPanels()
{
    QFETCH(bool, lit);
    QFETCH(int, size);
    QFETCH(QColor, panel);
    const QImage picture = dishImage(size, lit);
    const QImage shown = onPanel(picture, panel);
    // The base and the pole below the dish, on the 32-unit grid of the drawing.
    const qreal unit = size / 32.0;
    const QRect stand = QRectF(8 * unit, 22 * unit, 16 * unit, 10 * unit).toAlignedRect();
    int opaque = 0;
    int visible = 0;
    for (int y = stand.top(); y <= stand.bottom(); ++y) {
        for (int x = stand.left(); x <= stand.right(); ++x) {
            opaque += qAlpha(picture.pixel(x, y)) != 0;
            visible += contrastRatio(shown.pixel(x, y), panel.rgb()) >= VisibleContrast;
        }
    }
    QVERIFY(opaque > 0);
    QVERIFY2(visible >= opaque / 4,
             qPrintable(QStringLiteral("%1 of the stand's %2 pixels stand out from the panel")
                            .arg(visible)
                            .arg(opaque)));
}

void IconsTest::beamStaysInside_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 22, 24, 32, 48, 64, 256})
        QTest::addRow("%d", size) << size;
}

// The beam, what the lit picture adds, keeps a margin of a pixel and at least a unit of the
// drawing from every edge.
void IconsTest::beamStaysInside()
{
    QFETCH(int, size);
    const QImage idle = dishImage(size, false);
    const QImage lit = dishImage(size, true);
    const int margin = qMax(1, size / 32);
    const QRect inside(margin, margin, size - 2 * margin, size - 2 * margin);
    int beam = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (qAlpha(lit.pixel(x, y)) == 0 || qAlpha(idle.pixel(x, y)) != 0)
                continue;
            ++beam;
            QVERIFY2(inside.contains(x, y),
                     qPrintable(QStringLiteral("beam pixel at %1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(beam >= size * size / 64);
}

void IconsTest::buttonPicturesArePaintedForTheRatio_data()
{
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<int>("ratio");
    for (const int ratio : {2, 3}) {
        QTest::addRow("open folder at %d", ratio) << Picture(openFolderPicture) << ratio;
        QTest::addRow("diskette at %d", ratio) << Picture(diskettePicture) << ratio;
    }
}

// At 200 % (QT_SCALE_FACTOR=2, a desktop at 192 dpi) a picture is painted with twice the pixels:
// the same picture, but with finer steps along its slanted edges than the small one enlarged.
void IconsTest::buttonPicturesArePaintedForTheRatio()
{
    QFETCH(Picture, picture);
    QFETCH(int, ratio);
    const QIcon icon = picture();
    const QSize size = icon.availableSizes().value(0);
    const QPixmap dense = icon.pixmap(size, ratio);
    QCOMPARE(dense.size(), size * ratio);
    QCOMPARE(dense.devicePixelRatio(), qreal(ratio));

    const QImage fine = dense.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage enlarged = icon.pixmap(size, 1)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32)
                                .scaled(fine.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Within a pixel of the small picture, but for a few where its slanted edges step
    // elsewhere.
    int drawn = 0;
    for (int y = 0; y < fine.height(); ++y)
        for (int x = 0; x < fine.width(); ++x)
            drawn += qAlpha(fine.pixel(x, y)) != 0;
    const int differing = unmatched(fine, enlarged, ratio);
    QVERIFY2(differing <= drawn / 100,
             qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(drawn)));
    const int mixed = mixedBlocks(fine, ratio);
    QVERIFY2(
        mixed >= 3,
        qPrintable(QStringLiteral("%1 blocks finer than the small picture's pixels").arg(mixed)));
}

void IconsTest::buttonsShowThePictureForTheirRatio_data()
{
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<bool>("flat");
    QTest::newRow("Save") << Picture(diskettePicture) << true;
    QTest::newRow("picker") << Picture(openFolderPicture) << false;
}

// The Save button and a picker's button show the picture painted for the pixel ratio of their
// screen: the picture itself in a plain run, twice as fine in the run at QT_SCALE_FACTOR=2.
void IconsTest::buttonsShowThePictureForTheirRatio()
{
    QFETCH(Picture, picture);
    QFETCH(bool, flat);
    std::unique_ptr<QWidget> button;
    QWidget* drawn = nullptr;
    if (flat) {
        button = std::make_unique<FlatButton>(QStringLiteral("Save"), picture(), 8);
        button->resize(69, 25);
        drawn = button.get();
    } else {
        auto* field = new EditButton(picture());
        button.reset(field);
        field->resize(201, 21);
        drawn = field->button();
    }
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.get()));
    const qreal ratio = drawn->devicePixelRatioF();
    QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());

    const QIcon icon = picture();
    const QImage painted = icon.pixmap(icon.availableSizes().value(0), ratio)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
    QVERIFY(showsPicture(drawn->grab().toImage().convertToFormat(QImage::Format_ARGB32), painted));
}

QTEST_MAIN(IconsTest)
#include "tst_icons.moc"
