#pragma once

#include <QStringView>
#include <QtGlobal>

#include <vector>

// A set of texts for finding the distinct ones among very many long texts,
// such as photo identifiers. Each slot keeps its text's hash, so growing and
// probing read no text, and a text is compared only when hashes match; a
// QSet compares and rehashes texts that lie all over the heap. Keeps views:
// every text put in must stay alive and unchanged while the set is used.
class TextSet {
public:
    TextSet() = default;
    // Room for `expected` texts before the set grows.
    explicit TextSet(qsizetype expected);

    // True when the text was not in the set yet.
    bool insert(QStringView text);
    [[nodiscard]] bool contains(QStringView text) const;
    [[nodiscard]] qsizetype size() const { return m_size; }

private:
    struct Slot {
        size_t hash = 0;
        const QChar *data = nullptr;
        qsizetype length = -1; // -1: free
    };

    // The slot that holds the text, or the free slot where it belongs.
    [[nodiscard]] size_t find(QStringView text, size_t hash) const;
    void resize(size_t count);

    std::vector<Slot> m_slots;
    qsizetype m_size = 0;
};
