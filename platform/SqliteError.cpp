/*
 * Builds the exception's what() as the full sentence in UTF-8 and keeps the bare message beside
 * it.
 */
#include "SqliteError.h"

SqliteError::SqliteError(const QString &message)
    : std::runtime_error(description(message).toStdString())
    , m_message(message)
{
}

QString SqliteError::description(const QString &message)
{
    return QStringLiteral("The Photos library couldn't be read (") + message + QStringLiteral(").");
}
