// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tray/AutoTrayWait.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
// How long after the start Autotray waits for a notification area: a panel started with the
// session may come up a few seconds after the tool.
constexpr std::chrono::seconds AutoTrayPatience{30};
} // namespace

AutoTrayWait::AutoTrayWait(QObject* parent)
    : QObject(parent)
    , m_deadline(AutoTrayPatience)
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
