/*
 * Looks each text up when called, so it follows the translators installed then.
 */
#include "FailureText.h"

#include <QCoreApplication>

namespace FailureText {

QString outOfMemory()
{
    return QCoreApplication::translate("Failure", "out of memory");
}

QString unknownError()
{
    return QCoreApplication::translate("Failure", "unknown error");
}

} // namespace FailureText
