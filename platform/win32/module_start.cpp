#include "platform/module_start.h"

#include <windows.h>
#include <winternl.h>

// The mingw-w64 runtime's own start-up steps. Both guard themselves, so calling
// them in a process that started from this file does nothing.
extern "C" void _pei386_runtime_relocator(void);
extern "C" void __main(void);
extern "C" IMAGE_DOS_HEADER __ImageBase;

// The image is read through its first header and the thread block through the
// segment register; the compiler sees both as objects far smaller than what is
// read, and says so.
#pragma GCC diagnostic ignored "-Warray-bounds"

namespace platform {

namespace {

// A loader that maps a program file into a host as a library does not have to
// bind the file's imports (Wine does not). Until they are bound, every call
// through them jumps into nowhere, so the code below up to bindOwnImports
// calls nothing through them: no C library, no system function other than the
// two it finds by hand. The attribute keeps the compiler from turning its
// loops into calls of the C library's memory functions.
#define WRENKIT_UNBOUND_SAFE __attribute__((optimize("no-tree-loop-distribute-patterns")))

using LoadLibraryFunction = HMODULE(WINAPI *)(LPCSTR);
using GetProcAddressFunction = FARPROC(WINAPI *)(HMODULE, LPCSTR);

const unsigned char *imageBytes(HMODULE module) {
    return reinterpret_cast<const unsigned char *>(module);
}

const IMAGE_DATA_DIRECTORY &directoryOf(HMODULE module, int index) {
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(module);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(imageBytes(module) + dos->e_lfanew);
    return nt->OptionalHeader.DataDirectory[index];
}

WRENKIT_UNBOUND_SAFE char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Whether the NUL-terminated `a` equals `b` (of `length` characters), ignoring
/// ASCII case when `ignoreCase`.
WRENKIT_UNBOUND_SAFE bool sameText(const char *a, const char *b, int length, bool ignoreCase) {
    for (int i = 0; i < length; ++i) {
        if (a[i] == '\0' || (ignoreCase ? lower(a[i]) != lower(b[i]) : a[i] != b[i]))
            return false;
    }
    return a[length] == '\0';
}

/// The loaded module whose file name (without folder) is `name` ("kernel32.dll").
WRENKIT_UNBOUND_SAFE HMODULE loadedModule(const char *name, int length) {
    const PEB *peb = NtCurrentTeb()->ProcessEnvironmentBlock;
    const LIST_ENTRY *head = &peb->Ldr->InMemoryOrderModuleList;
    for (const LIST_ENTRY *link = head->Flink; link != head; link = link->Flink) {
        const auto *entry = CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
        const UNICODE_STRING &path = entry->FullDllName;
        const int characters = path.Length / 2;
        if (characters < length || (characters > length && path.Buffer[characters - length - 1] != L'\\'))
            continue;
        bool same = true;
        for (int i = 0; i < length && same; ++i) {
            const wchar_t c = path.Buffer[characters - length + i];
            same = c < 128 && lower(static_cast<char>(c)) == lower(name[i]);
        }
        if (same)
            return static_cast<HMODULE>(entry->DllBase);
    }
    return nullptr;
}

/// The function `name` exported by the loaded `module`, following a forward to
/// another loaded module ("KERNELBASE.GetProcAddress").
WRENKIT_UNBOUND_SAFE void *exportedFunction(HMODULE module, const char *name, int length, int depth = 0) {
    if (!module || depth > 4)
        return nullptr;
    const unsigned char *base = imageBytes(module);
    const IMAGE_DATA_DIRECTORY &directory = directoryOf(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
    const auto *exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + directory.VirtualAddress);
    const auto *names = reinterpret_cast<const DWORD *>(base + exports->AddressOfNames);
    const auto *ordinals = reinterpret_cast<const WORD *>(base + exports->AddressOfNameOrdinals);
    const auto *functions = reinterpret_cast<const DWORD *>(base + exports->AddressOfFunctions);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        if (!sameText(reinterpret_cast<const char *>(base + names[i]), name, length, false))
            continue;
        const DWORD address = functions[ordinals[i]];
        if (address < directory.VirtualAddress || address >= directory.VirtualAddress + directory.Size)
            return const_cast<unsigned char *>(base + address);
        // A forward: "MODULE.Function".
        const char *forward = reinterpret_cast<const char *>(base + address);
        char target[64];
        int dot = 0;
        while (forward[dot] && forward[dot] != '.' && dot < 59) {
            target[dot] = forward[dot];
            ++dot;
        }
        if (forward[dot] != '.')
            return nullptr;
        const char suffix[] = ".dll";
        for (int k = 0; k < 5; ++k)
            target[dot + k] = suffix[k];
        const char *function = forward + dot + 1;
        int functionLength = 0;
        while (function[functionLength])
            ++functionLength;
        return exportedFunction(loadedModule(target, dot + 4), function, functionLength, depth + 1);
    }
    return nullptr;
}

/// Binds every import of this module that the loader left unbound (an entry
/// of the address table still equal to its lookup entry). Bound entries stay.
WRENKIT_UNBOUND_SAFE void bindOwnImports() {
    const HMODULE self = reinterpret_cast<HMODULE>(&__ImageBase);
    const IMAGE_DATA_DIRECTORY &directory = directoryOf(self, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (directory.VirtualAddress == 0)
        return;
    const unsigned char *base = imageBytes(self);
    const auto *first = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + directory.VirtualAddress);
    if (!first->Name || !first->OriginalFirstThunk)
        return;
    {
        const auto *lookup = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + first->OriginalFirstThunk);
        const auto *bound = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + first->FirstThunk);
        if (lookup->u1.AddressOfData != bound->u1.AddressOfData)
            return; // the loader bound them
    }

    const HMODULE kernel = loadedModule("kernel32.dll", 12);
    auto load = reinterpret_cast<LoadLibraryFunction>(exportedFunction(kernel, "LoadLibraryA", 12));
    auto find = reinterpret_cast<GetProcAddressFunction>(exportedFunction(kernel, "GetProcAddress", 14));
    if (!load || !find)
        return;
    for (const IMAGE_IMPORT_DESCRIPTOR *module = first; module->Name; ++module) {
        const HMODULE library = load(reinterpret_cast<const char *>(base + module->Name));
        if (!library || !module->OriginalFirstThunk)
            continue;
        const auto *lookup = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + module->OriginalFirstThunk);
        auto *bound =
            reinterpret_cast<IMAGE_THUNK_DATA *>(const_cast<unsigned char *>(base) + module->FirstThunk);
        for (; lookup->u1.AddressOfData; ++lookup, ++bound) {
            if (bound->u1.Function != lookup->u1.AddressOfData)
                continue;
            FARPROC function;
            if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)) {
                function = find(library, reinterpret_cast<LPCSTR>(IMAGE_ORDINAL(lookup->u1.Ordinal)));
            } else {
                const auto *byName =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + lookup->u1.AddressOfData);
                function = find(library, reinterpret_cast<const char *>(byName->Name));
            }
            // The address table lies in a writable section of this file.
            if (function)
                bound->u1.Function = reinterpret_cast<DWORD_PTR>(function);
        }
    }
}

BOOL CALLBACK startModule(PINIT_ONCE, PVOID, PVOID *) {
    // Fix-ups of data imported from other modules first, then the static
    // constructors, in the order the runtime would run them.
    _pei386_runtime_relocator();
    __main();
    return TRUE;
}

INIT_ONCE started = INIT_ONCE_STATIC_INIT;

} // namespace

void ensureModuleStarted() {
    // Binding writes the same addresses whichever thread does it, so it needs
    // no guard (and could use none: the guards are imports too).
    bindOwnImports();
    // A system one-time guard: the C++ runtime's own may itself need the
    // constructors that have not run yet.
    InitOnceExecuteOnce(&started, startModule, nullptr, nullptr);
}

} // namespace platform
