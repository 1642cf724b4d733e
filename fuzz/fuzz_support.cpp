/*
 * Gives the fuzz targets their seed writing, failure check, scratch folder and locale switch. A
 * target's start-up hook passes its seed callback to WriteSeedsIfAsked, which ends the process
 * before fuzzing when the flag is present. Failed set-up goes through Check too, so it aborts just
 * as a broken promise does.
 */
#include "fuzz_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tolvane::fuzz {

void SeedWriter::Add(std::string_view name, std::string_view bytes) {
    std::ofstream out(std::filesystem::path(m_dir) / std::string(name), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A file that did not open leaves the stream in a failed state, so this catches that as well.
    Check(bool(out), "a seed file can be written");
    ++m_count;
}

void WriteSeedsIfAsked(int argc, char** argv, const std::function<void(SeedWriter&)>& write) {
    const std::string_view flag = "--write-seeds=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, flag.size()) != flag) continue;
        const std::string dir(arg.substr(flag.size()));
        std::filesystem::create_directories(dir);
        SeedWriter seeds(dir);
        write(seeds);
        std::printf("%d seeds in %s\n", seeds.count(), dir.c_str());
        // A callback that added no seed gives exit status 1, so a calling script can notice.
        std::exit(seeds.count() > 0 ? 0 : 1);
    }
}

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

const QString& ScratchFolder() {
    // Made on the first call and kept until normal exit, when its destructor removes the folder;
    // abort() skips that.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tolvane-fuzz-XXXXXX"));
    static const QString path = [] {
        Check(dir.isValid(), "a scratch folder can be made");
        return dir.path();
    }();
    return path;
}

bool UseUtf8Locale() { return std::setlocale(LC_ALL, "C.UTF-8") != nullptr; }

void UseCodePage(bool utf8) {
    // -1 equals neither 0 nor 1, so the first call always sets the locale.
    static int current = -1;  // not switched yet
    if (current == int(utf8)) return;
    if (utf8)
        Check(UseUtf8Locale(), "the system has a UTF-8 locale");
    else
        std::setlocale(LC_ALL, "C");
    current = int(utf8);
}

}  // namespace tolvane::fuzz
