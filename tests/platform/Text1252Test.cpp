/*
 * Checks the mapping between bytes and characters both ways, for whole strings with FromBytes and
 * ToBytes and for single ones with CharOf and ByteOf; a character that has no byte gives an empty
 * optional.
 */
#include "platform/Text1252.h"

#include <QtTest>

using namespace corvendel::platform;

class Text1252Test : public QObject {
    Q_OBJECT
private slots:
    // Every byte has a character and comes back from it unchanged.
    void EveryByteRoundTrips()
    {
        std::string all;
        // The counter is an int because an unsigned char could never reach 256 and the loop would
        // not end.
        for (int b = 0; b < 256; ++b)
            all += static_cast<char>(b);
        const QString text = FromBytes(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(ToBytes(text), std::optional<std::string>(all));
    }

    void HighBytesUseTheCodePage()
    {
        QCOMPARE(CharOf('\x80'), QChar(0x20AC));
        QCOMPARE(CharOf('\x9F'), QChar(0x0178));
        QCOMPARE(CharOf('\xE9'), QChar(0x00E9));
        QCOMPARE(ByteOf(QChar(0x2122)), std::optional<char>('\x99'));
    }

    void CharactersOutsideTheCodePageHaveNoByte()
    {
        QCOMPARE(ByteOf(QChar(0x03A9)), std::nullopt);
        // One character without a byte empties the whole result, although "ab" alone would
        // convert.
        QCOMPARE(ToBytes(QStringLiteral("ab") + QChar(0x0416)), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(Text1252Test)
#include "Text1252Test.moc"
