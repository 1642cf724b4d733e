/*
 * Makes the list of six-digit codes to poll, either by expanding the built-in blocks or by reading
 * a file. ReadUniverse cuts the file into lines and AddLine turns each into codes, with one table
 * of codes already seen shared by all lines. The result reaches the caller only when the whole
 * file was good.
 */
#include "quote_universe.h"

#include "stock_code.h"

#include <QFile>

#include <cstdio>
#include <string_view>

namespace tolvane::server {

namespace {

struct CodeBlock {
    int first = 0;
    int last = 0;
};

// Both ends belong to a block, which makes 6000 + 2000 + 3 × 1999 = 13997 codes. The numbers lose
// their leading zeros here and CodeText puts them back: 1 becomes "000001".
constexpr CodeBlock kListingBlocks[] = {
    {600000, 605999},  // Shanghai main board
    {688000, 689999},  // STAR
    {1, 1999},         // Shenzhen main board
    {2001, 3999},      // Shenzhen main board, the former SME board
    {300001, 301999},  // ChiNext
};

// One slot for each value from 000000 to 999999, so whatever ReadCode accepts is a valid index
// into the seen table.
constexpr int kCodeCount = 1000000;
// A list of every six-digit code is 8 MB; a file far beyond that is not one.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string CodeText(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "%06d", code);
    return text;
}

std::string_view Trimmed(std::string_view text) {
    // Blanking '\r' lets files with Windows line ends through.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool ReadCode(std::string_view text, int& code) {
    if (text.size() != 6) return false;
    code = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        code = code * 10 + (c - '0');
    }
    return true;
}

// One line that is not blank or a comment: a code or a block of them, each
// with a quote symbol. Adds those not seen before; false with the reason.
bool AddLine(std::string_view text, std::vector<bool>& seen, std::vector<std::string>& codes,
             std::string& reason) {
    CodeBlock block;
    // Without a dash, find gives npos and substr takes the whole text, so a single code is handled
    // as a block of one. In "600000-600100-600200" the second part is too long for a code, and the
    // line fails.
    const std::size_t dash = text.find('-');
    const std::string_view firstText = Trimmed(text.substr(0, dash));
    const std::string_view lastText =
        dash == std::string_view::npos ? firstText : Trimmed(text.substr(dash + 1));
    if (!ReadCode(firstText, block.first) || !ReadCode(lastText, block.last)) {
        reason = "not a six-digit code or a block of them (\"600000-600999\")";
        return false;
    }
    if (block.last < block.first) {
        reason = "the block ends before it begins";
        return false;
    }
    for (int code = block.first; code <= block.last; ++code) {
        std::string digits = CodeText(code);
        // One bad code fails the whole block. Codes added before it do no harm, since ReadUniverse
        // then drops its list.
        if (QuoteSymbol(digits).empty()) {
            reason = digits + " is not an A-share code";
            return false;
        }
        // After "600000", the block "600000-600002" adds only 600001 and 600002.
        if (seen[code]) continue;
        seen[code] = true;
        codes.push_back(std::move(digits));
    }
    return true;
}

}  // namespace

std::vector<std::string> DefaultUniverse() {
    std::vector<std::string> codes;
    for (const CodeBlock& block : kListingBlocks) {
        for (int code = block.first; code <= block.last; ++code) codes.push_back(CodeText(code));
    }
    return codes;
}

bool ReadUniverse(const QString& path, std::vector<std::string>& codes, std::string& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read the file: " + file.errorString().toStdString();
        return false;
    }
    // One byte more than allowed is enough to tell that a file is too large without reading all of
    // it.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        error = "cannot read the file: " + file.errorString().toStdString();
        return false;
    }
    if (bytes.size() > kMaxFileBytes) {
        error = "the file is larger than 16 MB: not a list of codes";
        return false;
    }

    std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
    std::vector<std::string> read;
    std::vector<bool> seen(kCodeCount);
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // A last line without a line break empties the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank and comment lines count too, so the number in an error matches what an editor
        // shows.
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        std::string reason;
        if (!AddLine(line, seen, read, reason)) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    if (read.empty()) {
        error = "the file lists no codes";
        return false;
    }
    codes = std::move(read);
    return true;
}

}  // namespace tolvane::server
