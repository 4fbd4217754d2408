#pragma once

#include <QList>
#include <QtGlobal>

#include <span>
#include <vector>

// How many distinct photos the chosen rows show, kept up to date row by row
// so that no change of the selection walks every photo. Each photo keeps a
// count of the references to it, either of the chosen rows (counting up from
// none chosen) or of the unchosen ones (counting down from all chosen):
// chooseNone() and chooseAll() switch between the two at once, and the rows
// that differ from that start are then applied one by one.
class ChosenPhotoCount {
public:
    // `references` holds, by photo number, how many references all rows
    // make to the photo. No row is chosen afterwards.
    void reset(QList<qint32> references);

    [[nodiscard]] qint64 photos() const { return m_covered; }

    // No row chosen, or every row chosen.
    void chooseNone();
    void chooseAll();
    // One row, given by its photo numbers, joins or leaves the chosen rows.
    void choose(std::span<const qint32> photos);
    void unchoose(std::span<const qint32> photos);

private:
    struct Count {
        quint32 epoch = 0; // a count from an earlier epoch is 0
        qint32 value = 0;
    };

    [[nodiscard]] qint32 &count(qint32 photo);

    QList<qint32> m_references; // shared with the rows, which made it
    std::vector<Count> m_counts;
    quint32 m_epoch = 1;
    qint64 m_referenced = 0; // photos some row has
    bool m_fromAll = false;  // counts are of unchosen references
    qint64 m_covered = 0;
};
