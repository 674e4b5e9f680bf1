// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/windows/ShowModal.h"

#include "ui/windows/WindowActivation.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
// The windows shown here, latest last: Qt knows only those that are modal to it.
QList<QPointer<QWidget>> shownWindows;

QWidget* windowBelow(const QWidget* window)
{
    for (auto shown = shownWindows.crbegin(); shown != shownWindows.crend(); ++shown) {
        if (*shown && *shown != window && (*shown)->isVisible())
            return *shown;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(top) && top->isVisible())
            return top;
    }
    return nullptr;
}

// Qt names a window's owner to the window manager (WM_TRANSIENT_FOR) only when the window is
// typed a dialog, and names its own leader window for a dialog that has no owner. A window with
// an owner is therefore typed a dialog, one without an ordinary window: it is nobody's transient
// and keeps a taskbar button of its own. The type changes on the hidden window, which Qt keeps.
void setOwner(QWidget* window, QWidget* owner)
{
    const Qt::WindowType type = owner ? Qt::Dialog : Qt::Window;
    if (window->windowType() != type)
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | type);
    window->winId();
    window->windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
    declareWindowType(window);
}

// Secondary windows open in the middle of the screen; Qt would centre a window over its
// transient parent. The frame is taken to be as wide as the window's below.
void centreOnScreen(QWidget* window, const QWidget* below)
{
    const QScreen* screen = below ? below->screen() : window->screen();
    if (!screen)
        return;
    QSize outer = window->size();
    if (below)
        outer += below->frameGeometry().size() - below->geometry().size();
    window->move(screen->availableGeometry().center() -
                 QPoint(outer.width() / 2, outer.height() / 2));
}

// A window shown while another program has the focus. Qt has the window manager activate a modal
// window as soon as it is mapped, and Xfce's window manager focuses every modal window it maps, so
// this one is modal to neither: it blocks its owner and the owner's own itself, which drop their
// input and their close box while it shows, and the first of them to get the focus hands it on to
// the window, as Qt does for a modal window.
class QuietShowing : public QObject
{
public:
    explicit QuietShowing(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        qApp->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &QuietShowing::focusChanged);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide) {
            endUrgency();
            qApp->removeEventFilter(this);
            disconnect(qGuiApp, nullptr, this, nullptr);
            deleteLater();
            return false;
        }
        const auto* target = qobject_cast<QWindow*>(watched);
        return target && (event->isInputEvent() || event->type() == QEvent::Close) &&
               blocks(target);
    }

private:
    bool blocks(const QWindow* target) const
    {
        for (const QWindow* owner = m_window->windowHandle()->transientParent(); owner;
             owner = owner->transientParent()) {
            if (owner == target)
                return true;
        }
        return false;
    }

    void focusChanged(QWindow* focus)
    {
        if (focus && blocks(focus)) {
            m_window->raise();
            m_window->activateWindow();
        } else if (focus == m_window->windowHandle()) {
            endUrgency(); // the user has come
        }
    }

    void endUrgency()
    {
        for (QWindow* asking = m_window->windowHandle(); asking; asking = asking->transientParent())
            setUrgencyHint(asking, false);
    }

    QWidget* m_window;
};
} // namespace

void showModal(QWidget* window, Showing showing)
{
    QWidget* below = windowBelow(window);
    shownWindows.removeAll(window);
    shownWindows.removeAll(nullptr);
    shownWindows.append(window);
    const bool quiet = showing == Showing::Unbidden && anotherProgramIsActive();
    window->setWindowModality(quiet ? Qt::NonModal : Qt::WindowModal);
    setOwner(window, below);
    // Qt's own request to map the window without focusing it (_NET_WM_USER_TIME 0 on X11).
    window->windowHandle()->setProperty("_q_showWithoutActivating", quiet);
    // A window kept between showings stays where it was last put.
    if (!window->testAttribute(Qt::WA_Moved))
        centreOnScreen(window, below);
    if (quiet)
        demandAttentionOnMap(window);
    window->show();
    window->raise();
    if (quiet) {
        // Its owners too, as the taskbar button of the last of them may stand for it.
        for (QWindow* asking = window->windowHandle(); asking; asking = asking->transientParent()) {
            asking->alert(0);
            setUrgencyHint(asking, true);
        }
        new QuietShowing(window);
    } else {
        window->activateWindow();
    }
}
