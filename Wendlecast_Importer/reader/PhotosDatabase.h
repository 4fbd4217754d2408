#pragma once

#include "ApplePerson.h"
#include "NumberedPeople.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>

class ReaderHold;

// Reads the people and pets named in a Photos library straight from its
// SQLite database, strictly read-only. Keeps nothing between calls.
namespace PhotosDatabase {

class Failure : public std::exception {
public:
    // The last four are folders that are not a whole library of this
    // Photos: no database, a folder or an empty file in its place, or the
    // database of a Photos older than macOS 10.15 alone.
    enum Case {
        notFound,
        unreadable,
        noAccess,
        noDatabase,
        databaseIsFolder,
        emptyDatabase,
        olderLibrary
    };

    // notFound carries the library's path, unreadable the engine's message.
    explicit Failure(Case which, const QString &detail = {});

    [[nodiscard]] Case which() const noexcept { return m_case; }
    // The text the user is shown.
    [[nodiscard]] QString description() const;
    // The same text in UTF-8.
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

private:
    Case m_case;
    QString m_detail;
    QByteArray m_what;
};

// The named people of the library package at `library` (the package folder,
// not the database file), most photos first. Blocks; call it off the main
// thread. Throws Failure.
[[nodiscard]] QList<ApplePerson> people(const QString &library);

// The same people with their photos numbered, read by `threads` threads (0:
// as the machine allows; 1: one connection, as a reference), the tables once
// `hold`, when given, lets the reading go.
[[nodiscard]] NumberedPeople numberedPeople(const QString &library, int threads = 0,
                                            const ReaderHold *hold = nullptr);

} // namespace PhotosDatabase
