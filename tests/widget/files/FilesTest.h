#pragma once
// The window with a file to save and export, and system calls that fail on
// demand through the file module's hooks.
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

#include "FormFixture.h"
#include "Printers.h"
#include "UserSteps.h"
#include "core/files/FileIO.h"

// Bytes that differ from their neighbours, so that a swapped pair or a
// shifted block shows.
inline std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 37 + 11 + (i >> 8));
    return bytes;
}

// Each pair of bytes exchanged; an odd last byte stays.
inline std::vector<std::uint8_t> PairsSwapped(std::vector<std::uint8_t> bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// Write failures to inject. Plain function pointers: the state they use is global.
namespace inject {
inline int writes = 0;
inline int error = 0;

// The first write takes half, every later one fails with `error`.
inline ssize_t HalfThenFail(int fd, const void* data, size_t count) {
    if (writes++ == 0 && count > 1) return ::write(fd, data, count / 2);
    errno = error;
    return -1;
}
// Takes nothing and reports no error, as a full disk may.
inline ssize_t TakeNothing(int, const void*, size_t) { return 0; }
inline ssize_t FailWrite(int, const void*, size_t) {
    errno = error;
    return -1;
}
inline int FailOpen(const char*, int, mode_t) {
    errno = error;
    return -1;
}
inline int FailFsync(int) {
    errno = error;
    return -1;
}
inline int FailRename(const char*, const char*) {
    errno = error;
    return -1;
}
}  // namespace inject

class FilesTest : public FormTest {
protected:
    ScopedFileHooks hooks;  // whatever a test swaps in goes when it ends

    // Ticks or unticks "Little Endian" by a click, as the user would.
    void SetLittle(bool on) {
        if (form->chkLittle->isChecked() != on) form->chkLittle->click();
    }

    // Every name in the test's folder, hidden ones included: a save must
    // leave no partial file behind.
    QStringList FolderEntries() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString LoadedCaption(const QString& path) const { return QStringLiteral("Cromlet 2.2 - ") + path; }

    // One error box with the program's name as title.
    void ExpectOneError(const QString& text) {
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0].first, ProgramName());
        EXPECT_EQ(dialogs.errors[0].second, text);
    }
};
