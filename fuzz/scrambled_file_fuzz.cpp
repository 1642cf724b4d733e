// Fuzz target: the scrambled container reader (ReadScrambledFile) on any file
// content, and the container written by WriteScrambledFile read back.
//
// Input: the bytes of a file. They are read as a container, and also stored
// as content and read back.
#include "core/storage/scrambled_file.h"
#include "core/wire/scramble.h"
#include "fuzz_support.h"
#include "seed_messages.h"

#include <zlib.h>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

namespace tolvane::fuzz {
namespace {

QString PathOf(const char* name) { return ScratchFolder() + QLatin1Char('/') + name; }

void WriteRaw(const QString& path, const char* data, std::size_t size) {
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    Check(file.write(data, qint64(size)) == qint64(size), "the scratch file is written");
}

// The container's content read the plain way: unscramble, inflate one zlib
// stream whole; nothing when it does not inflate or inflates beyond the bound.
std::string Expected(const char* data, std::size_t size) {
    if (size == 0) return {};
    std::vector<Bytef> raw(data, data + size);
    ScrambleBytes(raw.data(), raw.size());
    const std::size_t limit = size * kMaxInflateRatio;
    std::string content(limit + 1, '\0');
    uLongf length = uLongf(content.size());
    uLong used = uLong(size);
    if (uncompress2(reinterpret_cast<Bytef*>(content.data()), &length, raw.data(), &used) != Z_OK)
        return {};
    if (length > limit) return {};
    content.resize(length);
    return content;
}

std::string Container(const std::string& content) {
    const QString path = PathOf("seed");
    Check(WriteScrambledFile(path, content), "a seed container is written");
    QFile file(path);
    Check(file.open(QIODevice::ReadOnly), "a seed container opens");
    return file.readAll().toStdString();
}

void WriteSeeds(SeedWriter& seeds) {
    std::string dayAlertsText;
    for (const std::string& line : AlertLines(12)) dayAlertsText += line;
    seeds.Add("day-file", Container(dayAlertsText));
    seeds.Add("catalogue-cache", Container(CatalogueText()));
    seeds.Add("empty-content", Container(""));
    std::string truncated = Container(dayAlertsText);
    truncated.pop_back();
    seeds.Add("truncated", truncated);
    seeds.Add("compressible", Container(std::string(5000, 'x')));
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tolvane::fuzz::WriteSeedsIfAsked(*argc, *argv, tolvane::fuzz::WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvane;
    using namespace tolvane::fuzz;
    const char* bytes = reinterpret_cast<const char*>(data);

    // Any file: what a plain reading gives, never more than the bound.
    const QString path = PathOf("container");
    WriteRaw(path, bytes, size);
    const std::string content = ReadScrambledFile(path);
    Check(content.size() <= size * kMaxInflateRatio, "content is at most 100 times the file");
    Check(content == Expected(bytes, size), "the reader reads one whole zlib stream");

    // Any content: stored and read back, unless the file would be so much
    // smaller that the reader takes it for a bomb.
    const QString stored = PathOf("stored");
    Check(WriteScrambledFile(stored, bytes, size), "content can always be stored");
    const std::string back = ReadScrambledFile(stored);
    const auto fileSize = std::size_t(QFileInfo(stored).size());
    if (size <= fileSize * kMaxInflateRatio)
        Check(back == std::string(bytes, size), "stored content reads back");
    else
        Check(back.empty(), "content beyond the bound reads as nothing");
    return 0;
}
