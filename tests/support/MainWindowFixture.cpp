// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowFixture.h"

#include "platform/ErrorReport.h"
#include "platform/TimerList.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

MainWindowFixture::MainWindowFixture() = default;
MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    setErrorPresenter([this](const QString& text) { m_errors.append(text); });
}

void MainWindowFixture::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("XDG_CONFIG_HOME", m_home->path().toLocal8Bit());
    m_errors.clear();
    restart();
}

void MainWindowFixture::restart()
{
    m_form.reset();
    m_form = std::make_unique<TForm1>();
    m_form->timerList().setEnabled(Scheduler::StartTimerHandle, false);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void MainWindowFixture::cleanup()
{
    m_form.reset();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
}
