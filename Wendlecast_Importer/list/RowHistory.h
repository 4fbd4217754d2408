#pragma once

#include <QList>
#include <QString>

#include <optional>

// The edits of the rows that can be taken back, the last one first: a tick,
// the ticks that one press of Select All or Unselect All changed, a rename
// with every keystroke of it. Holds what each edit changed from, never the
// rows themselves, and only the last steps: one press over a large library
// remembers a number per row.
class RowHistory {
public:
    // What taking a step back writes: the rows whose ticks go back to
    // `include`, or one row whose name goes back to `name`.
    struct Step {
        QList<int> rows;
        bool include = false;
        std::optional<QString> name;
        // A rename the user is still typing, which the next keystroke of the
        // same row joins.
        bool open = false;
    };

    static constexpr qsizetype maximumSteps = 100;

    [[nodiscard]] bool isEmpty() const { return m_steps.isEmpty(); }

    // `rows` changed their tick from `include`. No step for no rows.
    void ticked(QList<int> rows, bool include);
    // `row` is now called `name` and was `before`: a step of its own, or
    // the same step as the keystrokes before it while that rename is open.
    void renamed(int row, const QString &before, const QString &name);
    // Ends the open rename, if any: the next one is a step of its own.
    void closeRename();

    // The last step, taken out of the history; nothing when it is empty.
    [[nodiscard]] std::optional<Step> takeLast();
    void clear() { m_steps.clear(); }

private:
    void add(Step step);

    QList<Step> m_steps;
};
