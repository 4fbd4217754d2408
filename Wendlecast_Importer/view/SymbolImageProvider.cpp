#include "SymbolImageProvider.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

SymbolImageProvider::SymbolImageProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image)
{
}

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const QColor colour(QLatin1Char('#') + id.left(slash));
    if (slash < 0 || !colour.isValid())
        return {};
    // Read from the program's resources alone, never from the disk.
    QSvgRenderer renderer(QLatin1Char(':') + id.mid(slash));
    if (!renderer.isValid())
        return {};
    const QSize drawn = requestedSize.isEmpty()
                            ? renderer.defaultSize()
                            : renderer.defaultSize().scaled(requestedSize, Qt::KeepAspectRatio);
    QImage image(drawn, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The icon's shape in the one colour, as a label's text is drawn.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    painter.end();
    if (size != nullptr)
        *size = image.size();
    return image;
}
