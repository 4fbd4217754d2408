#include "WindowPalette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPair>
#include <QPalette>
#include <QQuickWindow>
#include <QVariant>

#include <algorithm>
#include <cmath>

WindowPalette::WindowPalette(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
{
}

namespace {

// The application's palette, with a placeholder colour that can be read.
// Qt's KDE platform theme (6.4) leaves the placeholder white at half
// strength, which disappears into a light scheme's fields; a placeholder
// hardly apart from its field gives way to the text colour at half strength.
QPalette desktopPalette()
{
    QPalette palette = QGuiApplication::palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor base = palette.color(group, QPalette::Base);
        const QColor placeholder = palette.color(group, QPalette::PlaceholderText);
        const double alpha = placeholder.alphaF();
        // How far the placeholder, drawn over the field, is from the field.
        const double apart = std::max({std::abs(placeholder.redF() - base.redF()),
                                       std::abs(placeholder.greenF() - base.greenF()),
                                       std::abs(placeholder.blueF() - base.blueF())})
                             * alpha;
        if (apart < 0.25) {
            QColor readable = palette.color(group, QPalette::Text);
            readable.setAlphaF(0.5);
            palette.setColor(group, QPalette::PlaceholderText, readable);
        }
    }
    return palette;
}

} // namespace

void WindowPalette::followDesktop(QQuickWindow *window)
{
    set(window, desktopPalette());
    // The application hears of a new desktop palette before its windows do.
    QGuiApplication::instance()->installEventFilter(new WindowPalette(window));
}

bool WindowPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QGuiApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        set(m_window, desktopPalette());
    return QObject::eventFilter(watched, event);
}

void WindowPalette::set(QQuickWindow *window, const QPalette &palette)
{
    // The QML window's palette is reached through its properties: the type
    // behind it is private to Qt Quick.
    static const QList<QPair<const char *, QPalette::ColorRole>> roles{
        {"alternateBase", QPalette::AlternateBase},
        {"base", QPalette::Base},
        {"brightText", QPalette::BrightText},
        {"button", QPalette::Button},
        {"buttonText", QPalette::ButtonText},
        {"dark", QPalette::Dark},
        {"highlight", QPalette::Highlight},
        {"highlightedText", QPalette::HighlightedText},
        {"light", QPalette::Light},
        {"link", QPalette::Link},
        {"linkVisited", QPalette::LinkVisited},
        {"mid", QPalette::Mid},
        {"midlight", QPalette::Midlight},
        {"placeholderText", QPalette::PlaceholderText},
        {"shadow", QPalette::Shadow},
        {"text", QPalette::Text},
        {"toolTipBase", QPalette::ToolTipBase},
        {"toolTipText", QPalette::ToolTipText},
        {"window", QPalette::Window},
        {"windowText", QPalette::WindowText},
    };
    static const QList<QPair<const char *, QPalette::ColorGroup>> groups{
        {"active", QPalette::Active},
        {"inactive", QPalette::Inactive},
        {"disabled", QPalette::Disabled},
    };
    auto *windowPalette = window->property("palette").value<QObject *>();
    if (windowPalette == nullptr)
        return;
    for (const auto &[groupName, group] : groups) {
        auto *colors = windowPalette->property(groupName).value<QObject *>();
        if (colors == nullptr)
            continue;
        for (const auto &[roleName, role] : roles)
            colors->setProperty(roleName, palette.color(group, role));
    }
}

#include "moc_WindowPalette.cpp"
