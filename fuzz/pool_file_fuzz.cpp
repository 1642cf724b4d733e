// Fuzz target: the stock pool's file as the pool reads and writes it
// (PoolRowsFromBytes, PoolRows, PoolBytesFromText).
//
// Input: one byte whose lowest bit picks the C locale instead of UTF-8 (the
// file is UTF-8 either way; bytes that are not are read as GB18030), then
// the file's bytes.
#include "core/platform/one_line_text.h"
#include "core/platform/text_codec.h"
#include "core/pool/pool_file.h"
#include "core/pool/pool_rows.h"
#include "core/wire/json_text.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "seed_messages.h"

#include <set>

namespace tolvane::fuzz {
namespace {

// The pool StockPool keeps from a file's rows.
PoolRows PoolOf(const QStringList& rows) {
    PoolRows pool;
    for (const QString& row : rows) pool.Add(row);
    return pool;
}

QStringList RowsOf(const PoolRows& pool) {
    QStringList rows;
    for (int i = 0; i < pool.count(); ++i) rows.append(pool.Text(i));
    return rows;
}

void WriteSeeds(SeedWriter& seeds) {
    // Rows as the alert list hands them to the pool: code, TAB, name.
    QString text;
    for (const std::string& line : AlertLines(12)) {
        Json::Value alert;
        ParseJson(line, alert);
        text += QString::fromStdString(MemberText(alert, "co") + "\t" + MemberText(alert, "na")) +
                QLatin1Char('\n');
    }
    const std::string bytes = PoolBytesFromText(text);
    seeds.Add("pool-utf8", std::string(1, '\0') + bytes);
    seeds.Add("pool-c-locale", std::string(1, '\1') + bytes);
    seeds.Add("long-line", std::string(1, '\0') + std::string(1030, '6') + "\r\n600000\tA");
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tolvane::fuzz::UseCodePage(true);
    tolvane::fuzz::WriteSeedsIfAsked(*argc, *argv, tolvane::fuzz::WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvane;
    using namespace tolvane::fuzz;
    FuzzInput input(data, size);
    const bool utf8 = (input.Byte() & 1) == 0;
    UseCodePage(utf8);
    const std::string_view bytesView = input.Rest();
    const std::string bytes(bytesView);

    const QStringList rows = PoolRowsFromBytes(bytes);
    for (const QString& row : rows) {
        Check(row.size() <= kPoolLinePiece, "a row is at most one piece long");
        const qsizetype tab = row.indexOf(QLatin1Char('\t'));
        Check(IsOneLineText(tab < 0 ? row : row.left(tab) + row.mid(tab + 1)),
              "a row holds no control character but the TAB after its code");
    }

    // Past the pool's capacity the rows are kept aside, none lost, none twice.
    const PoolFileRows fileRows = PoolFromBytes(bytes);
    Check(fileRows.rows.size() <= kMaxPoolRows &&
              (fileRows.surplus.isEmpty() || fileRows.rows.size() == kMaxPoolRows),
          "the surplus begins only when the pool is full");
    Check(RowsOf(PoolOf(rows)) == fileRows.rows,
          "the pool's rows are the file's first of each code");

    // The pool StockPool keeps: one row per key, in the order of the file.
    const PoolRows pool = PoolOf(rows);
    Check(pool.count() <= kMaxPoolRows, "the pool is never over full");
    std::set<QString> keys;
    for (int i = 0; i < pool.count(); ++i)
        Check(keys.insert(PoolRows::Key(pool.Text(i))).second, "one row per key");

    // Saved and read again: the same pool, but for what the file cannot hold
    // (a row of exactly one piece gains an empty row after it; half a
    // surrogate pair), whatever the locale.
    const std::string saved = PoolBytesFromText(pool.PoolText());
    const PoolRows again = PoolOf(PoolRowsFromBytes(saved));
    bool representable = true;
    for (const QString& row : RowsOf(pool))
        if (row.size() == kPoolLinePiece || !row.isValidUtf16() ||
            MayReadAsGbk(row.toStdString()))  // may be GBK that looks like UTF-8
            representable = false;
    if (representable) Check(RowsOf(again) == RowsOf(pool), "the pool reads back as saved");
    // Whatever the first saves lost, the file settles: the pool does not grow
    // from one run to the next.
    std::string file = saved;
    for (int run = 0; run < 3; ++run)
        file = PoolBytesFromText(PoolOf(PoolRowsFromBytes(file)).PoolText());
    Check(PoolBytesFromText(PoolOf(PoolRowsFromBytes(file)).PoolText()) == file,
          "a saved pool settles within three runs");
    return 0;
}
