#include "LibraryFixture.h"
#include "PhotosDatabase.h"

#include <QTemporaryDir>
#include <QTest>

class TestPhotosDatabase : public QObject {
    Q_OBJECT

private slots:
    void readsNamedPeople();
};

void TestPhotosDatabase::readsNamedPeople()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()));
    const qint64 anna = library.personWithPhotos(u"Anna"_qs, 2, u"a"_qs);
    const qint64 rex = library.person(u"Rex"_qs, u""_qs, 3);
    library.face(rex, library.asset(u"r-1"_qs));
    library.close();

    const QList<ApplePerson> people = PhotosDatabase::people(library.libraryPath());
    QCOMPARE(people.size(), 2);
    QCOMPARE(people[0], (ApplePerson{anna, u"Anna"_qs, u"Anna"_qs, ApplePerson::Kind::person,
                                     false, {u"a-1"_qs, u"a-2"_qs}}));
    QCOMPARE(people[1], (ApplePerson{rex, u"Rex"_qs, QString(), ApplePerson::Kind::dog, false,
                                     {u"r-1"_qs}}));
}

QTEST_GUILESS_MAIN(TestPhotosDatabase)
#include "tst_photosdatabase.moc"
