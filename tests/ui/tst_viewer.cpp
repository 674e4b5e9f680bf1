// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowFixture.h"
#include "MessageBoxes.h"
#include "ModalWindow.h"
#include "Tasks.h"
#include "TestFiles.h"
#include "platform/Error.h"
#include "ui/widgets/FlatButton.h"
#include "ui/windows/LogViewer.h"
#include "ui/windows/MainWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// A device that keeps the runs of text painted on it and where each starts, and draws nothing.
class TextRecorder : public QPaintDevice
{
public:
    struct Run
    {
        QPointF at;
        QString text;
    };

    explicit TextRecorder(QSize size)
        : m_size(size)
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QList<Run>& runs() const { return m_engine.runs; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 96;
        }
    }

private:
    struct Engine : QPaintEngine
    {
        QList<Run> runs;
        QTransform transform;

        Engine()
            : QPaintEngine(AllFeatures)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyTransform)
                transform = state.transform();
        }
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            runs.append({transform.map(at), item.text()});
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override
        {
        }
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLineF*, int) override {}
    };

    QSize m_size;
    mutable Engine m_engine;
};

QStringList rows(const QListView* list)
{
    QStringList shown;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row)
        shown.append(model->index(row, 0).data().toString());
    return shown;
}
} // namespace

class ViewerTest : public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void missingLogShowsOwnerlessBox_data();
    void missingLogShowsOwnerlessBox();
    void showsFileLines_data();
    void showsFileLines();
    void longLineScrollsSideways_data();
    void longLineScrollsSideways();
    void everyOpeningIsFresh();
    void unreadableFileRaises();

private:
    void writeFile(const QString& name, const QByteArray& contents);

    QTemporaryDir m_dir;
};

void ViewerTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path()));
    MainWindowFixture::initTestCase();
}

void ViewerTest::cleanup()
{
    for (QMessageBox* box : shownMessageBoxes())
        box->close();
    MainWindowFixture::cleanup();
}

void ViewerTest::writeFile(const QString& name, const QByteArray& contents)
{
    QFile file(m_dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

void ViewerTest::missingLogShowsOwnerlessBox_data()
{
    QTest::addColumn<QString>("logName");
    // The log writer falls back to a file named after the title; the viewer must not.
    QTest::newRow("empty name") << QString();
    QTest::newRow("no such file") << QStringLiteral("nothing.log");
    QTest::newRow("folder") << QStringLiteral("afolder");
}

void ViewerTest::missingLogShowsOwnerlessBox()
{
    QFETCH(QString, logName);
    writeFile(QStringLiteral("Quillstead"), "a line\n");
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("afolder")));
    form()->edLogName->setText(logName);

    finish(form()->Viewlog1Click());

    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    const QList<QMessageBox*> boxes = shownMessageBoxes();
    QCOMPARE(boxes.size(), 1);
    QMessageBox* box = boxes.first();
    QCOMPARE(box->text(), QStringLiteral("Log file not found"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Quillstead"));
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
    QCOMPARE(box->parentWidget(), nullptr);
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QVERIFY(form()->isEnabled());

    QPointer<QMessageBox> closed = box;
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(closed.isNull());
}

void ViewerTest::showsFileLines_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("last line without a break")
        << QByteArray("first\r\n\r\nlast") << QStringList{"first", "", "last"};
    QTest::newRow("NUL ends the text")
        << QByteArray("first\nsec\0ond\nthird\n", 20) << QStringList{"first", "sec"};
    QTest::newRow("UTF-8") << QByteArray("Stra\xc3\x9f"
                                         "e\n")
                           << QStringList{QString::fromUtf8("Stra\xc3\x9f"
                                                            "e")};
}

void ViewerTest::showsFileLines()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, lines);
    writeFile(QStringLiteral("event.log"), contents);
    form()->edLogName->setText(QStringLiteral("event.log"));

    const BlockWatch mainWindow(form());
    finish(form()->Viewlog1Click());
    QPointer<TfrmViewLog> viewer = qobject_cast<TfrmViewLog*>(QApplication::activeModalWidget());
    QVERIFY(viewer);
    QVERIFY(mainWindow.blocked());
    // The rows come from the file on the worker, a block at a time.
    QTRY_COMPARE(rows(viewer->lxViewLog), lines);
    const QStringList shown = rows(viewer->lxViewLog);
    // What a screen reader is given.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(viewer->lxViewLog);
    QVERIFY(list);
    QCOMPARE(list->childCount(), shown.size());
    for (int row = 0; row < shown.size(); ++row)
        QCOMPARE(list->child(row)->text(QAccessible::Name), shown.at(row));
    QTest::mouseClick(viewer->sbExit, Qt::LeftButton);
    QTRY_VERIFY(viewer.isNull());
    QVERIFY(!mainWindow.blocked());
}

void ViewerTest::longLineScrollsSideways_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("3,000 characters") << 3000;
    // Far past where Qt's own text width overflows.
    QTest::newRow("10 MB") << 10'000'000;
}

void ViewerTest::longLineScrollsSideways()
{
    QFETCH(int, length);
    const QByteArray tail = ",a.txt";
    const QByteArray longLine = QByteArray(length - tail.size(), 'w') + tail;
    writeFile(QStringLiteral("wide.log"), "short\n" + longLine + "\nshort\n");
    form()->edLogName->setText(QStringLiteral("wide.log"));

    finish(form()->Viewlog1Click());
    {
        auto* frm = qobject_cast<TfrmViewLog*>(QApplication::activeModalWidget());
        QVERIFY(frm);
        const auto closing = qScopeGuard([frm] { frm->close(); });
        QListView* list = frm->lxViewLog;
        QTRY_COMPARE(rows(list).value(1).size(), length);
        QCOMPARE(list->visualRect(list->model()->index(0, 0)).height(), 13);
        QScrollBar* bar = list->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());

        // Scrolled fully right, the long line is painted to its last character,
        // inside the list and not cut short.
        TextRecorder recorder(list->viewport()->size());
        list->viewport()->render(&recorder);
        const QRect row = list->visualRect(list->model()->index(1, 0));
        QString painted;
        qreal end = 0;
        const QFontMetricsF metrics(list->font());
        // Runs come in the order they are painted: left to right.
        for (const TextRecorder::Run& run : recorder.runs()) {
            QVERIFY2(!run.text.contains(QChar(0x2026)), qPrintable(run.text.right(40)));
            if (row.contains(run.at.toPoint())) {
                painted += run.text;
                end = run.at.x() + metrics.horizontalAdvance(run.text);
            }
        }
        QVERIFY2(painted.endsWith(QLatin1String(tail)), qPrintable(painted.right(40)));
        const int x = list->fontMetrics().horizontalAdvance(QLatin1Char('x'));
        QVERIFY2(
            end <= list->viewport()->width() && end > list->viewport()->width() - 3 * x,
            qPrintable(
                QStringLiteral("text ends at %1 in %2").arg(end).arg(list->viewport()->width())));
    }
}

void ViewerTest::everyOpeningIsFresh()
{
    writeFile(QStringLiteral("event.log"), "one\n");
    form()->edLogName->setText(QStringLiteral("event.log"));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();

    for (int opening = 0; opening < 2; ++opening) {
        finish(form()->Viewlog1Click());
        {
            QPointer<TfrmViewLog> frm =
                qobject_cast<TfrmViewLog*>(QApplication::activeModalWidget());
            QVERIFY(frm);
            QCOMPARE(frm->windowTitle(), QStringLiteral("Quillstead event log"));
            // Inside the window manager's frame: 544 x 375 with a designed frame around it.
            QCOMPARE(frm->size(), QSize(536, 348));
            QVERIFY((frm->frameGeometry().center() - screenCentre).manhattanLength() <= 4);
            QTRY_COMPARE(rows(frm->lxViewLog), QStringList{"one"});
            QCOMPARE(frm->Panel1->height(), 29);
            QCOMPARE(frm->sbExit->geometry(), QRect(8, 4, 65, 21));
            // What the user does to one window must not carry over to the next.
            frm->resize(300, 200);
            frm->move(10, 10);
            frm->lxViewLog->horizontalScrollBar()->setValue(10);
            frm->close();
            QTRY_VERIFY(frm.isNull());
        }
    }
}

void ViewerTest::unreadableFileRaises()
{
    const QString name = m_dir.filePath(QStringLiteral("pipe.log"));
    QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    form()->edLogName->setText(name);

    QCOMPARE(errorOf([&] { finish(form()->Viewlog1Click()); }),
             QStringLiteral("Cannot open file %1").arg(name));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(shownMessageBoxes().isEmpty());
}

QTEST_MAIN(ViewerTest)
#include "tst_viewer.moc"
