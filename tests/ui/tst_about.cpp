// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowFixture.h"
#include "ModalWindow.h"
#include "platform/ErrorReport.h"
#include "platform/VersionRecord.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/HoverLabel.h"
#include "ui/windows/AboutBox.h"
#include "ui/windows/MainWindow.h"

#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

class AboutTest : public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void showsVersionRecord_data();
    void showsVersionRecord();
    void aboutClickShowsFreshBoxEachTime();
    void labelsTurnBlueUnderTheMouse_data();
    void labelsTurnBlueUnderTheMouse();
};

void AboutTest::showsVersionRecord_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("the tool") << QStringLiteral(QUILLSTEAD_BINARY)
                              << QStringList{"Quillstead", "1.0.1.0", "(C) Quillstead developers",
                                             "https://quillstead.example.org/"};
    QTest::newRow("empty FileVersion")
        << QStringLiteral(EMPTY_VERSION_BINARY)
        << QStringList{"Quillstead", "3.14.159.2653", "(C) Quillstead developers", ""};
    QTest::newRow("no record") << QCoreApplication::applicationFilePath()
                               << QStringList{"", "", "", ""};
}

void AboutTest::showsVersionRecord()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, labels);
    TAboutBox box;
    box.showVersion(VersionRecord::read(fileName));
    const QStringList shown = {box.lbProductName->text(), box.lbVersion->text(),
                               box.lbCopyright->text(), box.lbComments->text()};
    QCOMPARE(shown, labels);
}

void AboutTest::aboutClickShowsFreshBoxEachTime()
{
    TForm1& form = *this->form();
    const BlockWatch mainWindow(&form);
    QList<QPointer<QWidget>> boxes;
    for (int showing = 0; showing < 2; ++showing) {
        const bool modal =
            whileModal([&form] { reportWhenDone(form.mn1AboutClick(), &form); },
                       [&](QWidget* window) {
                           boxes.append(window);
                           auto* box = qobject_cast<TAboutBox*>(window);
                           QVERIFY(box);
                           QCOMPARE(box->windowTitle(), QStringLiteral("Quillstead"));
                           QCOMPARE(box->size(), QSize(298, 207));
                           QCOMPARE(box->parentWidget(), nullptr);
                           const QPoint centre = box->screen()->availableGeometry().center();
                           QVERIFY((box->frameGeometry().center() - centre).manhattanLength() <= 4);
                           QVERIFY(mainWindow.blocked());
                           // This test program carries no version record.
                           QCOMPARE(box->lbProductName->text(), QString());
                           QCOMPARE(box->lbVersion->text(), QString());
                           box->lbVersion->setText(QStringLiteral("stale"));
                           QTest::mouseClick(box->sbOK, Qt::LeftButton);
                       });
        QVERIFY(modal);
    }
    QCOMPARE(boxes.size(), 2);
    QTRY_VERIFY(boxes.at(0).isNull() && boxes.at(1).isNull());
    QVERIFY(!mainWindow.blocked());
}

void AboutTest::labelsTurnBlueUnderTheMouse_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"lbProductName", "lbVersion", "lbCopyright", "RxLabel1", "lbComments"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void AboutTest::labelsTurnBlueUnderTheMouse()
{
    QFETCH(QString, name);
    TAboutBox box;
    box.showVersion(VersionRecord::read(QStringLiteral(QUILLSTEAD_BINARY)));
    box.show();
    auto* label = box.findChild<QLabel*>(name);
    QVERIFY(label);
    const auto colour = [label] { return label->palette().color(QPalette::WindowText); };
    QCOMPARE(colour(), QColor(Qt::black));

    const QPointF inside(2, 2);
    QEnterEvent enter(inside, label->mapTo(&box, inside), label->mapToGlobal(inside));
    QApplication::sendEvent(label, &enter);
    QCOMPARE(colour(), QColor(Qt::blue));
    for (QLabel* other : box.findChildren<QLabel*>())
        if (other != label && other != box.Image1)
            QCOMPARE(other->palette().color(QPalette::WindowText), QColor(Qt::black));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    QCOMPARE(colour(), QColor(Qt::black));
}

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
