#include "testsupport/FileChange.h"

#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QString>

#include "testsupport/QtApp.h"

namespace testsupport {

void AwaitFileChange(const std::filesystem::path& file, const std::function<bool()>& done) {
    QtApp();
    const QString path = QString::fromStdString(file.string());
    QFileSystemWatcher watcher;
    // The folder tells when the file comes; the file, when it is written to.
    watcher.addPath(QString::fromStdString(file.parent_path().string()));
    const auto watchFile = [&] {
        if (std::filesystem::exists(file) && !watcher.files().contains(path)) watcher.addPath(path);
    };
    watchFile();
    QEventLoop loop;
    const auto check = [&] {
        watchFile();
        if (done()) loop.quit();
    };
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, check);
    // Asked once the watch is set, so that a change between the two is not missed.
    if (!done()) loop.exec();
}

}  // namespace testsupport
