/*
 * Keeps the number of distinct photos covered by the chosen rows, touching only the photos of rows
 * that change. Choosing none or all starts a new epoch, which voids every per-photo count without
 * a walk; single rows then adjust counts and the total.
 */
#include "ChosenPhotoCount.h"

#include <algorithm>
#include <utility>

void ChosenPhotoCount::reset(QList<qint32> references)
{
    m_references = std::move(references);
    m_referenced = std::count_if(m_references.cbegin(), m_references.cend(),
                                 [](qint32 count) { return count > 0; });
    // Fresh entries have epoch 0, older than any epoch in use here, so they read as 0.
    m_counts.assign(m_references.size(), {});
    m_epoch = 1;
    chooseNone();
}

qint32 &ChosenPhotoCount::count(qint32 photo)
{
    Count &entry = m_counts[size_t(photo)];
    if (entry.epoch != m_epoch)
        entry = {m_epoch, 0};
    return entry.value;
}

void ChosenPhotoCount::chooseNone()
{
    ++m_epoch;
    m_fromAll = false;
    m_covered = 0;
}

void ChosenPhotoCount::chooseAll()
{
    ++m_epoch;
    m_fromAll = true;
    // References of 2, 0 and 1 give 2 here: a photo in no row is never covered.
    m_covered = m_referenced;
}

void ChosenPhotoCount::choose(std::span<const qint32> photos)
{
    for (const qint32 photo : photos) {
        qint32 &value = count(photo);
        if (m_fromAll) {
            // Its unchosen references, all of them until now.
            if (value-- == m_references.at(photo))
                ++m_covered;
        } else if (value++ == 0) {
            ++m_covered;
        }
    }
}

void ChosenPhotoCount::unchoose(std::span<const qint32> photos)
{
    for (const qint32 photo : photos) {
        qint32 &value = count(photo);
        if (m_fromAll) {
            // With 2 references, the first row to leave makes this 1 and the photo stays covered;
            // the second makes it 2 and uncovers it. Unchoosing a row twice would count its
            // references twice.
            if (++value == m_references.at(photo))
                --m_covered;
        } else if (--value == 0) {
            --m_covered;
        }
    }
}
