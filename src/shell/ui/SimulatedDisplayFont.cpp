#include "shell/ui/SimulatedDisplayFont.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>

QFont DisplayTextFont(int height, int averageWidth)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(std::max(height, 1));
    font.setWeight(QFont::Black);
    const int natural = QFontMetrics(font).averageCharWidth();
    if (averageWidth > 0 && natural > 0)
        font.setStretch(std::clamp(100 * averageWidth / natural, 1, 4000));
    return font;
}

QFont DisplayTextFontWithin(int height, int averageWidth, const QString& text, int width)
{
    QFont font = DisplayTextFont(height, averageWidth);
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    if (advance <= width)
        return font;
    // Narrow in proportion first; each glyph's advance is rounded to whole
    // pixels after the stretch, so the last pixel or two go step by step.
    const int current = font.stretch() > 0 ? font.stretch() : 100;
    int stretch = std::clamp(current * width / advance, 1, current);
    font.setStretch(stretch);
    while (stretch > 1 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setStretch(--stretch);
    return font;
}
