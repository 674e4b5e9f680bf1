#pragma once

#include "platform/ErrorReport.h"
#include "platform/TimerList.h"
#include "ui/uSettings.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A shown main window over a fresh, empty settings folder, with the start-up pass held back
// and every error report collected. A test ends with no report left unexamined.
struct MainWindowFixture
{
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<TForm1> form;
    QStringList errors;

    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        setErrorPresenter([this](const QString& text) { errors.append(text); });
    }

    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        qputenv("XDG_CONFIG_HOME", home->path().toLocal8Bit());
        errors.clear();
        form = std::make_unique<TForm1>();
        form->timerList().setEnabled(TimerList::StartTimerHandle, false);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup()
    {
        form.reset();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    // A control of the window by its name.
    template <typename Widget = QWidget>
    Widget* control(const QString& name) const
    {
        auto* widget = form->findChild<Widget*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
};
