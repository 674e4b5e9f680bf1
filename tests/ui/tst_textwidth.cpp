// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/style/DesignFont.h"
#include "ui/style/TextWidth.h"

#include <QTest>

class TextWidthTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void asWideAsQtShapesIt_data();
    void asWideAsQtShapesIt();
    void wideTextIn64Bits();

private:
    QFont m_font;
};

void TextWidthTest::initTestCase()
{
    m_font = designFont();
    m_font.setKerning(false);
}

void TextWidthTest::asWideAsQtShapesIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("log line") << QStringLiteral("12/22/26,8:14:03 PM,Nightly copy,/srv/in/a.txt");
    QTest::newRow("accents") << QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln, \u00e9t\u00e9");
    QTest::newRow("Greek and Cyrillic") << QStringLiteral("\u03b1\u03b2\u03b3 \u0436\u0443\u0440");
    // Joining letters, combining marks and a tab are shaped, not summed.
    QTest::newRow("Arabic") << QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644");
    QTest::newRow("combining marks") << QStringLiteral("e\u0301e\u0301e\u0301 o\u0308");
    QTest::newRow("tab") << QStringLiteral("a\tb\tc");
    QString pieces;
    for (int n = 0; n < 300; ++n)
        pieces += QStringLiteral("entry%1.txt \u0645\u0631\u062d\u0628\u0627 e\u0301,").arg(n);
    QTest::newRow("many pieces, some shaped") << pieces;
}

void TextWidthTest::asWideAsQtShapesIt()
{
    QFETCH(QString, text);
    TextWidth widths(m_font);
    std::vector<TextWidth::Piece> pieces;
    const qint64 width = widths.width(text, &pieces);
    const qreal qt = QFontMetricsF(m_font).horizontalAdvance(text);
    // Qt's advances are whole 64ths of a pixel; each piece's width is rounded to one.
    QVERIFY2(std::abs(qreal(width) / 64 - qt) <= qreal(pieces.size()) / 64,
             qPrintable(QStringLiteral("%1 against Qt's %2").arg(qreal(width) / 64).arg(qt)));
    QCOMPARE(pieces.front().x, 0);
    for (std::size_t piece = 1; piece < pieces.size(); ++piece) {
        QVERIFY(pieces[piece].x > pieces[piece - 1].x);
        // Cut before an ASCII character, so no cluster or word of a joining script is split.
        QVERIFY(text.at(pieces[piece].start).unicode() < 0x80);
    }
}

void TextWidthTest::wideTextIn64Bits()
{
    // 80 million pixels: past what 32 bits hold in 64ths of a pixel.
    const QString text(10'000'000, QLatin1Char('w'));
    TextWidth widths(m_font);
    std::vector<TextWidth::Piece> pieces;
    const qint64 width = widths.width(text, &pieces);
    const qint64 one = widths.width(QStringLiteral("w"));
    QVERIFY(one > 0);
    QCOMPARE(width, one * text.size());
    QVERIFY(width > std::numeric_limits<quint32>::max());

    // The pieces in view of a window scrolled to the end are the last ones, and only a few.
    const auto [first, last] = TextWidth::piecesIn(pieces, width, width - 540 * 64, width);
    QCOMPARE(last, qsizetype(pieces.size()));
    QVERIFY(last - first <= 2);
    const auto beyond = TextWidth::piecesIn(pieces, width, width, width + 540 * 64);
    QCOMPARE(beyond.first, beyond.second);
}

QTEST_MAIN(TextWidthTest)
#include "tst_textwidth.moc"
