#include "platform/file_access.h"

#include "platform/win32/wide_text.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <string>

namespace platform {

namespace {

struct LocalMemoryFree {
    void operator()(void *memory) const { LocalFree(memory); }
};

/// Deletes a file or an empty folder (also a link to either), making it writable
/// when the first attempt is refused.
bool removeEntry(const std::wstring &path, bool folder) {
    const auto remove = [&] {
        return folder ? RemoveDirectoryW(path.c_str()) != 0 : DeleteFileW(path.c_str()) != 0;
    };
    if (remove())
        return true;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return remove();
}

/// Deletes everything beneath `folder`; true when nothing stayed.
bool removeChildren(const std::wstring &folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool allGone = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring child = folder + L"\\" + name;
        const bool isFolder = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // A link or junction is removed itself; what it points to is never entered.
        const bool isLink = found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
        if (isFolder && !isLink && !removeChildren(child))
            allGone = false;
        if (!removeEntry(child, isFolder))
            allGone = false;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return allGone;
}

} // namespace

bool grantUsersFullAccess(const QString &path) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, sid, &sidSize))
        return false;
    const std::wstring native = win32::nativePath(path);
    // The new entry joins the folder's existing list; files and folders created
    // beneath inherit it.
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(native.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &current, nullptr, &descriptor) != ERROR_SUCCESS)
        return true;
    std::unique_ptr<void, LocalMemoryFree> descriptorOwner(descriptor);
    EXPLICIT_ACCESSW access{};
    // The specific rights, not GENERIC_ALL: a generic right is stored unmapped
    // in the entry and shows as "special permissions" instead of full control.
    access.grfAccessPermissions = FILE_ALL_ACCESS;
    access.grfAccessMode = GRANT_ACCESS;
    access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid);
    PACL updated = nullptr;
    if (SetEntriesInAclW(1, &access, current, &updated) != ERROR_SUCCESS)
        return true;
    std::unique_ptr<void, LocalMemoryFree> updatedOwner(updated);
    SetNamedSecurityInfoW(const_cast<LPWSTR>(native.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                          nullptr, nullptr, updated, nullptr);
    return true;
}

bool moveReplacing(const QString &source, const QString &target) {
    const std::wstring from = win32::nativePath(source);
    const std::wstring to = win32::nativePath(target);
    // Without MOVEFILE_COPY_ALLOWED a move across volumes fails instead of copying.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool removeFile(const QString &path) {
    const std::wstring native = win32::nativePath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // A link to a folder is a folder entry to the system, removed as one.
    const bool folderLink =
        (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY && !folderLink)
        return false;
    return removeEntry(native, folderLink);
}

bool removeTree(const QString &path) {
    const std::wstring native = win32::nativePath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const bool isFolder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    const bool isLink = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
    if (isFolder && !isLink)
        removeChildren(native);
    removeEntry(native, isFolder);
    return GetFileAttributesW(native.c_str()) == INVALID_FILE_ATTRIBUTES;
}

} // namespace platform
