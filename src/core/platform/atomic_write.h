#pragma once
// Writing a whole file so that it is either the old file or the new one,
// never a cut one: through a temporary in the same folder, every step
// checked (each write, the flush of what is buffered, the sync to the disk,
// the rename). A full disk or a read-only folder leaves the old file whole
// and says why.
#include <QString>

#include <string_view>

namespace tolvane {

// Writes `bytes` to `path` in one piece. False, with the reason in `error`,
// when any step failed; the file at `path` is then as it was.
bool WriteFileAtomically(const QString& path, std::string_view bytes, QString* error = nullptr);

// Makes what was written to the open file descriptor durable; false when
// the system reports that it could not be (a full disk, an I/O error).
bool SyncFileToDisk(int descriptor);

}  // namespace tolvane
