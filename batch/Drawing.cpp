#include "batch/Drawing.h"

#include "base/Error.h"

#include <QCoreApplication>

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

namespace tesserin::batch {

namespace {

// The folder of the running program, from the link the system keeps to it.
std::string programFolder()
{
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size())
        return {};
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    return path.substr(0, path.find_last_of('/'));
}

const DrawingFunctions *load(QString &error)
{
    // Beside the program in the build folder; installed, in the program's
    // library folder, found from the program's own folder so that an
    // installation can be moved.
    const std::string folder = programFolder();
    const std::string name = "/tesserin-batch-draw.so";
    for (const std::string &path : {folder + name, folder + "/" TESSERIN_DRAWING_MODULE_DIR + name}) {
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        void *module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            error = QString::fromLocal8Bit(::dlerror());
            return nullptr;
        }
        auto *entry = reinterpret_cast<DrawingEntry *>(::dlsym(module, "tesserinBatchDrawing"));
        if (!entry) {
            error = QString::fromLocal8Bit(::dlerror());
            return nullptr;
        }
        return entry();
    }
    error = QStringLiteral("tesserin-batch-draw.so is not beside the program nor in " TESSERIN_DRAWING_MODULE_DIR);
    return nullptr;
}

} // namespace

const DrawingFunctions &drawing()
{
    static std::once_flag once;
    static const DrawingFunctions *functions = nullptr;
    static QString error;
    std::call_once(once, [] { functions = load(error); });
    if (!functions)
        throw Error(QCoreApplication::translate("BatchTool", "cannot load the drawing module: ") + error);
    return *functions;
}

} // namespace tesserin::batch
