#pragma once

#include "ApplePerson.h"

#include <QList>

// The people of one reading with each photo numbered as the reader found it:
// one small number per distinct identifier over all people, from 0 to
// distinctPhotos - 1. The rows take the numbers as they are, so nothing
// hashes the identifiers a second time.
struct NumberedPeople {
    QList<ApplePerson> people;
    QList<qint32> photoNumbers; // each person's photos in order, person after person
    qsizetype distinctPhotos = 0;
};
