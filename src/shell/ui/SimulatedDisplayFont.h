#pragma once

#include <QFont>

class QString;

// The font of the simulated display's texts: the heavy "Courier New", or the
// monospaced face fontconfig puts in its place, whose width is then
// stretched to the asked character width.

// `height` pixels tall and stretched to an average character width of
// `averageWidth`.
QFont DisplayTextFont(int height, int averageWidth);

// DisplayTextFont(height, averageWidth), narrowed where `text` would
// otherwise be wider than `width` pixels, so that it shows whole on one line
// of the same height.
QFont DisplayTextFontWithin(int height, int averageWidth, const QString& text, int width);
