#pragma once
// What every fuzz target shares: the mode that writes its seed corpus, the
// check that turns a broken promise into a crash libFuzzer keeps, a private
// folder for the files a target reads and writes, and the desktop's locale.
#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace tolvane::fuzz {

// Writes one target's seeds into a folder, one file each.
class SeedWriter {
public:
    explicit SeedWriter(std::string dir) : m_dir(std::move(dir)) {}
    void Add(std::string_view name, std::string_view bytes);
    int count() const { return m_count; }

private:
    std::string m_dir;
    int m_count = 0;
};

// With "--write-seeds=DIR" among the arguments (libFuzzer ignores flags that
// begin with "--"), writes the target's seeds into DIR and ends the process;
// otherwise returns at once.
void WriteSeedsIfAsked(int argc, char** argv, const std::function<void(SeedWriter&)>& write);

// Ends the run with abort(), so libFuzzer keeps the input as a crash, when a
// promise of the code under test does not hold; `what` names the promise.
void Check(bool holds, const char* what);

// A folder of this process's own, removed when it ends normally.
const QString& ScratchFolder();

// The C locale of a desktop: UTF-8, as the client's main() picks it from
// the environment. False when the system has no such locale.
bool UseUtf8Locale();

// UTF-8 or the "C" locale (which must change nothing the program reads or
// writes), switched only when it changes: setlocale() costs more than most
// inputs.
void UseCodePage(bool utf8);

}  // namespace tolvane::fuzz
