#include "SqliteError.h"

#include <QCoreApplication>

SqliteError::SqliteError(const QString &message)
    : std::runtime_error(description(message).toStdString())
    , m_message(message)
{
}

QString SqliteError::description(const QString &message)
{
    // The frame is ours and translated; the engine's words inside stay its own.
    return QCoreApplication::translate("SqliteError", "The Photos library couldn't be read (%1).")
        .arg(message);
}
