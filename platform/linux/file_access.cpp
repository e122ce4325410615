#include "platform/file_access.h"

#include "platform/linux/unique_fd.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Debian's group of all ordinary users; the counterpart of BUILTIN\Users.
constexpr char kUsersGroup[] = "users";

/// An access list freed with the object.
class Acl {
  public:
    explicit Acl(acl_t acl = nullptr) : acl_(acl) {}
    ~Acl() { reset(nullptr); }
    Acl(const Acl &) = delete;
    Acl &operator=(const Acl &) = delete;
    acl_t get() const { return acl_; }
    acl_t *address() { return &acl_; }
    void reset(acl_t acl) {
        if (acl_ != nullptr)
            ::acl_free(acl_);
        acl_ = acl;
    }

  private:
    acl_t acl_;
};

bool lookUpGroup(const char *name, gid_t *gid) {
    std::vector<char> buffer(1024);
    for (;;) {
        struct group entry {};
        struct group *found = nullptr;
        const int error = ::getgrnam_r(name, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr)
            return false;
        *gid = found->gr_gid;
        return true;
    }
}

// Sets (replaces) the named-group entry for `gid` to rwx and recomputes the mask
// so that the entry takes effect in full.
bool setGroupEntry(Acl &acl, gid_t gid) {
    acl_entry_t entry = nullptr;
    acl_entry_t found = nullptr;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl.get(), which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        if (::acl_get_tag_type(entry, &tag) != 0 || tag != ACL_GROUP)
            continue;
        void *qualifier = ::acl_get_qualifier(entry);
        const bool same = qualifier != nullptr && *static_cast<gid_t *>(qualifier) == gid;
        if (qualifier != nullptr)
            ::acl_free(qualifier);
        if (same) {
            found = entry;
            break;
        }
    }
    if (found == nullptr) {
        if (::acl_create_entry(acl.address(), &found) != 0 || ::acl_set_tag_type(found, ACL_GROUP) != 0 ||
            ::acl_set_qualifier(found, &gid) != 0)
            return false;
    }
    acl_permset_t permissions = nullptr;
    if (::acl_get_permset(found, &permissions) != 0)
        return false;
    ::acl_clear_perms(permissions);
    ::acl_add_perm(permissions, ACL_READ);
    ::acl_add_perm(permissions, ACL_WRITE);
    ::acl_add_perm(permissions, ACL_EXECUTE);
    if (::acl_set_permset(found, permissions) != 0)
        return false;
    return ::acl_calc_mask(acl.address()) == 0;
}

void syncPath(const QByteArray &path, int extraFlags) {
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | extraFlags));
    if (fd.valid())
        ::fsync(fd.get());
}

QByteArray parentOf(const QString &path) {
    return QFile::encodeName(QFileInfo(path).absolutePath());
}

bool refusedForRights(int error) {
    return error == EACCES || error == EPERM;
}

void addOwnerRights(int dirFd, const char *name, mode_t rights) {
    struct stat info {};
    if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(info.st_mode))
        ::fchmodat(dirFd, name, (info.st_mode & 07777) | rights, 0);
}

// On this system a folder entry refuses deletion because of its folder's rights
// (and a folder also refuses listing because of its own); "making it writable"
// therefore grants the owner write and search rights on the folder that holds
// it, when the caller allowed changing that folder.
void makeWritable(int dirFd, const char *name, bool mayChangeFolder) {
    if (mayChangeFolder) {
        struct stat info {};
        if (::fstat(dirFd, &info) == 0)
            ::fchmod(dirFd, (info.st_mode & 07777) | S_IWUSR | S_IXUSR);
    }
    addOwnerRights(dirFd, name, S_IRWXU);
}

bool removeEntryAt(int dirFd, const char *name, bool mayChangeFolder);

void removeChildren(int fd) {
    DIR *dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    // Names are collected first: deleting while reading may make readdir skip.
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    for (const QByteArray &name : names)
        removeEntryAt(::dirfd(dir), name.constData(), true);
    ::closedir(dir);
}

int unlinkEntry(int dirFd, const char *name, bool isDirectory) {
    return ::unlinkat(dirFd, name, isDirectory ? AT_REMOVEDIR : 0);
}

bool removeEntryAt(int dirFd, const char *name, bool mayChangeFolder) {
    struct stat info {};
    if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const bool isDirectory = S_ISDIR(info.st_mode);
    bool retried = false;
    if (isDirectory) {
        int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && refusedForRights(errno)) {
            makeWritable(dirFd, name, mayChangeFolder);
            retried = true;
            fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd >= 0)
            removeChildren(fd);
    }
    if (unlinkEntry(dirFd, name, isDirectory) == 0)
        return true;
    if (retried || !refusedForRights(errno))
        return false;
    makeWritable(dirFd, name, mayChangeFolder);
    return unlinkEntry(dirFd, name, isDirectory) == 0;
}

} // namespace

bool grantUsersFullAccess(const QString &path) {
    gid_t users = 0;
    if (!lookUpGroup(kUsersGroup, &users))
        return false;
    const QByteArray file = QFile::encodeName(path);
    // Rights that cannot be read or written (a file system without access
    // lists, say) leave the folder as it is; only a missing group is a failure.
    Acl access(::acl_get_file(file.constData(), ACL_TYPE_ACCESS));
    if (access.get() == nullptr || !setGroupEntry(access, users))
        return true;
    ::acl_set_file(file.constData(), ACL_TYPE_ACCESS, access.get());

    Acl inherited(::acl_get_file(file.constData(), ACL_TYPE_DEFAULT));
    // A folder without inherited entries gets its own access list as the
    // starting point: a default list needs the owner, group and other entries.
    if (inherited.get() == nullptr || ::acl_entries(inherited.get()) <= 0)
        inherited.reset(::acl_dup(access.get()));
    if (inherited.get() != nullptr && setGroupEntry(inherited, users))
        ::acl_set_file(file.constData(), ACL_TYPE_DEFAULT, inherited.get());
    return true;
}

bool moveReplacing(const QString &source, const QString &target) {
    if (source.isEmpty() || target.isEmpty())
        return false;
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // The content must be on the disk before the name points at it, or a crash
    // could leave an empty file where the old one was.
    syncPath(from, O_NOFOLLOW);
    if (::rename(from.constData(), to.constData()) != 0)
        return false;
    const QByteArray targetFolder = parentOf(target);
    const QByteArray sourceFolder = parentOf(source);
    syncPath(targetFolder, O_DIRECTORY);
    if (sourceFolder != targetFolder)
        syncPath(sourceFolder, O_DIRECTORY);
    return true;
}

bool removeFile(const QString &path) {
    return !path.isEmpty() && ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool removeTree(const QString &path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString name = info.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    UniqueFd parent(
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.get() < 0)
        return false;
    // The folder above the tree is not ours to change.
    return removeEntryAt(parent.get(), QFile::encodeName(name).constData(), false);
}

} // namespace platform
