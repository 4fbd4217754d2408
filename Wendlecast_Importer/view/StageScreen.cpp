/*
 * Pairs each named stage with a QML file and a screen name in one switch. The view's two
 * number-based lookups go through that same switch, so file and name can't drift apart.
 */
#include "StageScreen.h"

StageScreen::Screen StageScreen::of(ImporterModel::StageCase stage)
{
    using Case = ImporterModel::StageCase;
    // There is no default label, so a compiler that checks switches over enums can point out a
    // stage added without a screen.
    switch (stage) {
    case Case::Failed:
        return {QStringLiteral("FailedScreen.qml"), QStringLiteral("failed")};
    case Case::Reading:
        return {QStringLiteral("ReadingScreen.qml"), QStringLiteral("reading")};
    case Case::NeedsDiskAccess:
        return {QStringLiteral("AccessScreen.qml"), QStringLiteral("access")};
    case Case::List:
        return {QStringLiteral("PeopleList.qml"), QStringLiteral("list")};
    case Case::Saving:
        return {QStringLiteral("SavingScreen.qml"), QStringLiteral("saving")};
    case Case::Saved:
        return {QStringLiteral("SavedScreen.qml"), QStringLiteral("saved")};
    case Case::SaveFailed:
        return {QStringLiteral("SaveFailedScreen.qml"), QStringLiteral("saveFailed")};
    }
    // Reached only by a number that matches no case, as fileOf and nameOf cast any int: both
    // strings are then empty.
    return {};
}

QString StageScreen::fileOf(int stage)
{
    return of(ImporterModel::StageCase(stage)).file;
}

QString StageScreen::nameOf(int stage)
{
    return of(ImporterModel::StageCase(stage)).name;
}
