// A save keeps what makes a file that file: its other names, owner, group,
// rights, ACL and extended attributes. Where a new file renamed over the old
// one could not keep them all, the file is rewritten in place instead.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "FileIOFixture.h"

namespace {

// An access ACL as the kernel stores it: owner rw, user 65534 r, the owning
// group r, mask r, others nothing (so the mode reads 0640).
std::string AclLettingNobodyRead() {
    std::string value;
    const auto put = [&](std::uint32_t x, int bytes) {
        for (int i = 0; i < bytes; ++i) value.push_back(char(x >> (8 * i)));
    };
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    };
    put(2, 4);              // version
    entry(0x01, 6, ~0u);    // owner
    entry(0x02, 4, 65534);  // one named user
    entry(0x04, 4, ~0u);    // owning group
    entry(0x10, 4, ~0u);    // mask
    entry(0x20, 0, ~0u);    // others
    return value;
}

constexpr char kAcl[] = "system.posix_acl_access";

std::string gRefusing;  // the folder where an injected open refuses new files

TEST_F(FileIOTest, ARenamedFileKeepsItsAclAndAttributes) {
    ::chmod(dir_.c_str(), 0755);
    const std::string path = Put("data.bin", "old");
    const std::string acl = AclLettingNobodyRead();
    if (::setxattr(path.c_str(), kAcl, acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(path.c_str(), "user.origin", "cart", 4, 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACL or user attributes";
    const Identity before = IdentityOf(path);
    ASSERT_EQ(before.mode, 0640u);

    Save(path, "new");
    EXPECT_EQ(Contents(path), "new");
    const Identity after = IdentityOf(path);
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(AttributeOf(path, kAcl), acl);
    EXPECT_EQ(AttributeOf(path, "user.origin"), "cart");
    // The ACL still works: the user it names may read the file, others not.
    if (::geteuid() == 0) {
        EXPECT_EQ(InChild([&] { return Text(ReadWholeFile(path)); }, true), "new");
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});
}

// A default ACL on the folder gives every new file an ACL of its own: the
// saved file must not gain one it did not have.
TEST_F(FileIOTest, ARenamedFileGainsNoAclFromItsFolder) {
    std::string folderAcl = AclLettingNobodyRead();
    if (::setxattr(dir_.c_str(), "system.posix_acl_default", folderAcl.data(), folderAcl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACL";
    const std::string path = Path("plain.bin");
    { std::ofstream(path) << "old"; }
    ::removexattr(path.c_str(), kAcl);
    ::chmod(path.c_str(), 0600);
    Save(path, "new");
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(AttributeOf(path, kAcl), "(none)");
    EXPECT_EQ(IdentityOf(path).mode, 0600u);
}

// Whatever stops a rename from keeping the file, the file is written in
// place: same inode, same names, same owner and rights, new content, and no
// temporary file left.
TEST_F(FileIOTest, WhereARenameWouldChangeTheFileItIsWrittenInPlace) {
    struct Case {
        const char* what;
        void (*install)(FileIOHooks&);
        bool secondName;
    };
    const Case cases[] = {
        {"a second hard link", [](FileIOHooks&) {}, true},
        {"an owner that cannot be given",
         [](FileIOHooks& h) { h.fchown = [](int, uid_t, gid_t) { return errno = EPERM, -1; }; }, false},
        {"an attribute that cannot be set",
         [](FileIOHooks& h) {
             h.fsetxattr = [](int, const char*, const void*, size_t, int) { return errno = EPERM, -1; };
         },
         false},
        {"a folder that refuses new files",
         [](FileIOHooks& h) {
             h.open = [](const char* path, int flags, mode_t mode) {
                 const bool newFile = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
                 return newFile && std::string(path).starts_with(gRefusing) ? (errno = EACCES, -1)
                                                                            : ::open(path, flags, mode);
             };
         },
         false},
        {"a file mounted on its own",
         [](FileIOHooks& h) { h.rename = [](const char*, const char*) { return errno = EBUSY, -1; }; }, false},
        {"a rename across mounts",
         [](FileIOHooks& h) { h.rename = [](const char*, const char*) { return errno = EXDEV, -1; }; }, false},
    };
    gRefusing = dir_;
    for (const Case& c : cases) {
        const std::string path = Put("data.bin", RandomBytes(5000, 3));
        ::chmod(path.c_str(), 0604);
        const bool tagged = ::setxattr(path.c_str(), "user.origin", "cart", 4, 0) == 0;
        if (c.secondName) ::link(path.c_str(), Path("other.bin").c_str());
        const Identity before = IdentityOf(path);
        for (const std::size_t size : {std::size_t(9000), std::size_t(100), std::size_t(0)}) {
            const std::string fresh = RandomBytes(size, unsigned(size));
            {
                ScopedFileHooks faulty;
                c.install(FileHooks);
                EXPECT_EQ(FailureOf([&] { Save(path, fresh); }).text, "(nothing thrown)") << c.what;
            }
            EXPECT_EQ(Contents(path), fresh) << c.what << ", " << size << " bytes";
            EXPECT_EQ(IdentityOf(path), before) << c.what;
            if (c.secondName) {
                EXPECT_EQ(Contents(Path("other.bin")), fresh) << c.what;
            }
        }
        if (tagged) {
            EXPECT_EQ(AttributeOf(path, "user.origin"), "cart") << c.what;
        }
        EXPECT_EQ(Names().size(), c.secondName ? 2u : 1u) << c.what << ": a temporary file or backup was left";
        EXPECT_TRUE(Backups().empty()) << c.what;
        std::filesystem::remove(Path("other.bin"));
    }
}

// In place, the room is taken before a byte changes: a full disk leaves the
// old content whole, and the file's length as it was.
TEST_F(FileIOTest, AFullDiskFailsAnInPlaceSaveBeforeAByteChanges) {
    const std::string path = Put("data.bin", RandomBytes(3000, 5));
    ::link(path.c_str(), Path("other.bin").c_str());
    const std::string old = Contents(path);
    struct Case {
        const char* what;
        int (*fallocate)(int, int, off_t, off_t);
        Failure expected;
    };
    const Case cases[] = {
        {"no room", [](int, int, off_t, off_t) { return errno = ENOSPC, -1; }, {"Disk full", 101}},
        {"no room, the file grown meanwhile",
         [](int fd, int, off_t, off_t length) {
             if (::ftruncate(fd, length) != 0) return -1;
             return errno = ENOSPC, -1;
         },
         {"Disk full", 101}},
        {"over the quota", [](int, int, off_t, off_t) { return errno = EDQUOT, -1; }, {"Disk full", 101}},
        {"past the size limit", [](int, int, off_t, off_t) { return errno = EFBIG, -1; }, {"Disk full", 101}},
        {"cannot allocate ahead, then no room",
         [](int, int, off_t, off_t) { return errno = EOPNOTSUPP, -1; },
         {"Disk full", 101}},
    };
    for (const Case& c : cases) {
        ScopedFileHooks faulty;
        faulty->fallocate = c.fallocate;
        // Without allocation ahead, the tail beyond the old end goes first: it meets the full disk.
        faulty->write = [](int, const void*, size_t) -> ssize_t { return errno = ENOSPC, -1; };
        EXPECT_EQ(FailureOf([&] { Save(path, RandomBytes(8000, 7)); }), c.expected) << c.what;
        EXPECT_EQ(Contents(path), old) << c.what;
        EXPECT_EQ(Names(), (std::vector<std::string>{"data.bin", "other.bin"})) << c.what;
    }
    // Where the file system cannot allocate ahead but there is room, the save goes through.
    ScopedFileHooks noAllocation;
    noAllocation->fallocate = [](int, int, off_t, off_t) { return errno = EOPNOTSUPP, -1; };
    for (const std::size_t size : {std::size_t(8000), std::size_t(10)}) {
        const std::string fresh = RandomBytes(size, 9);
        Save(path, fresh);
        EXPECT_EQ(Contents(Path("other.bin")), fresh);
    }
}

// Another user, as the system sees them: root passes every rights test, so
// these run in a child process that has dropped to user and group 65534.
TEST_F(FileIOTest, AnotherUsersSaveKeepsTheFileWhereARenameCouldNot) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file for another user";
    ::chmod(dir_.c_str(), 0755);
    std::filesystem::create_directory(Path("closed"));
    const std::string theirs = Put("closed/theirs.bin", "old");
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    ::chmod(Path("closed").c_str(), 0555);  // their file in a folder they may not write
    std::filesystem::create_directory(Path("shared"));
    ::chmod(Path("shared").c_str(), 0777);
    const std::string team = Put("shared/team.bin", "old");
    ASSERT_EQ(::chown(team.c_str(), 0, 65534), 0);  // root's, writable by the group
    ::chmod(team.c_str(), 0664);
    ASSERT_EQ(::chown(state_.c_str(), 65534, 65534), 0);  // their backups' folder, as their home would be

    for (const std::string& path : {theirs, team}) {
        const Identity before = IdentityOf(path);
        EXPECT_EQ(InChild([&] { return FailureOf([&] { Save(path, "saved by a group member"); }).text; }, true),
                  "(nothing thrown)")
            << path;
        EXPECT_EQ(Contents(path), "saved by a group member") << path;
        EXPECT_EQ(IdentityOf(path), before) << path;
    }
    EXPECT_EQ(Names("closed"), std::vector<std::string>{"theirs.bin"});
    EXPECT_EQ(Names("shared"), std::vector<std::string>{"team.bin"});
    EXPECT_EQ(Backups(), std::vector<std::string>{}) << "made and removed again";
}

}  // namespace
