/*
 * Fills a set of texts and checks the two things it reports: whether an inserted text was fresh,
 * and the number under which a text is found. Small tables of cases cover what counts as equal; a
 * run of 5000 texts covers growth.
 */
#include "TextSet.h"

#include <QStringList>
#include <QTest>

class TestTextSet : public QObject {
    Q_OBJECT

private slots:
    void countsDistinctTexts_data();
    void countsDistinctTexts();
    void equalTextsAtOtherAddressesMeet();
    void keepsEveryTextWhileGrowing();
};

void TestTextSet::countsDistinctTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<qsizetype>("distinct");
    QTest::newRow("none") << QStringList() << qsizetype(0);
    QTest::newRow("one, three times") << QStringList{"A", "A", "A"} << qsizetype(1);
    QTest::newRow("empty text counts") << QStringList{"", "", "B"} << qsizetype(2);
    QTest::newRow("case differs") << QStringList{"abc", "ABC", "abc"} << qsizetype(2);
    QTest::newRow("prefix is another text") << QStringList{"AB", "A", "ABC"} << qsizetype(3);
}

void TestTextSet::countsDistinctTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(qsizetype, distinct);
    TextSet set;
    qsizetype added = 0;
    for (const QString &text : texts)
        added += set.insert(text).fresh ? 1 : 0;
    // The size and the number of fresh inserts are counted separately and must agree.
    QCOMPARE(set.size(), distinct);
    QCOMPARE(added, distinct);
    for (const QString &text : texts)
        QVERIFY(set.indexOf(text) >= 0);
}

void TestTextSet::equalTextsAtOtherAddressesMeet()
{
    // Two separate buffers with the same letters: one entry.
    const QString first = QStringLiteral("5F0E7C2A-0B1D-4C4E-9A51-2B3C4D5E6F70");
    // A plain copy of a QString would share its buffer; building it from characters and a length
    // makes a new one.
    const QString second = QString(first.constData(), first.size());
    QVERIFY(first.constData() != second.constData());
    TextSet set;
    QVERIFY(set.insert(first).fresh);
    QVERIFY(!set.insert(second).fresh);
    QCOMPARE(set.size(), 1);
}

void TestTextSet::keepsEveryTextWhileGrowing()
{
    QStringList texts;
    // The products are all different and reach 4999 * 7919 = 39,587,081, which fits an int.
    for (int i = 0; i < 5000; ++i)
        texts.append(QString::number(i * 7919));
    // Starting from 3, the set has to take in far more texts than it was told of.
    TextSet set(3);
    for (const QString &text : texts)
        QVERIFY(set.insert(text).fresh);
    for (const QString &text : texts)
        QVERIFY(!set.insert(text).fresh);
    QCOMPARE(set.size(), texts.size());
    QVERIFY(set.indexOf(QStringLiteral("7919")) >= 0);
    QCOMPARE(set.indexOf(QStringLiteral("7920")), -1);
    // Numbers follow the order in which texts first came in.
    QCOMPARE(set.indexOf(texts.at(0)), 0);
    // Number 4321 must survive the growth after it and the second round of inserts.
    QCOMPARE(set.indexOf(texts.at(4321)), 4321);
    QCOMPARE(set.indexOf(QStringLiteral("7920")), -1);
}

QTEST_GUILESS_MAIN(TestTextSet)
#include "tst_textset.moc"
