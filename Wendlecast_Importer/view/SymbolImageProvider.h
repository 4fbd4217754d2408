#pragma once

#include <QColor>
#include <QQuickImageProvider>
#include <QString>

// Our own single-colour icons, drawn from their SVG at the size asked for
// and tinted with one colour: image://symbol/<colour>/<resource path>, the
// colour as hex digits (RRGGBB or AARRGGBB), the path that of one of the
// program's own resources (/qt/qml/…), never a file on disk.
class SymbolImageProvider : public QQuickImageProvider {
public:
    static constexpr const char *providerName = "symbol";

    SymbolImageProvider();

    [[nodiscard]] QImage requestImage(const QString &id, QSize *size,
                                      const QSize &requestedSize) override;
};
