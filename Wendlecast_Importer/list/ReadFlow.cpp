/*
 * Turns a photo library into the rows the list starts with, or into an outcome that says what
 * stopped the reading. run() gets the people and their photo numbers from the reader, has
 * rowsFor() give each person a name and a tick, and joins both into one numbered table. Whatever
 * is thrown on the way goes to failure(), which sorts it by type.
 */
#include "ReadFlow.h"

#include "FailureText.h"
#include "Names.h"
#include "PhotosDatabase.h"

#include <QCoreApplication>
#include <QHash>

#include <new>
#include <utility>

namespace ReadFlow {

Outcome run(const QString &library, const ReaderHold *hold)
{
    try {
        // The rows are made here, off the main thread, with the numbers the
        // reader gave the photos, so that the list takes them in one swap.
        NumberedPeople read = PhotosDatabase::numberedPeople(library, 0, hold);
        return NumberedRows::from(rowsFor(read.people), std::move(read.photoNumbers),
                                  read.distinctPhotos);
    } catch (...) {
        return failure(std::current_exception());
    }
}

Outcome failure(const std::exception_ptr &error)
{
    using PhotosDatabase::Failure;
    try {
        // Rethrown only so that the handlers can sort it by type; `error` must not be null.
        // std::bad_alloc derives from std::exception, so its handler has to stand before that one.
        std::rethrow_exception(error);
    } catch (const Failure &failure) {
        if (failure.which() == Failure::noAccess)
            return NeedsAccess{};
        return Failed{failure.description()};
    } catch (const std::bad_alloc &) {
        return Failed{Failure(Failure::unreadable, FailureText::outOfMemory()).description()};
    } catch (const std::exception &thrown) {
        return Failed{QString::fromUtf8(thrown.what())};
    } catch (...) {
        // Without this the stage would stay at reading for good.
        return Failed{Failure(Failure::unreadable, FailureText::unknownError()).description()};
    }
}

QList<ImporterRow> rowsFor(const QList<ApplePerson> &people)
{
    QList<ImporterRow> rows;
    if (people.isEmpty())
        return rows;

    QList<QString> keys;
    keys.reserve(people.size());
    QHash<QString, int> counts;
    counts.reserve(people.size());
    // Counted in a pass of its own, since a person's name below may depend on someone later in the
    // list.
    for (const ApplePerson &person : people) {
        keys.append(Names::namesakeKey(person.displayName));
        ++counts[keys.constLast()];
    }

    rows.reserve(people.size());
    for (qsizetype i = 0; i < people.size(); ++i) {
        const ApplePerson &person = people.at(i);
        // Two people shown as "Anna" start as "Anna Berg" and "Anna Holm"; a lone "Anna" stays
        // "Anna". A namesake without a full name keeps the short one.
        const bool shared = counts.value(keys.at(i)) >= 2;
        QString name;
        if (shared && !person.fullName.isEmpty())
            name = person.fullName;
        else
            name = person.displayName.isEmpty() ? person.fullName : person.displayName;
        rows.append(ImporterRow{person, std::move(name), !person.hidden});
    }
    return rows;
}

QString noOneNamed()
{
    return QCoreApplication::translate("ReadFlow",
                                       "No one is named in Photos yet. Name people and pets in "
                                       "Photos → People & Pets, then try again.");
}

} // namespace ReadFlow
