#pragma once
// The stock pool's rows: "code TAB name" texts in the order added, at most
// one row per six-character key, at most kMaxPoolRows rows.
#include <QSet>
#include <QString>

#include <vector>

namespace tolvane {

inline constexpr int kMaxPoolRows = 5000;
inline constexpr int kPoolKeyLength = 6;
inline constexpr int kPoolRowHeight = 24;

class PoolRows {
public:
    enum class AddResult { Added, AlreadyThere, Full };

    // Appends the row unless a row with the same key (the first six
    // characters; a shorter text compares whole) is there.
    AddResult Add(const QString& row);
    // Removes a row, the later ones moving up; false when there is no such row.
    bool Remove(int row);
    void Clear();

    int count() const { return static_cast<int>(m_rows.size()); }
    // An index outside the rows gives "".
    const QString& Text(int row) const;

    // Every row followed by one line feed, in order.
    QString PoolText() const;

    // The first six characters of a row: its stock code.
    static QString Key(const QString& row) { return row.left(kPoolKeyLength); }

private:
    std::vector<QString> m_rows;
    QSet<QString> m_keys;  // a pool read at start-up checks thousands of codes
};

}  // namespace tolvane
