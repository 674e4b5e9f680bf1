#include "ui/uViewLog.h"

#include "ui/DesignFont.h"
#include "ui/FlatButton.h"

#include <QFrame>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

// Every entry 13 pixels high and as wide as the widest, so the list scrolls sideways far enough
// for any line; one size for all keeps a long log quick to show.
class TfrmViewLog::EntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    int width = 0;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {width, 13};
    }
};

TfrmViewLog::TfrmViewLog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmViewLog"));
    setWindowTitle(tr("Quillstead event log"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(designFont());

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(29);
    sbExit = new FlatButton(tr("E&xit"), QPixmap(), 0, Panel1);
    sbExit->setObjectName(QStringLiteral("sbExit"));
    sbExit->setGeometry(8, 4, 65, 21);
    connect(sbExit, &QAbstractButton::clicked, this, &QDialog::reject);

    lxViewLog = new QListWidget(this);
    lxViewLog->setObjectName(QStringLiteral("lxViewLog"));
    lxViewLog->setAccessibleName(tr("Event log"));
    lxViewLog->setSelectionMode(QAbstractItemView::SingleSelection);
    lxViewLog->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lxViewLog->setUniformItemSizes(true);
    m_entryDelegate = new EntryDelegate(lxViewLog);
    lxViewLog->setItemDelegate(m_entryDelegate);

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
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    m_entryDelegate->width = widest + metrics.horizontalAdvance(QLatin1Char('x'));
    lxViewLog->addItems(lines);
}
