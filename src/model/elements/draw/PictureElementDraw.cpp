/*
 * Builds a QImage from a picture element's dots the first time it is needed and caches it. The
 * image is drawn into the element's box on the display. The editor's drawing key includes the
 * bitmap size and the pixel store's serial, so a change to either gives a new key.
 */
#include "model/elements/CPictureElement.h"

#include "model/elements/draw/PanelBitmaps.h"
#include "model/elements/draw/DrawingKey.h"

#include <QImage>
#include <QRect>

const QImage* CPictureElement::Image() const
{
    // Returns the cached image, or null when there is no bitmap.
    if (m_image.image || !HasBitmap())
        return m_image.image.get();
    QImage bitmap(BitmapWidth(), BitmapHeight(), QImage::Format_RGB32);
    for (int y = 0; y < BitmapHeight(); ++y)
        for (int x = 0; x < BitmapWidth(); ++x)
            bitmap.setPixel(x, y, 0xFF000000u | DotColour(x, y));
    m_image.image = std::make_shared<const QImage>(std::move(bitmap));
    return m_image.image.get();
}

void CPictureElement::Draw(QPainter& painter, const QRect& display, bool simulating) const
{
    const QImage* image = Image();
    if (!image)
        return;
    DrawBitmapInBox(painter, BoxOnDisplay(display.width(), display.height()), *image, simulating);
}

std::string CPictureElement::EditorDrawingKey() const
{
    std::string key = CScreenElement::EditorDrawingKey();
    AppendKey(key, m_bitmapWidth);
    AppendKey(key, m_bitmapHeight);
    // The serial makes the key change when the pixels change even though the size stays the same.
    AppendKey(key, static_cast<long long>(m_pixels->Serial()));
    return key;
}
