#pragma once

#include <QStringView>
#include <QtGlobal>

#include <vector>

// A set of texts for finding the distinct ones among very many long texts,
// such as photo identifiers. Each slot keeps its text's hash, so growing and
// probing read no text, and a text is compared only when hashes match (and
// not at all when it is the very same buffer); a QSet compares and rehashes
// texts that lie all over the heap. Keeps views: every text put in must stay
// alive and unchanged while the set is used. Holds up to 2^31 texts.
class TextSet {
public:
    struct Inserted {
        qsizetype number; // the text's place in the order texts first came in
        bool fresh;       // true when the text was not in the set yet
    };

    TextSet() = default;
    // Room for `expected` texts before the set grows.
    explicit TextSet(qsizetype expected);

    Inserted insert(QStringView text);
    // The number `insert` gave the text, or -1 when it is not in the set.
    [[nodiscard]] qsizetype indexOf(QStringView text) const;
    [[nodiscard]] qsizetype size() const { return qsizetype(m_texts.size()); }

private:
    // Eight bytes, so that the table of a few hundred thousand texts stays
    // in the processor's caches: the low half of the hash, and the number.
    struct Slot {
        quint32 hash = 0;
        qint32 number = -1; // -1: free
    };

    // The slot that holds the text, or the free slot where it belongs.
    [[nodiscard]] size_t find(QStringView text, quint32 hash) const;
    void resize(size_t count);

    std::vector<Slot> m_slots;
    std::vector<QStringView> m_texts;
};
