#pragma once
// Ways a file the program keeps can be there and still not be read: what
// the tests of every kept file (the pool, the journal) put in its place.
#include <QString>

#include <functional>
#include <vector>

namespace tolvane::test {

struct UnreadableFile {
    const char* name;
    std::function<bool(const QString& path)> make;  // false when it could not be made
};

// A folder in the file's place, and a link to itself.
const std::vector<UnreadableFile>& UnreadableFiles();

}  // namespace tolvane::test
