// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tray/AutoTrayWait.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
// How long after the start Autotray waits for a notification area: a panel started with the
// session may come up a few seconds after the tool. A test that waits for the end of the wait
// makes it shorter with QUILLSTEAD_AUTOTRAY_PATIENCE (seconds).
std::chrono::seconds autoTrayPatience()
{
    bool given = false;
    const int seconds = qEnvironmentVariableIntValue("QUILLSTEAD_AUTOTRAY_PATIENCE", &given);
    return std::chrono::seconds(given && seconds >= 0 ? seconds : 30);
}
} // namespace

AutoTrayWait::AutoTrayWait(QObject* parent)
    : QObject(parent)
    , m_deadline(autoTrayPatience())
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("AutoTrayWait"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [] {
        std::fputs("Quillstead: no notification area; the main window stays visible.\n", stderr);
    });
}

void AutoTrayWait::start(bool hasArea)
{
    if (hasArea)
        Q_EMIT hideWindow();
    else
        m_timer->start(std::max<qint64>(0, m_deadline.remainingTime()));
}

void AutoTrayWait::stop()
{
    m_timer->stop();
}

void AutoTrayWait::areaChanged(bool hasArea)
{
    if (hasArea && m_timer->isActive()) {
        stop();
        Q_EMIT hideWindow();
    }
}
