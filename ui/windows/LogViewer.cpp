// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/windows/LogViewer.h"

#include "platform/TextFile.h"
#include "platform/Worker.h"
#include "ui/style/DesignFont.h"
#include "ui/style/Placement.h"
#include "ui/style/TextWidth.h"
#include "ui/widgets/FlatButton.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCache>
#include <QFrame>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStringDecoder>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <set>

#include <malloc.h>

namespace {

constexpr int EntryHeight = 13;
// Qt's scroll ranges and item places are ints: a line wider than this is shown up to here.
constexpr qint64 WidestEntry = 1 << 30;
// Rows of EntryHeight pixels stay within the int range of the list's layout.
constexpr qsizetype MostRows = WidestEntry / EntryHeight;

// A line as the list paints it: its text and where each of its pieces goes.
struct ShownLine
{
    QString text;
    std::vector<TextWidth::Piece> pieces;
    qint64 width = 0;
};

} // namespace

// The file's lines as rows, read from the file on the worker when they are first shown, a block
// of rows at a time; the last few shown are kept. A row not read yet shows empty until its block
// comes: a share that stops answering leaves blank rows, never a window that does not paint.
class TfrmViewLog::Lines : public QAbstractListModel
{
public:
    static constexpr int BlockRows = 256;

    Lines(std::shared_ptr<const TextFileLines> file, Worker& worker, const QFont& font,
          QObject* parent)
        : QAbstractListModel(parent)
        , m_file(std::move(file))
        , m_worker(worker)
        , m_widths(font)
        , m_shown(1 << 24)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(std::min(m_file->count(), MostRows));
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        return shown(index.row()).text;
    }

    const ShownLine& shown(int row) const
    {
        if (ShownLine* known = m_shown.object(row))
            return *known;
        const_cast<Lines*>(this)->read(row / BlockRows);
        static const ShownLine notYet;
        return notYet;
    }

private:
    void read(int block)
    {
        if (!m_reading.insert(block).second)
            return;
        const int first = block * BlockRows;
        const int last = std::min(first + BlockRows, rowCount()) - 1;
        auto lines = std::make_shared<std::vector<QByteArray>>();
        m_worker.post({.work =
                           [file = m_file, lines, first, last] {
                               for (int row = first; row <= last; ++row)
                                   lines->push_back(file->line(row));
                           },
                       .done =
                           [model = QPointer<Lines>(this), lines, block, first, last] {
                               if (model)
                                   model->blockRead(block, first, last, *lines);
                           }});
    }

    void blockRead(int block, int first, int last, const std::vector<QByteArray>& lines)
    {
        m_reading.erase(block);
        for (int row = first; row <= last; ++row) {
            auto* line = new ShownLine;
            line->text = QString::fromUtf8(lines[std::size_t(row - first)]);
            line->width = m_widths.width(line->text, &line->pieces);
            // Never more than the whole cache, so that even the longest line is kept once read.
            const qsizetype cost = std::min<qsizetype>(line->text.size() + 1, m_shown.maxCost());
            m_shown.insert(row, line, cost);
        }
        Q_EMIT dataChanged(index(first), index(last));
    }

    // Read by the worker's jobs as well, which may outlast the window.
    std::shared_ptr<const TextFileLines> m_file;
    Worker& m_worker;
    TextWidth m_widths;
    mutable QCache<int, ShownLine> m_shown;
    std::set<int> m_reading;
};

// Every entry 13 pixels high and as wide as the widest, so the list scrolls sideways far enough
// for any line; one size for all keeps a long log quick to show. Only the pieces of a line that
// are in view are painted, at the places its measured width gives them, so a line of millions of
// characters is painted as quickly as a short one and is never cut short with an ellipsis.
class TfrmViewLog::EntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    int width = 0;
    int margin = 0;
    Lines* lines = nullptr;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {width, EntryHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        QStyleOptionViewItem entry = option;
        initStyleOption(&entry, index);
        entry.text.clear();
        // The background and the focus frame of the part in view only: an entry can be millions
        // of pixels wide.
        const QRect inView = view ? view->viewport()->rect() : option.rect;
        entry.rect = option.rect.intersected(inView.adjusted(-2, 0, 2, 0));
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &entry, painter, widget);

        const ShownLine& line = lines->shown(index.row());
        const qint64 origin = qint64(option.rect.left() + margin) * 64;
        const auto [first, last] =
            TextWidth::piecesIn(line.pieces, line.width, qint64(inView.left()) * 64 - origin,
                                qint64(inView.right() + 1) * 64 - origin);
        const QPalette::ColorGroup group =
            !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
            : option.state & QStyle::State_Active   ? QPalette::Normal
                                                    : QPalette::Inactive;
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(group, option.state & QStyle::State_Selected
                                                        ? QPalette::HighlightedText
                                                        : QPalette::Text));
        const QFontMetricsF metrics(option.font);
        const qreal baseline =
            option.rect.top() + (option.rect.height() - metrics.height()) / 2 + metrics.ascent();
        for (qsizetype piece = first; piece < last; ++piece) {
            const qsizetype start = line.pieces[piece].start;
            const qsizetype end = piece + 1 < qsizetype(line.pieces.size())
                                      ? line.pieces[piece + 1].start
                                      : line.text.size();
            painter->drawText(QPointF(qreal(origin + line.pieces[piece].x) / 64, baseline),
                              QString::fromRawData(line.text.constData() + start, end - start));
        }
        painter->restore();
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
    Panel1->setAccessibleName(tr("Toolbar"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(29);
    sbExit = new FlatButton(tr("E&xit"), QPixmap(), 0, Panel1);
    sbExit->setObjectName(QStringLiteral("sbExit"));
    sbExit->setGeometry(8, 4, 65, 21);
    connect(sbExit, &QAbstractButton::clicked, this, &QDialog::reject);

    lxViewLog = new QListView(this);
    lxViewLog->setObjectName(QStringLiteral("lxViewLog"));
    lxViewLog->setAccessibleName(tr("Event log"));
    // Without kerning a plain piece of a line is painted exactly as wide as its measure.
    QFont font = designFont();
    font.setKerning(false);
    lxViewLog->setFont(font);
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

    resize(insideOfFrame(544, 375));
}

TfrmViewLog::~TfrmViewLog()
{
    // The lines' places and the lines kept for painting can take hundreds of megabytes; give
    // them back to the system, not only to the allocator.
    delete lxViewLog;
    delete m_lines;
    malloc_trim(0);
}

namespace {
// What reading the log through gives: the places of its lines and the width of the widest.
struct ReadLog
{
    std::shared_ptr<const TextFileLines> file;
    qint64 widest = 0;
};

ReadLog readLog(const QString& fileName, const QFont& font)
{
    TextWidth widths(font);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text;
    ReadLog read;
    read.file = std::make_shared<const TextFileLines>(fileName, [&](QByteArrayView line) {
        text.resize(decoder.requiredSpace(line.size()));
        const QChar* end = decoder.appendToBuffer(text.data(), line);
        read.widest = std::max(read.widest,
                               widths.width(QStringView(text.constData(), end - text.constData())));
    });
    return read;
}
} // namespace

Task<> TfrmViewLog::openLog(const QString& fileName, Worker& worker)
{
    auto reading =
        worker.run([fileName, font = lxViewLog->font()] { return readLog(fileName, font); });
    ReadLog read = co_await reading;

    m_lines = new Lines(std::move(read.file), worker, lxViewLog->font(), this);
    m_entryDelegate->lines = m_lines;
    m_entryDelegate->margin =
        style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lxViewLog) + 1;
    const qint64 entryWidth = m_entryDelegate->margin + (read.widest + 63) / 64 +
                              lxViewLog->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    m_entryDelegate->width = int(std::min(entryWidth, WidestEntry));
    lxViewLog->setModel(m_lines);
}
