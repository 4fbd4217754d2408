/*
 * Checks how CloudIdentity gets access to the photo service and translates photo identifiers into
 * cloud identifiers, 2000 to a batch. FakePhotosService answers by identifier and records the
 * requests, library calls and batches it saw. ScriptedService answers by the number of the call,
 * whatever it was asked, which lets a test send answers that don't fit the question or make a
 * chosen call throw. The results are compared by position, because map() returns one entry for
 * each identifier it was given.
 */
#include "CloudIdentity.h"
#include "FakePhotosService.h"

#include <QTest>

#include <algorithm>
#include <stdexcept>

namespace {

// A service whose library gives fixed answers, one per call, whatever it is
// asked, and fails at the call `failingCall` (counting from 1) if one is set.
class ScriptedService : public PhotosService {
public:
    QList<QHash<QString, std::optional<QString>>> answers;
    // 0 never matches, since the first call already counts as 1.
    int failingCall = 0;

    int authorizationStatus() override { return authorized; }
    int requestAuthorization() override { return authorized; }
    // Each library gets its own copy of the script and a call count of zero, so a mapping that
    // opened a second library would start the script again.
    std::unique_ptr<PhotosLibrary> sharedLibrary() override
    {
        return std::make_unique<Library>(answers, failingCall);
    }

private:
    class Library : public PhotosLibrary {
    public:
        Library(QList<QHash<QString, std::optional<QString>>> answers, int failingCall)
            : m_answers(std::move(answers))
            , m_failingCall(failingCall)
        {
        }
        QHash<QString, std::optional<QString>> cloudIdentifierMappings(const QStringList &) override
        {
            // The failing call throws before it takes an answer. Once the answers are used up, a
            // call gives an empty hash: no error, but no photo translated either.
            if (++m_calls == m_failingCall)
                throw std::runtime_error("the library is locked");
            return m_answers.isEmpty() ? QHash<QString, std::optional<QString>>{}
                                       : m_answers.takeFirst();
        }

    private:
        QList<QHash<QString, std::optional<QString>>> m_answers;
        int m_failingCall;
        int m_calls = 0;
    };
};

QStringList numbered(int count)
{
    QStringList ids;
    for (int n = 0; n < count; ++n)
        ids << QStringLiteral("UUID-%1").arg(n);
    return ids;
}

} // namespace

class TestCloudIdentity : public QObject {
    Q_OBJECT

private slots:
    void authorize_data();
    void authorize();
    void batches_data();
    void batches();
    void failuresAreLeftOut();
    void answersAreKeyedByPhoto();
    void aFailedAnswerEndsTheMapping_data();
    void aFailedAnswerEndsTheMapping();
};

// Covers five statuses with three outcomes of a request, 15 rows. authorized and limited already
// suffice, so no request is made and access is granted even in the row whose request would deny;
// the other three statuses ask once, and the outcome decides.
void TestCloudIdentity::authorize_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("afterRequest");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<int>("requests");
    for (int status = 0; status <= 4; ++status) {
        const bool asks = status != PhotosService::authorized && status != PhotosService::limited;
        QTest::addRow("status %d, request grants", status)
            << status << int(PhotosService::authorized) << true << (asks ? 1 : 0);
        QTest::addRow("status %d, request grants limited", status)
            << status << int(PhotosService::limited) << true << (asks ? 1 : 0);
        QTest::addRow("status %d, request denies", status)
            << status << int(PhotosService::denied) << !asks << (asks ? 1 : 0);
    }
}

void TestCloudIdentity::authorize()
{
    QFETCH(int, status);
    QFETCH(int, afterRequest);
    QFETCH(bool, granted);
    QFETCH(int, requests);
    FakePhotosService service;
    service.status = status;
    service.statusAfterRequest = afterRequest;
    QCOMPARE(CloudIdentity::authorize(service), granted);
    QCOMPARE(service.requestCalls.load(), requests);
    // Asking for access must not open the library.
    QCOMPARE(service.libraryCalls.load(), 0);
}

void TestCloudIdentity::batches_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QList<int>>("batchSizes");
    QTest::addColumn<QList<double>>("progress");

    QTest::newRow("empty") << QStringList() << QList<int>() << QList<double>();
    QTest::newRow("one id") << QStringList{"A"} << QList<int>{1} << QList<double>{1.0};
    QTest::newRow("exactly one batch") << numbered(2000) << QList<int>{2000} << QList<double>{1.0};
    // Progress is the share of photos done after each batch: 2000 of 2001, then all of them. The
    // empty list above has no batch, so it reports nothing.
    QTest::newRow("one more than a batch")
        << numbered(2001) << QList<int>{2000, 1} << QList<double>{2000.0 / 2001.0, 1.0};
    QTest::newRow("three batches") << numbered(4001) << QList<int>{2000, 2000, 1}
                                   << QList<double>{2000.0 / 4001.0, 4000.0 / 4001.0, 1.0};
}

void TestCloudIdentity::batches()
{
    QFETCH(QStringList, ids);
    QFETCH(QList<int>, batchSizes);
    QFETCH(QList<double>, progress);
    FakePhotosService service;
    for (const QString &id : ids)
        service.answer(id, QStringLiteral("cloud:") + id);

    QList<double> reported;
    const QList<std::optional<QString>> result = CloudIdentity::map(
        service, ids, [&](double fraction) { reported << fraction; });

    QCOMPARE(reported, progress); // exact: the last call is 1.0, not nearly
    // One library serves all the batches, and none is opened when there is nothing to ask.
    QCOMPARE(service.libraryCalls.load(), ids.isEmpty() ? 0 : 1);
    // Told before the first batch how many photos it will be asked about.
    using Foreseen = QList<std::pair<qsizetype, qsizetype>>;
    const Foreseen foreseen = ids.isEmpty() ? Foreseen() : Foreseen{{ids.size(), 0}};
    QCOMPARE(service.foreseen(), foreseen);
    QList<int> sizes;
    QStringList asked;
    for (const QStringList &batch : service.batches()) {
        sizes << int(batch.size());
        asked += batch;
    }
    QCOMPARE(sizes, batchSizes);

    QStringList expectedAsked;
    for (const QString &id : ids)
        expectedAsked << id + QStringLiteral("/L0/001");
    QCOMPARE(asked, expectedAsked); // each photo once, in order, as a local identifier
    QCOMPARE(result.size(), ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        QCOMPARE(result.at(i), std::optional(QStringLiteral("cloud:") + ids.at(i)));
}

// B and C have no answer set. Their places hold nullopt instead of being dropped, so that the
// result still lines up with the identifiers, and the progress still reaches 1.0.
void TestCloudIdentity::failuresAreLeftOut()
{
    FakePhotosService service;
    service.answer(QStringLiteral("A"), QStringLiteral("cloud-A"));
    QList<double> reported;
    const QList<std::optional<QString>> result = CloudIdentity::map(
        service, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
        [&](double fraction) { reported << fraction; });
    QCOMPARE(result, (QList<std::optional<QString>>{u"cloud-A"_qs, std::nullopt, std::nullopt}));
    QCOMPARE(reported, QList<double>{1.0});
}

void TestCloudIdentity::answersAreKeyedByPhoto()
{
    // An answer counts for the photo its identifier names, cut at the first
    // "/", whatever else follows; answers about photos not asked are dropped,
    // and a failure leaves its photo untranslated.
    ScriptedService service;
    // One more than a batch, so E at place 2000 is asked alone in the second call.
    QStringList ids = numbered(2001);
    ids[0] = u"A"_qs;
    ids[1] = u"B"_qs;
    ids[2] = u"C"_qs;
    ids[3] = u"D"_qs;
    ids[2000] = u"E"_qs;
    // One hash per call. The second one names A again, but A belonged to the first batch, so its
    // answer there must stay "first".
    service.answers = {
        {{"A/L0/001", QString("first")},
         {"B", QString("bee")},
         {"C/x/y", QString("sea")},
         {"D/L0/001", std::nullopt},
         {"X/L0/001", QString("not asked")}},
        {{"E/L0/002", QString("second")}, {"A/L0/001", QString("too late")}},
    };
    const QList<std::optional<QString>> result = CloudIdentity::map(service, ids, {});
    QCOMPARE(result.size(), ids.size());
    QCOMPARE(result.at(0), std::optional(u"first"_qs));
    QCOMPARE(result.at(1), std::optional(u"bee"_qs));
    QCOMPARE(result.at(2), std::optional(u"sea"_qs));
    QCOMPARE(result.at(3), std::nullopt);
    QCOMPARE(result.at(4), std::nullopt);
    QCOMPARE(result.at(2000), std::optional(u"second"_qs));
    // A, B, C and E are translated; the other 1997 places are empty.
    QCOMPARE(std::count(result.cbegin(), result.cend(), std::nullopt), 2001 - 4);
}

void TestCloudIdentity::aFailedAnswerEndsTheMapping_data()
{
    QTest::addColumn<int>("failingCall");
    // The next batches are made ahead while one is answered; a failure at
    // any of them ends the mapping with the service's own failure.
    QTest::newRow("the first of four") << 1;
    QTest::newRow("the third of four") << 3;
    QTest::newRow("the last of four") << 4;
}

// 7000 identifiers make four batches: 2000, 2000, 2000 and 1000. No answers are set, so the calls
// before the failing one return empty hashes, which is no failure.
void TestCloudIdentity::aFailedAnswerEndsTheMapping()
{
    QFETCH(int, failingCall);
    ScriptedService service;
    service.failingCall = failingCall;
    int reported = 0;

    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        (void)CloudIdentity::map(service, numbered(7000), [&](double) { ++reported; }));

    // Only batches answered before the failure report progress: a failure at the third call leaves
    // 2 reports.
    QCOMPARE(reported, failingCall - 1);
}

QTEST_GUILESS_MAIN(TestCloudIdentity)
#include "tst_cloudidentity.moc"
