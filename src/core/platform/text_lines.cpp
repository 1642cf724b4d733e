#include "core/platform/text_lines.h"

#include "core/platform/text_codec.h"

#include <string_view>

namespace tolvane {

QStringList TextLinesFromBytes(const std::string& fileBytes, int piece) {
    const std::string bytes = FileTextToNative(fileBytes);
    QStringList lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended) end = bytes.size();
        std::size_t textEnd = end;
        if (ended && textEnd > start && bytes[textEnd - 1] == '\r') --textEnd;  // CR LF
        QString line = NativeToQString(std::string_view(bytes).substr(start, textEnd - start));
        if (line.size() + (ended ? 1 : 0) <= piece) {
            lines.append(std::move(line));  // the usual line: one piece
        } else {
            // Read as the text it is, with its line feed: a piece that ends
            // exactly before the line feed leaves the line feed alone, an
            // empty line.
            if (ended) line += QLatin1Char('\n');
            for (qsizetype at = 0; at < line.size(); at += piece) {
                QString part = line.mid(at, piece);
                while (part.endsWith(QLatin1Char('\n'))) part.chop(1);
                lines.append(part);
            }
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace tolvane
