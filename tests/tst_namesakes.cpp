#include "ListRows.h"
#include "RowListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

// Rows whose trimmed names are equal go into the export as one name; their
// notes say so, and follow every edit of any of them.
namespace {

ImporterRow row(qint64 id, const QString &name, ApplePerson::Kind kind, bool include = true)
{
    const ApplePerson person{
        .id = id, .displayName = name, .kind = kind, .photos = {u"p%1"_qs.arg(id)}};
    return {person, name, include};
}

QString together(int others)
{
    return others == 1 ? u"Saved together with 1 other row named the same"_qs
                       : u"Saved together with %1 other rows named the same"_qs.arg(others);
}

} // namespace

class TestNamesakes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowsNamedAlikeSayTheyMerge();
    void editsReachTheNamesakesNotes();
    void selectAllReachesEveryNote();

private:
    [[nodiscard]] QStringList notes() const;
    // The rows whose notes the recorded signals announced, in order.
    [[nodiscard]] static QList<int> announcedNotes(const QSignalSpy &changes);

    QTranslator m_plurals;
    std::unique_ptr<RowListModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestNamesakes::initTestCase()
{
    QVERIFY(m_plurals.load(u":/i18n/wendlecast_en.qm"_qs));
    QCoreApplication::installTranslator(&m_plurals);
}

void TestNamesakes::init()
{
    m_model = std::make_unique<RowListModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A cat and a dog both called Miez, one with a blank after the name; a
    // third Miez left out; and Rex.
    ListRows::replace(*m_model, {row(1, u"Miez"_qs, ApplePerson::Kind::cat),
                                 row(2, u"Miez "_qs, ApplePerson::Kind::dog),
                                 row(3, u"Miez"_qs, ApplePerson::Kind::cat, false),
                                 row(4, u"Rex"_qs, ApplePerson::Kind::dog)});
}

void TestNamesakes::cleanup()
{
    m_tester.reset();
    m_model.reset();
}

QStringList TestNamesakes::notes() const
{
    QStringList found;
    for (int i = 0; i < m_model->rowCount(); ++i)
        found << m_model->data(m_model->index(i), RowListModel::NoteRole).toString();
    return found;
}

QList<int> TestNamesakes::announcedNotes(const QSignalSpy &changes)
{
    QList<int> rows;
    for (const QList<QVariant> &signal : changes) {
        if (!signal.at(2).value<QList<int>>().contains(RowListModel::NoteRole))
            continue;
        const int first = signal.at(0).toModelIndex().row();
        const int last = signal.at(1).toModelIndex().row();
        for (int i = first; i <= last; ++i)
            rows << i;
    }
    return rows;
}

void TestNamesakes::rowsNamedAlikeSayTheyMerge()
{
    QCOMPARE(notes(), (QStringList{together(1), together(1), QString(), QString()}));
}

void TestNamesakes::editsReachTheNamesakesNotes()
{
    QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);

    // Rex becomes a third Miez: every Miez that is chosen hears of it.
    m_model->setName(3, u"\tMiez"_qs);
    QCOMPARE(notes(), (QStringList{together(2), together(2), QString(), together(2)}));
    QCOMPARE(announcedNotes(changes), (QList<int>{3, 0, 1}));

    // Ticking the left-out Miez in makes four.
    changes.clear();
    m_model->setInclude(2, true);
    QCOMPARE(notes(), (QStringList{together(3), together(3), together(3), together(3)}));
    QCOMPARE(announcedNotes(changes), (QList<int>{2, 0, 1, 3}));

    // Ticking out and renaming away leave one pair.
    changes.clear();
    m_model->setInclude(2, false);
    m_model->setName(3, u"Rex"_qs);
    QCOMPARE(notes(), (QStringList{together(1), together(1), QString(), QString()}));
    QCOMPARE(announcedNotes(changes), (QList<int>{2, 0, 1, 3, 3, 0, 1}));

    // A blank name goes nowhere and merges with nothing.
    m_model->setName(0, u" "_qs);
    m_model->setName(1, QString());
    QCOMPARE(notes(), (QStringList{QString(), QString(), QString(), QString()}));
}

void TestNamesakes::selectAllReachesEveryNote()
{
    QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->setAllIncluded(true);
    QCOMPARE(notes(), (QStringList{together(2), together(2), together(2), QString()}));
    QCOMPARE(announcedNotes(changes), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(changes.size(), 1); // the ticks and the notes in one announcement

    m_model->setAllIncluded(false);
    QCOMPARE(notes(), (QStringList{QString(), QString(), QString(), QString()}));
}

QTEST_MAIN(TestNamesakes)
#include "tst_namesakes.moc"
