#pragma once

#include <QObject>

class QPalette;
class QQuickWindow;

// Gives a window's controls the desktop's colours. Qt Quick's Fusion style
// keeps a light palette of its own whatever the platform theme says, while
// plain items take the application's palette, which is the desktop's: on a
// dark desktop the two met in one window, dark behind the rows and light on
// them. Written into the window, the application's palette is the one that
// every control, popup and item inherits.
class WindowPalette : public QObject {
    Q_OBJECT

public:
    // Gives `window` the application's palette, now and whenever the
    // desktop changes it.
    static void followDesktop(QQuickWindow *window);
    // Writes every colour of `palette`, in each of its groups, into the
    // window's palette.
    static void set(QQuickWindow *window, const QPalette &palette);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowPalette(QQuickWindow *window);

    QQuickWindow *m_window;
};
