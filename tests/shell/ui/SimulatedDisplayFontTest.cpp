#include "shell/ui/SimulatedDisplayFont.h"

#include <QFontMetrics>
#include <QTest>

#include <algorithm>

class SimulatedDisplayFontTest : public QObject {
    Q_OBJECT

private slots:
    // Narrowed, a text just fills the width and keeps its height, however
    // far the asked character width overshoots and however the stretch
    // rounds the advances.
    void aTooWideTextIsNarrowedToFit_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("averageWidth");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        // Link boxes of canvases 200, 373, 486 and 1600 pixels wide.
        QTest::newRow("200") << 8 << 8 << QStringLiteral(" PLC  DATA ERROR") << 118;
        QTest::newRow("373") << 17 << 15 << QStringLiteral(" INV   TIMEOUT  ") << 223;
        QTest::newRow("486") << 23 << 20 << QStringLiteral("  LINK    ERROR ") << 290;
        QTest::newRow("1600") << 67 << 66 << QStringLiteral(" QM4  DATA ERROR") << 958;
        QTest::newRow("ten times too wide") << 40 << 200 << QStringLiteral("  LINK    ERROR ") << 320;
    }

    void aTooWideTextIsNarrowedToFit()
    {
        QFETCH(int, height);
        QFETCH(int, averageWidth);
        QFETCH(QString, text);
        QFETCH(int, width);
        // The font that stands for Courier New depends on what the machine
        // has installed; where it fits the box already, a narrower box
        // still makes the text too wide.
        const int asked = QFontMetrics(DisplayTextFont(height, averageWidth)).horizontalAdvance(text);
        width = std::min(width, asked - asked / 5);

        const QFont font = DisplayTextFontWithin(height, averageWidth, text, width);
        const int advance = QFontMetrics(font).horizontalAdvance(text);
        QVERIFY2(advance <= width, qPrintable(QString::number(advance)));
        QVERIFY2(advance >= width - width / 20, qPrintable(QString::number(advance)));
        QCOMPARE(font.pixelSize(), height);
    }

    // A text that fits keeps the asked width.
    void aTextThatFitsIsLeftAlone()
    {
        const QString text = QStringLiteral("No Alarm!");
        const QFont asked = DisplayTextFont(30, 20);
        QCOMPARE(DisplayTextFontWithin(30, 20, text, 480), asked);
    }
};

QTEST_MAIN(SimulatedDisplayFontTest)
#include "SimulatedDisplayFontTest.moc"
