#pragma once

#include "IncubationPacer.h"

#include <QQmlApplicationEngine>
#include <QString>
#include <QTranslator>

#include <optional>

class FaceImageProvider;
class QQuickWindow;

// The application: one window, "Wendlecast Importer", whose content is the
// importer screen. Creating it does nothing; start() opens the window.
class ImporterApp {
public:
    ImporterApp() = default;
    ImporterApp(const ImporterApp &) = delete;
    ImporterApp &operator=(const ImporterApp &) = delete;

    // Installs the translations (installTranslations()) and opens the
    // window on `library`, the default library when none is given. Returns
    // the window, or nullptr when the QML could not be loaded (the engine
    // has printed why).
    QQuickWindow *start(const std::optional<QString> &library = std::nullopt);

    // Installs, once, the English plural forms, the translation for the
    // default locale, if there is one, and Qt's own texts in that language,
    // which the file dialog shows around ours.
    void installTranslations();

    // Runs the event loop until the window closes and returns the exit code.
    // A worker still busy by then does not keep the process: after a moment
    // it ends without waiting for it.
    int exec();

    [[nodiscard]] QQuickWindow *window() const { return m_window; }

private:
    QTranslator m_plurals;
    QTranslator m_translator;
    QTranslator m_qtTexts;
    bool m_translated = false;
    IncubationPacer m_pacer;
    QQmlApplicationEngine m_engine;
    FaceImageProvider *m_faces = nullptr; // owned by the engine
    QQuickWindow *m_window = nullptr;
};
