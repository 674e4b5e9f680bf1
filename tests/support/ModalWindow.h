// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs open, which may show a modal window at once or once what it waits for has come, and hands
// that window to inspect; the window is closed after inspect unless inspect did so. Returns
// whether a modal window appeared within timeoutMs.
bool whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect,
                int timeoutMs = 10000);

// Whether a window takes input: Qt tells a window when a modal window starts or stops blocking
// it, and this keeps count.
class BlockWatch : public QObject
{
public:
    explicit BlockWatch(QWidget* window);
    bool blocked() const { return m_blocked; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_blocked = false;
};
