// Fuzz target: the fund journal's file as the fund book reads and writes it
// (FundJournal::FromBytes, ToBytes), and the records kept by date.
//
// Input: one byte whose lowest bit picks the C locale instead of UTF-8 (the
// file is UTF-8 either way; bytes that are not are read as GB18030), then
// the file's bytes.
#include "core/fund/fund_journal.h"
#include "core/platform/one_line_text.h"
#include "core/platform/text_codec.h"
#include "fuzz_input.h"
#include "fuzz_support.h"

#include <string>

namespace tolvane::fuzz {
namespace {

bool SameJournal(const FundJournal& a, const FundJournal& b) {
    if (a.title() != b.title() || a.count() != b.count()) return false;
    for (int i = 0; i < a.count(); ++i) {
        const FundRecord& x = a.records()[std::size_t(i)];
        const FundRecord& y = b.records()[std::size_t(i)];
        if (x.date != y.date || x.value != y.value || x.note != y.note) return false;
    }
    return true;
}

// What the file cannot carry: half a surrogate pair (a cut may fall inside a
// pair), and a title line of exactly one piece, whose line end then reads as
// a line of its own.
bool Representable(const FundJournal& j) {
    if (j.title().size() == kFundLinePiece || !j.title().isValidUtf16()) return false;
    for (const FundRecord& r : j.records())
        if (!r.date.isValidUtf16() || !r.note.isValidUtf16()) return false;
    // Characters the files never hold may be GBK that looks like UTF-8.
    return !MayReadAsGbk(j.ToBytes());
}

void WriteSeeds(SeedWriter& seeds) {
    // A journal as the fund window builds it through its dialogs.
    FundJournal journal;
    journal.SetChartTitle(QStringLiteral("我的资金"));
    journal.AddRecord(QStringLiteral("2024-03-01"), 800, QStringLiteral("无"));
    journal.AddRecord(QStringLiteral("2024-03-04"), 950, QStringLiteral("加仓"));
    journal.AddRecord(QStringLiteral("2024-03-02"), -12, QString());
    journal.AddRecord(QStringLiteral("2024-03-05"), 2147483647, QStringLiteral("tab\tnote"));
    const std::string bytes = journal.ToBytes();
    seeds.Add("journal-utf8", std::string(1, '\0') + bytes);
    seeds.Add("journal-c-locale", std::string(1, '\1') + bytes);
    seeds.Add("default-title", std::string(1, '\0') + FundJournal().ToBytes());
    seeds.Add("long-title-line", std::string(1, '\0') + std::string(kFundLinePiece + 3, 'T') +
                                     "\r\n2024-03-01\t5\tn\r\n");
    seeds.Add("hand-written", std::string(1, '\0') + "T\n2024-03-01-extra\t5\n\n12abc\n" +
                                  std::string(2050, 'x') + "\r\nd\t1\ta\rb");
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
    const std::string bytes(input.Rest());

    const FundJournal journal = FundJournal::FromBytes(bytes);
    Check(journal.title().size() <= kFundLinePiece, "the title is at most one piece");
    Check(IsOneLineText(journal.title()), "the title is one line");
    for (const FundRecord& r : journal.records()) {
        Check(r.date.size() <= kFundDateLength, "a date is cut to its length");
        Check(r.note.size() <= kFundNoteLength, "a long note is a dash");
        Check(IsOneLineText(r.date) && IsOneLineText(r.note),
              "a date and a note hold no TAB, line break or other control character");
    }

    // Written and read again: the same journal, as far as the file can hold
    // it, whatever the locale.
    const FundJournal again = FundJournal::FromBytes(journal.ToBytes());
    if (Representable(journal))
        Check(SameJournal(again, journal), "a journal reads back as written");
    // Whatever a first write lost, the file then stays as it is: the journal
    // does not change from one run of the program to the next.
    // (Text that may be GBK settles one write later: read as GBK it holds
    // only what GBK has.)
    std::string written = again.ToBytes();
    if (MayReadAsGbk(written)) written = FundJournal::FromBytes(written).ToBytes();
    Check(FundJournal::FromBytes(written).ToBytes() == written,
          "a written journal stays as written");

    // Records by date: ascending, one per date, a deleted date gone.
    FundJournal byDate;
    for (const FundRecord& r : journal.records()) byDate.AddRecord(r.date, r.value, r.note);
    for (int i = 1; i < byDate.count(); ++i)
        Check(byDate.records()[std::size_t(i - 1)].date < byDate.records()[std::size_t(i)].date,
              "dates ascend, each once");
    if (byDate.count() > 0) {
        const QString date = byDate.records().front().date;
        Check(byDate.DeleteRecord(date) && !byDate.DeleteRecord(date), "a date is deleted once");
    }
    return 0;
}
