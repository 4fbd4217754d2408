#pragma once

#include "ApplePerson.h"

#include <QString>

// One row of the people list: a person as read, and what the user made of it.
// A plain value, so that the list, the export and the notes can take rows
// without the model that holds them.
struct ImporterRow {
    ApplePerson person;
    QString name; // exactly as typed, untrimmed
    bool include = true;

    [[nodiscard]] qint64 id() const { return person.id; }
    friend bool operator==(const ImporterRow &, const ImporterRow &) = default;
};
