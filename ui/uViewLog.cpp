#include "ui/uViewLog.h"

#include <QFrame>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfrmViewLog::TfrmViewLog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmViewLog"));
    setWindowTitle(QStringLiteral("Quillstead event log"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(29);
    sbExit = new QToolButton(Panel1);
    sbExit->setObjectName(QStringLiteral("sbExit"));
    sbExit->setText(QStringLiteral("E&xit"));
    sbExit->setAutoRaise(true);
    sbExit->setGeometry(8, 4, 65, 21);
    connect(sbExit, &QToolButton::clicked, this, &QDialog::reject);

    lxViewLog = new QListWidget(this);
    lxViewLog->setObjectName(QStringLiteral("lxViewLog"));
    lxViewLog->setSelectionMode(QAbstractItemView::SingleSelection);
    lxViewLog->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(lxViewLog);

    resize(544, 375);
}

void TfrmViewLog::setLines(const QStringList& lines)
{
    const QFontMetrics metrics = lxViewLog->fontMetrics();
    const int extra = metrics.horizontalAdvance(QLatin1Char('x'));
    lxViewLog->setUpdatesEnabled(false);
    for (const QString& line : lines) {
        auto* entry = new QListWidgetItem(line, lxViewLog);
        entry->setSizeHint(QSize(metrics.horizontalAdvance(line) + extra, 13));
    }
    lxViewLog->setUpdatesEnabled(true);
}
