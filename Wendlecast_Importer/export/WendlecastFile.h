#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The export file the Wendlecast phone app reads: the whole contract with it.
struct WendlecastFile {
    QString app = QStringLiteral("Wendlecast");
    qint64 version = 2;
    QDateTime made = QDateTime::currentDateTimeUtc();
    QString source = QStringLiteral("Photos on a Mac");
    QMap<QString, QStringList> tags;
    QMap<QString, QString> kinds;
    QMap<QString, QString> prefs;

    // Compact UTF-8 JSON, keys sorted by code point at every level, lone
    // surrogates as U+FFFD. Throws FileSystem::Failure when `made` is invalid
    // or outside the years 0 to 9999.
    [[nodiscard]] QByteArray encoded() const;

    // Writes encoded() atomically; throws FileSystem::Failure with the
    // system's description.
    void write(const QString &destination) const;

    // The phone app's folder in iCloud Drive, created if missing; the iCloud
    // Drive root when it cannot be created; nullopt without iCloud Drive.
    [[nodiscard]] static std::optional<QString> suggestedFolder();
};
