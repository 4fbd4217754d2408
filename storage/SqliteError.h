#pragma once

#include <QString>

#include <stdexcept>

// The engine refused to open or read a Photos database. what() is the
// sentence the user is shown, in UTF-8; message() the engine's own words.
class SqliteError : public std::runtime_error {
public:
    explicit SqliteError(const QString &message);

    [[nodiscard]] QString message() const { return m_message; }

    // "The Photos library couldn't be read (<message>)."
    [[nodiscard]] static QString description(const QString &message);

private:
    QString m_message;
};
