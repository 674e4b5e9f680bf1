#include "MainWindowFixture.h"
#include "ModalWindow.h"
#include "model/Error.h"
#include "ui/FlatButton.h"
#include "ui/uSettings.h"
#include "ui/uViewLog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
QList<QMessageBox*> visibleMessageBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.append(box);
    return boxes;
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
    for (QMessageBox* box : visibleMessageBoxes())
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

    const bool modal = whileModal([this] { form()->Viewlog1Click(); }, [](QWidget*) {});

    QVERIFY(!modal);
    const QList<QMessageBox*> boxes = visibleMessageBoxes();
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

    QPointer<QWidget> viewer;
    QStringList shown;
    const bool modal = whileModal([this] { form()->Viewlog1Click(); },
                                  [&](QWidget* window) {
                                      viewer = window;
                                      auto* frm = qobject_cast<TfrmViewLog*>(window);
                                      QVERIFY(frm);
                                      for (int row = 0; row < frm->lxViewLog->count(); ++row)
                                          shown.append(frm->lxViewLog->item(row)->text());
                                      QTest::mouseClick(frm->sbExit, Qt::LeftButton);
                                  });

    QVERIFY(modal);
    QCOMPARE(shown, lines);
    QVERIFY(viewer.isNull());
}

void ViewerTest::longLineScrollsSideways()
{
    const QByteArray longLine(3000, 'w');
    writeFile(QStringLiteral("wide.log"), "short\n" + longLine + "\nshort\n");
    form()->edLogName->setText(QStringLiteral("wide.log"));

    whileModal([this] { form()->Viewlog1Click(); },
               [&](QWidget* window) {
                   auto* frm = qobject_cast<TfrmViewLog*>(window);
                   QVERIFY(frm);
                   QListWidget* list = frm->lxViewLog;
                   QCOMPARE(list->visualItemRect(list->item(0)).height(), 13);
                   QScrollBar* bar = list->horizontalScrollBar();
                   const int textWidth =
                       list->fontMetrics().horizontalAdvance(QString::fromLatin1(longLine));
                   QVERIFY(bar->maximum() > 0);
                   QVERIFY2(bar->maximum() + list->viewport()->width() >= textWidth,
                            qPrintable(QStringLiteral("scroll range %1 + %2, text %3")
                                           .arg(bar->maximum())
                                           .arg(list->viewport()->width())
                                           .arg(textWidth)));
               });
}

void ViewerTest::everyOpeningIsFresh()
{
    writeFile(QStringLiteral("event.log"), "one\n");
    form()->edLogName->setText(QStringLiteral("event.log"));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();

    for (int opening = 0; opening < 2; ++opening) {
        whileModal([this] { form()->Viewlog1Click(); },
                   [&](QWidget* window) {
                       auto* frm = qobject_cast<TfrmViewLog*>(window);
                       QVERIFY(frm);
                       QCOMPARE(frm->windowTitle(), QStringLiteral("Quillstead event log"));
                       QCOMPARE(frm->size(), QSize(544, 375));
                       QVERIFY((frm->frameGeometry().center() - screenCentre).manhattanLength() <=
                               4);
                       QCOMPARE(frm->lxViewLog->count(), 1);
                       QCOMPARE(frm->Panel1->height(), 29);
                       QCOMPARE(frm->sbExit->geometry(), QRect(8, 4, 65, 21));
                       // What the user does to one window must not carry over to the next.
                       frm->resize(300, 200);
                       frm->move(10, 10);
                       frm->lxViewLog->addItem(QStringLiteral("extra"));
                   });
    }
}

void ViewerTest::unreadableFileRaises()
{
    const QString name = m_dir.filePath(QStringLiteral("pipe.log"));
    QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    form()->edLogName->setText(name);

    QString message;
    const bool modal = whileModal(
        [&] {
            try {
                form()->Viewlog1Click();
            } catch (const Error& error) {
                message = error.message();
            }
        },
        [](QWidget*) {});

    QCOMPARE(message, QStringLiteral("Cannot open file %1").arg(name));
    QVERIFY(!modal);
    QVERIFY(visibleMessageBoxes().isEmpty());
}

QTEST_MAIN(ViewerTest)
#include "tst_viewer.moc"
