// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/windows/NotificationWindow.h"

#include "ui/style/DesignFont.h"
#include "ui/windows/ShowModal.h"
#include "ui/windows/WindowActivation.h"

#include <QFrame>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWindow>

#include <utility>

namespace {
constexpr int ClientWidth = 263;
constexpr int ClientHeight = 152;
constexpr int ControlHeight = 29;

// Lines of a fixed height, each as wide as its text plus an "x". The list is as wide as its
// widest line, which sets the horizontal scroll range: it widens with a wider line, shrinks when
// the widest goes, and is zero, scrolled back to the left, when the list is empty.
class LineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QFontMetrics& metrics = option.fontMetrics;
        return {metrics.horizontalAdvance(index.data().toString()) +
                    metrics.horizontalAdvance(QLatin1Char('x')),
                TfrmMsg::LineHeight};
    }
};
} // namespace

TfrmMsg::TfrmMsg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMsg"));
    setWindowTitle(tr("Quillstead event list"));
    setAccessibleName(windowTitle());
    setFont(designFont());
    setFixedSize(ClientWidth, ClientHeight);

    pnControl = new QFrame(this);
    pnControl->setObjectName(QStringLiteral("pnControl"));
    pnControl->setAccessibleName(tr("Event list commands"));
    pnControl->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnControl->setLineWidth(1);
    pnControl->setGeometry(0, 0, ClientWidth, ControlHeight);

    sbClearMsg = new QToolButton(pnControl);
    sbClearMsg->setObjectName(QStringLiteral("sbClearMsg"));
    sbClearMsg->setText(tr("&Clear"));
    sbClearMsg->setAccessibleName(tr("Clear"));
    sbClearMsg->setAutoRaise(true);
    sbClearMsg->setGeometry(8, 4, 49, 21);
    connect(sbClearMsg, &QToolButton::clicked, this, &TfrmMsg::sbClearMsgClick);

    // A raised outer line around a lowered inner one: two pixels on every side.
    pnMsg = new QFrame(this);
    pnMsg->setObjectName(QStringLiteral("pnMsg"));
    pnMsg->setAccessibleName(tr("Events"));
    pnMsg->setFrameStyle(QFrame::Box | QFrame::Raised);
    pnMsg->setLineWidth(1);
    pnMsg->setMidLineWidth(0);
    pnMsg->setGeometry(0, ControlHeight, ClientWidth, ClientHeight - ControlHeight);

    lxMsg = new QListWidget(pnMsg);
    lxMsg->setObjectName(QStringLiteral("lxMsg"));
    lxMsg->setAccessibleName(tr("Notified events"));
    lxMsg->setFrameShape(QFrame::NoFrame);
    lxMsg->setSelectionMode(QAbstractItemView::SingleSelection);
    lxMsg->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The text may run into the "x" of room after it, never into an ellipsis.
    lxMsg->setTextElideMode(Qt::ElideNone);
    lxMsg->setItemDelegate(new LineDelegate(lxMsg));
    lxMsg->setGeometry(2, 2, ClientWidth - 4, ClientHeight - ControlHeight - 4);
}

void TfrmMsg::popUp(Showing showing)
{
    if (isVisible()) {
        stayOnTop();
        return;
    }
    showModal(this, showing);
    if (!m_staysOnTop)
        connect(this, &QDialog::finished, this, &TfrmMsg::stayOnTop, Qt::SingleShotConnection);
}

void TfrmMsg::stayOnTop()
{
    if (std::exchange(m_staysOnTop, true))
        return;
    // setWindowFlags would hide the window, which ends a modal showing in progress; changing the
    // flag on the native window keeps it open and lifts it at once.
    const Qt::WindowFlags flags = windowFlags() | Qt::WindowStaysOnTopHint;
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle())
        window->setFlags(flags);
    // The new flags type the native window anew.
    declareWindowType(this);
}

void TfrmMsg::sbClearMsgClick()
{
    done(QDialog::Accepted);
    lxMsg->clear();
}
