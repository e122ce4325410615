/*
 * Owns one handle from dlopen: a move hands it over and leaves the source null, while unload()
 * closes it on destruction, on reassignment and before a new load. release() forgets the handle
 * without closing it, so the library stays loaded for the rest of the process.
 */
#include "platform/dynamic_library.h"

#include <QFile>

#include <dlfcn.h>

#include <utility>

DynamicLibrary::~DynamicLibrary() {
    unload();
}

// The moved-from object is left null, so its destructor closes nothing.
DynamicLibrary::DynamicLibrary(DynamicLibrary &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary &DynamicLibrary::operator=(DynamicLibrary &&other) noexcept {
    if (this != &other) {
        unload();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

bool DynamicLibrary::load(const QString &absolutePath, QString *errorText) {
    // Any previously loaded library is closed first; on failure the handle stays null.
    unload();
    // RTLD_NOW: a library with an unresolved symbol must fail here, not later in
    // the middle of the product's run.
    handle_ = dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        if (errorText) {
            // dlerror() describes the failed dlopen; when it gives nothing, a generic text naming
            // the path is used.
            const char *reason = dlerror();
            *errorText =
                reason ? QString::fromLocal8Bit(reason) : QStringLiteral("cannot load %1").arg(absolutePath);
        }
        return false;
    }
    return true;
}

void *DynamicLibrary::symbol(const QByteArray &name) const {
    // Without a handle, or with an empty name, the answer is null without calling dlsym.
    if (!handle_ || name.isEmpty())
        return nullptr;
    return dlsym(handle_, name.constData());
}

void DynamicLibrary::release() {
    handle_ = nullptr;
}

void DynamicLibrary::unload() {
    if (handle_)
        dlclose(std::exchange(handle_, nullptr));
}
