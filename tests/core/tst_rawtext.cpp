// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/RawText.h"

#include <QTest>

class RawTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodes_data();
    void decodes();
    void everyByteSequenceComesBack();
};

void RawTextTest::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QList<std::pair<QByteArray, QString>> rows = {
        {"", QString()},
        {"plain.txt", u"plain.txt"_qs},
        {"caf\xc3\xa9", u"caf\u00e9"_qs},
        {"\xf0\x9f\x98\x80", QString::fromUcs4(U"\U0001F600")},
        // Latin-1 and stray bytes stand for themselves.
        {"caf\xe9", u"caf\xdce9"_qs},
        {"\xff\xff", u"\xdcff\xdcff"_qs},
        // A cut sequence keeps its bytes and the text after it decodes.
        {"\xc3x", u"\xdcc3x"_qs},
        {"\xe2\x82", u"\xdce2\xdc82"_qs},
        // Overlong forms, encoded surrogates and values past U+10FFFF are not UTF-8.
        {"\xc0\xaf", u"\xdcc0\xdcaf"_qs},
        {"\xed\xb3\xa9", u"\xdced\xdcb3\xdca9"_qs},
        {"\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"_qs},
    };
    for (const auto& [bytes, text] : rows)
        QTest::newRow(bytes.toHex(' ').constData()) << bytes << text;
}

void RawTextTest::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(fromRaw(bytes), text);
    QCOMPARE(toRaw(fromRaw(bytes)), bytes);
}

void RawTextTest::everyByteSequenceComesBack()
{
    // Every pair and triple of bytes from a set that covers each kind of lead and follower.
    const QByteArray pieces("\x00\x41\x7f\x80\xa9\xbf\xc2\xc3\xdf\xe0\xe2\xed\xef\xf0\xf4\xf5\xff",
                            17);
    for (char a : pieces) {
        for (char b : pieces) {
            for (char c : pieces) {
                const QByteArray bytes = QByteArray(1, a) + b + c + "\xe2\x82\xac";
                QCOMPARE(toRaw(fromRaw(bytes)), bytes);
                QCOMPARE(toRaw(fromRaw(bytes.left(2))), bytes.left(2));
            }
        }
    }
    // Text typed by a user encodes as UTF-8; a surrogate no decoding gives becomes U+FFFD.
    QCOMPARE(toRaw(u"\u00e9"), QByteArray("\xc3\xa9"));
    QCOMPARE(toRaw(u"a\xd800"
                   "b"),
             QByteArray("a\xef\xbf\xbd"
                        "b"));
}

QTEST_GUILESS_MAIN(RawTextTest)
#include "tst_rawtext.moc"
