#pragma once
// The application's folders, file saving and a few small text helpers.
// File names that come from the server (plan pictures, attachments) pass
// through safeFileName() before they touch the disk.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace mahal {

// A plain file name that is safe to join to a folder: no separators, no
// "." or "..", no drive prefix, no control characters. nullopt otherwise.
std::optional<QString> safeFileName(const QString& name);

// The last part of a name that may hold folders ("a/b\\c.pdf" gives "c.pdf"),
// when that part is a safe file name; nullopt otherwise.
std::optional<QString> safeBaseName(const QString& name);

// folder + "/" + name when that path lies inside folder, else nullopt.
std::optional<QString> pathInside(const QString& folder, const QString& name);

// Fetches a file from the account server: (endpoint, fileName, urlParam,
// done(bytes or nullopt)). The account-server client provides the real one.
using FileDownloader = std::function<void(const QString& endpoint, const QString& fileName,
                                          const QString& urlParam,
                                          std::function<void(std::optional<QByteArray>)> done)>;

class SaveFileIO {
public:
    virtual ~SaveFileIO() = default;
    // Saves bytes as folder/name (the application's folder when folder is
    // empty). Without overwrite an existing name gets " - " and four random
    // characters before its extension. The name used, or nullopt on error.
    virtual std::optional<QString> save(const QByteArray& bytes, const QString& name,
                                        const QString& folder, bool overwrite) = 0;
    static std::unique_ptr<SaveFileIO> createClient();
};

class FileManager {
public:
    static QString getDocumentsPath();
    static QString getDownloadsPath();
    static QString getDownloadMusicsPath();
    static QString getMusicsPath();
    // The same rule on a given temporary folder path (testable).
    static QString musicsPathFromTemp(const QString& tempPath);

    static bool createDirectoriesIfNotExists(const QString& filePath);
    static bool deleteFile(const QString& name);
    static std::optional<QString> saveFile(const QByteArray& bytes, const QString& name,
                                           const QString& folder, bool overwrite);
    // Downloads through the given client and saves into dir. A non-empty
    // saveTitle is the name the bytes are saved under instead of fileName.
    static void downloadAndSave(const FileDownloader& downloader, const QString& endpoint,
                                const QString& fileName, const QString& urlParam,
                                std::function<void(std::optional<QString>)> done,
                                const QString& dir = {}, bool overWrite = true,
                                const QString& saveTitle = {});
    // Every ".mp3" file below folder at any depth.
    static QStringList dirContents(const QString& folder);
};

namespace PublicFunction {
QString getRandomString();
// "امروز", "دیروز" or the Jalali date y/m/d without leading zeros.
QString jalaliDateHandller(const QDateTime& t);
// minutes ":" seconds, each at least two digits; minutes are not capped.
QString secondToTimerString(qint64 seconds);

struct CopyRangeError : std::out_of_range {
    using std::out_of_range::out_of_range;
};
template <typename List>
List& copyList(const List& src, qsizetype srcStart, List& dst, qsizetype dstStart, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        if (srcStart + i >= qsizetype(src.size()) || srcStart + i < 0)
            throw CopyRangeError("copyList: source index past the end");
        if (dstStart + i < qsizetype(dst.size()))
            dst[dstStart + i] = src[srcStart + i];
        else
            dst.push_back(src[srcStart + i]);
    }
    return dst;
}
}  // namespace PublicFunction

}  // namespace mahal
