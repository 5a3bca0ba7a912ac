/*
 * Builds the application's folder paths, saves and deletes files, and holds small text helpers for
 * dates and timers. Names go through safeFileName() and pathInside() before a save or a delete,
 * and one that would lead out of its folder is refused. saveFile() reaches the disk through the
 * SaveFileIO interface, and downloadAndSave() passes it the fetched bytes from a callback. File
 * errors come back as nullopt or false, not as exceptions.
 */
#include "core/files/file_manager.h"

#include "core/clock.h"
#include "core/l10n/texts_shell.h"
#include "core/log/categories.h"

#include <algorithm>

#include <QCalendar>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

namespace mahal {

std::optional<QString> safeFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return std::nullopt;
    for (QChar c : name) {
        // Backslash and colon are refused on every platform, not just on Windows, where they part
        // folders and drives.
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    }
    return name;
}

std::optional<QString> safeBaseName(const QString& name) {
    // Without a separator both searches give -1 and mid(0) takes the whole name. A name that ends
    // in one, such as "a/", leaves an empty base, which safeFileName refuses.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    QString base = name.mid(cut + 1).trimmed();
    // A drive prefix ("C:file") leaves its name behind it.
    const qsizetype colon = base.lastIndexOf(u':');
    if (colon >= 0) base = base.mid(colon + 1);
    return safeFileName(base);
}

std::optional<QString> pathInside(const QString& folder, const QString& name) {
    const auto safe = safeFileName(name);
    if (!safe) return std::nullopt;
    // Absolute and clean, so that the prefix test below compares two paths written the same way.
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString full = QDir::cleanPath(root + u'/' + *safe);
    // The added "/" matters: without it "/data/ab" would count as inside "/data/a".
    if (!full.startsWith(root + u'/')) return std::nullopt;
    // Follow links of the folder itself: the file must stay below its real place.
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    // The canonical path is empty for a folder that does not exist, so links are checked only in
    // one that does. This is why save() creates the folder first.
    if (!realRoot.isEmpty()) {
        const QFileInfo fi(full);
        const QString realParent = QFileInfo(fi.absolutePath()).canonicalFilePath();
        // Equality is enough, as the name holds no separator and the file must sit directly in
        // root.
        if (realParent != realRoot) return std::nullopt;
        // A link could point anywhere, so it is refused without asking where it leads.
        if (fi.isSymLink()) return std::nullopt;
    }
    return full;
}

namespace {
class FileSystemSaveFileIO : public SaveFileIO {
public:
    std::optional<QString> save(const QByteArray& bytes, const QString& nameIn, const QString& folderIn,
                                bool overwrite) override {
        const QString folder = folderIn.isEmpty() ? FileManager::getDocumentsPath() : folderIn;
        QString name = nameIn;
        if (!safeFileName(name)) {
            qCWarning(lcCoreFiles) << "refused file name" << nameIn;
            return std::nullopt;
        }
        if (!QDir().mkpath(folder)) {
            qCWarning(lcCoreFiles) << "cannot create folder" << folder;
            return std::nullopt;
        }
        auto path = pathInside(folder, name);
        if (!path) return std::nullopt;
        if (!overwrite && QFileInfo::exists(*path)) {
            const qsizetype dot = name.lastIndexOf(u'.');
            const QString random = PublicFunction::getRandomString();
            // A dot in first place does not start an extension, hence > 0. "plan.pdf" may become
            // "plan - aB3x.pdf", while "plan" may become "planaB3x".
            if (dot > 0)
                name = name.left(dot) + QStringLiteral(" - ") + random + name.mid(dot);
            else
                name = name + random;
            path = pathInside(folder, name);
            if (!path) return std::nullopt;
        }
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
        // leaves an existing file as it was.
        QSaveFile file(*path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            qCWarning(lcCoreFiles) << "cannot write" << *path << file.errorString();
            return std::nullopt;
        }
        // May differ from nameIn when the name was taken, so callers need this result to find the
        // file.
        return name;
    }
};
}  // namespace

std::unique_ptr<SaveFileIO> SaveFileIO::createClient() { return std::make_unique<FileSystemSaveFileIO>(); }

QString FileManager::getDocumentsPath() {
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) +
           QDir::separator() + QStringLiteral("Corvello");
}

QString FileManager::getDownloadsPath() {
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

QString FileManager::getDownloadMusicsPath() {
    return getDownloadsPath() + QDir::separator() + QStringLiteral("Music");
}

// Turns a path ending in AppData\Local\Temp into the same path ending in Music. Whatever follows
// Temp stays, and a path without that sequence comes back unchanged.
QString FileManager::musicsPathFromTemp(const QString& tempPath) {
    const QString sep = QDir::separator();
    const QString seq = QStringLiteral("AppData") + sep + QStringLiteral("Local") + sep + QStringLiteral("Temp");
    QString out = tempPath;
    const qsizetype at = out.indexOf(seq);
    if (at >= 0) out.replace(at, seq.size(), QStringLiteral("Music"));
    return out;
}

QString FileManager::getMusicsPath() {
    return musicsPathFromTemp(QDir::toNativeSeparators(QDir::tempPath()));
}

// Makes the parent folders of filePath, not filePath itself; folders already there count as
// success.
bool FileManager::createDirectoriesIfNotExists(const QString& filePath) {
    return QDir().mkpath(QFileInfo(filePath).absolutePath());
}

bool FileManager::deleteFile(const QString& name) {
    const auto path = pathInside(getDocumentsPath(), name);
    if (!path) return false;
    return QFile::remove(*path);
}

std::optional<QString> FileManager::saveFile(const QByteArray& bytes, const QString& name, const QString& folder,
                                             bool overwrite) {
    return SaveFileIO::createClient()->save(bytes, name, folder, overwrite);
}

// Without a downloader, done runs before this returns; otherwise it runs whenever the downloader
// delivers. The lambda therefore holds its own copies of the strings, since the caller's may be
// gone by then.
void FileManager::downloadAndSave(const FileDownloader& downloader, const QString& endpoint, const QString& fileName,
                                  const QString& urlParam, std::function<void(std::optional<QString>)> done,
                                  const QString& dir, bool overWrite, const QString& saveTitle) {
    if (!downloader) {
        done(std::nullopt);
        return;
    }
    const QString saveAs = saveTitle.isEmpty() ? fileName : saveTitle;
    downloader(endpoint, fileName, urlParam,
               [done = std::move(done), saveAs, dir, overWrite](std::optional<QByteArray> bytes) {
                   if (!bytes) {
                       done(std::nullopt);
                       return;
                   }
                   done(saveFile(*bytes, saveAs, dir, overWrite));
               });
}

QStringList FileManager::dirContents(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const qsizetype dot = p.lastIndexOf(u'.');
        // The comparison is case-sensitive, so "a.MP3" is left out. The list keeps the order of
        // the directory walk, which is not sorted.
        if (dot >= 0 && p.mid(dot + 1) == QLatin1String("mp3")) out.push_back(p);
    }
    return out;
}

namespace PublicFunction {

// Four draws from 62 characters give 62^4 = 14,776,336 possible texts, so a repeat can happen.
QString getRandomString() {
    static const QString chars =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString out;
    for (int i = 0; i < 4; ++i) out.push_back(chars.at(QRandomGenerator::global()->bounded(chars.size())));
    return out;
}

// Both times are brought to local time before the dates are compared, since the day changes at
// local midnight. Today is read from Clock, so a frozen clock moves it too. The words come from
// the fa texts whatever the current language.
QString jalaliDateHandller(const QDateTime& t) {
    const QDate day = t.toLocalTime().date();
    const QDate today = Clock::now().toLocalTime().date();
    if (day == today) return QString::fromUtf8(texts::today.fa);
    if (day == today.addDays(-1)) return QString::fromUtf8(texts::yesterday.fa);
    const QCalendar jalali(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay ymd = jalali.partsFromDate(day);
    return QStringLiteral("%1/%2/%3").arg(ymd.year).arg(ymd.month).arg(ymd.day);
}

QString secondToTimerString(qint64 seconds) {
    // 125 gives "02:05" and 6000 gives "100:00". Expects zero or more, as a negative count would
    // put a minus sign into the parts.
    const qint64 m = seconds / 60;
    const qint64 s = seconds % 60;
    return QStringLiteral("%1:%2").arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
}

}  // namespace PublicFunction
}  // namespace mahal
