// Fuzz target: the day's alert file as the client loads it at start-up:
// written and read back (WriteDayAlerts, ReadDayAlerts), cut into lines
// (CompleteLines), kept in the store of the day's alerts (AlertStore), each read as an alert
// (AlarmItem) and the last rows painted as the list shows them.
//
// Input: the day log's text.
#include "core/alerts/alarm_item.h"
#include "core/alerts/alert_store.h"
#include "core/platform/text_codec.h"
#include "core/storage/day_alerts_file.h"
#include "core/storage/scrambled_file.h"
#include "core/wire/json_text.h"
#include "fuzz_support.h"
#include "gui/alerts/alarm_list_painter.h"
#include "gui/list/list_font.h"
#include "seed_messages.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

namespace tolvane::fuzz {
namespace {

constexpr const char* kDay = "20261215";
// A small store, so it drops its oldest alerts within one input.
constexpr int kCapacity = 5;

bool SameFields(const AlarmFields& a, const AlarmFields& b) {
    return a.time == b.time && a.code == b.code && a.name == b.name && a.figure == b.figure &&
           a.change == b.change && a.info == b.info && a.type == b.type && a.open == b.open &&
           a.close == b.close && a.high == b.high && a.low == b.low && a.average == b.average &&
           a.firstCategory == b.firstCategory;
}

void WriteSeeds(SeedWriter& seeds) {
    std::string day;
    int n = 0;
    for (const std::string& line : AlertLines(12)) {
        day += line;
        seeds.Add("alert-" + std::to_string(n++), line);
    }
    seeds.Add("day", day);
    seeds.Add("day-last-line-cut", day.substr(0, day.size() - 7));
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char name[] = "fuzz_day_alerts";
    static char* qtArgv[] = {name, nullptr};
    new QGuiApplication(qtArgc, qtArgv);  // fonts for painting; lives as long as the process
    tolvane::fuzz::UseUtf8Locale();
    tolvane::fuzz::WriteSeedsIfAsked(*argc, *argv, tolvane::fuzz::WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvane;
    using namespace tolvane::fuzz;
    const std::string log(reinterpret_cast<const char*>(data), size);

    // The file: what was saved is what is read, as far as the container allows.
    const QString base = ScratchFolder();
    const DaySaveResult saved = WriteDayAlerts(kDay, log, base);
    Check(saved == (log.empty() ? DaySaveResult::Deleted : DaySaveResult::Written),
          "a day log is saved");
    const std::string read = ReadDayAlerts(kDay, base);
    const auto fileSize = std::size_t(QFileInfo(DayFilePath(kDay, base)).size());
    if (log.size() <= fileSize * kMaxInflateRatio) {
        // The program saves only UTF-8; other bytes are a file from Windows
        // (GBK), read as GB18030, and come back as UTF-8 all the same. So is
        // UTF-8 holding characters the files never hold, which may be GBK.
        if (IsWellFormedUtf8(log) && !MayReadAsGbk(log))
            Check(read == log, "the day log reads back as saved");
        Check(IsWellFormedUtf8(read), "a day log reads back as UTF-8");
    }

    // The lines: every complete line, in order, none with its line feed.
    const std::vector<std::string_view> lines = CompleteLines(log);
    std::size_t at = 0;
    for (std::string_view line : lines) {
        Check(line.find('\n') == std::string_view::npos, "a line holds no line feed");
        Check(log.compare(at, line.size(), line) == 0 && log[at + line.size()] == '\n',
              "lines are the log's, in order");
        at += line.size() + 1;
    }
    Check(log.find('\n', at) == std::string::npos, "no complete line is left out");

    // A long log keeps its newest lines: a whole-line tail of what it was.
    std::string kept = log;
    const std::size_t keptLines = KeepNewestLines(kept, kCapacity);
    Check(keptLines == std::min<std::size_t>(CountLines(log), kCapacity) &&
              CountLines(kept) == keptLines,
          "a log keeps at most the lines asked for");
    Check(
        kept.size() <= log.size() && log.compare(log.size() - kept.size(), kept.size(), kept) == 0,
        "the kept lines are the newest");
    Check(kept.size() == log.size() || log[log.size() - kept.size() - 1] == '\n',
          "whole lines are dropped");

    // The rows: a full store drops its oldest alerts and keeps the newest,
    // and what it writes back is those lines.
    AlertStore rows(kCapacity);
    for (std::string_view line : lines) rows.Append(line);
    Check(rows.count() == std::min<int>(kCapacity, int(lines.size())), "rows up to the capacity");
    std::string newest;
    for (int r = 0; r < rows.count(); ++r) {
        const std::string_view line =
            lines[lines.size() - std::size_t(rows.count()) + std::size_t(r)];
        Check(rows.Text(r) == line, "the newest lines are the rows");
        newest.append(line.data(), line.size()).push_back('\n');
    }
    Check(rows.Log() == newest, "the store writes back the lines it shows");
    // Loaded whole, as at start-up: the same rows, and an unfinished last
    // line as one more.
    AlertStore loaded(kCapacity);
    loaded.Load(log);
    const bool unfinished = !log.empty() && log.back() != '\n';
    Check(loaded.count() == std::min<int>(kCapacity, int(lines.size()) + (unfinished ? 1 : 0)),
          "a loaded log has its lines as rows");
    if (!unfinished)
        for (int r = 0; r < loaded.count(); ++r)
            Check(loaded.Text(r) == rows.Text(r), "loading and appending keep the same rows");

    // Each row as an alert: what the list shows does not change when the
    // alert is written again as the client writes alerts into the log.
    for (int r = 0; r < rows.count(); ++r) {
        const AlarmItem item(rows.Text(r));
        const AlarmFields fields = item.Fields();
        (void)CandleX(fields.open);
        (void)CandleX(fields.high);
        (void)CandleX(fields.low);
        Json::Value value;
        if (!ParseJson(std::string(rows.Text(r)), value) || !value.isObject()) continue;
        const std::string rewritten = WriteCompactJson(value);
        Json::Value again;
        Check(ParseJson(rewritten, again) && again == value, "a written alert parses as it was");
        Check(SameFields(AlarmItem(rewritten).Fields(), fields), "a written alert shows the same");
    }

    // The last two rows as the list paints them.
    static QImage picture(400, 2 * kAlarmRowHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setFont(PaintedListFont());
    const int pos = std::max(0, rows.count() * kAlarmRowHeight - picture.height());
    PaintAlarmList(painter, rows, rows.count() - 1, pos, picture.width(), picture.height());
    return 0;
}
