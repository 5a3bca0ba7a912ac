// The ID3 tags of an MPEG file, read without reading the file: the version
// 2 tag at its start is walked frame by frame (each frame's header read,
// its body only when it is kept), the version 1 tag is its last 128 bytes,
// read on their own.
// A frame past its limit is left out before its body is read, and a
// compressed frame is inflated here, at most to its limit, so TagLib is
// given a tag of bounded frames that holds no compressed one: TagLib 1.13
// inflates a compressed frame whole, whatever its header declares.
#include "core/drop_log.h"
#include "model/session.h"
#include "core/log/categories.h"
#include "model/music/song.h"

#include <QBuffer>
#include <QIODevice>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>

#include <zlib.h>

#include <stdexcept>

namespace mahal {

namespace {

// The frames of a tag are made by a factory of the read's own, with the
// library's default rules, rather than by the library's shared one.
class FrameMaker : public TagLib::ID3v2::FrameFactory {};

QString fromTagLib(const TagLib::String& s) { return QString::fromStdString(s.to8Bit(true)); }

// The text of a version 2 frame, when the tag has one.
std::optional<QString> id3v2Text(TagLib::ID3v2::Tag& tag, const char* frameId) {
    const auto& frames = tag.frameListMap()[frameId];
    if (frames.isEmpty()) return std::nullopt;
    return fromTagLib(frames.front()->toString());
}

// A version 1 field holds a value when it is not blank.
std::optional<QString> id3v1Text(const TagLib::String& s) {
    const QString text = fromTagLib(s).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

quint32 bigEndian(const QByteArray& b, int at, int count) {
    quint32 v = 0;
    for (int i = 0; i < count; ++i) v = (v << 8) | quint8(b[at + i]);
    return v;
}

bool synchsafe(const QByteArray& b, int at) {
    for (int i = 0; i < 4; ++i)
        if (quint8(b[at + i]) & 0x80) return false;
    return true;
}

quint32 synchsafeValue(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 7) | (quint8(b[at + i]) & 0x7f);
    return v;
}

QByteArray synchsafeBytes(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 3; i >= 0; --i, v >>= 7) b[i] = char(v & 0x7f);
    return b;
}

QByteArray bigEndianBytes(quint32 v, int count) {
    QByteArray b(count, '\0');
    for (int i = count - 1; i >= 0; --i, v >>= 8) b[i] = char(v & 0xff);
    return b;
}

// Unsynchronisation undone: each 0xFF 0x00 becomes 0xFF.
QByteArray resynchronised(const QByteArray& in) {
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        out += in[i];
        if (quint8(in[i]) == 0xff && i + 1 < in.size() && in[i + 1] == '\0') ++i;
    }
    return out;
}

// At most limit bytes inflated from a zlib stream; nothing when the stream
// is broken or inflates past limit.
std::optional<QByteArray> inflatedWithin(const QByteArray& in, qint64 limit) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        const qint64 room = limit + 1 - out.size();
        if (room <= 0) break;
        const qsizetype at = out.size();
        const qsizetype chunk = qsizetype(std::min<qint64>(room, 64 * 1024));
        out.resize(at + chunk);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        z.avail_out = uInt(chunk);
        rc = inflate(&z, Z_NO_FLUSH);
        out.resize(at + chunk - qsizetype(z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // the stream stops short
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END || out.size() > limit) return std::nullopt;
    return out;
}

// Reads of the tag's body: from the device, or from the body read already
// (a whole-tag unsynchronised one, resynchronised).
class TagBody {
public:
    TagBody(QIODevice& device, qint64 start, qint64 size) : device_(&device), start_(start), size_(size) {}
    explicit TagBody(QByteArray bytes) : bytes_(std::move(bytes)), size_(bytes_.size()) {}
    qint64 size() const { return size_; }
    // count bytes at pos, or nothing when they are not all there.
    std::optional<QByteArray> at(qint64 pos, qint64 count) const {
        if (pos < 0 || count < 0 || pos + count > size_) return std::nullopt;
        if (!device_) return bytes_.mid(qsizetype(pos), qsizetype(count));
        if (!device_->seek(start_ + pos)) return std::nullopt;
        QByteArray b = device_->read(count);
        if (b.size() != count) return std::nullopt;
        return b;
    }

private:
    QIODevice* device_ = nullptr;
    QByteArray bytes_;
    qint64 start_ = 0;
    qint64 size_ = 0;
};

// A version 1 tag read from its own 128 bytes.
class Id3v1Bytes : public TagLib::ID3v1::Tag {
public:
    explicit Id3v1Bytes(const TagLib::ByteVector& bytes) { parse(bytes); }
};

constexpr int kPadding = 256;

bool validFrameId(const QByteArray& id) {
    for (const char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

struct Walk {
    QByteArray frames;  // the kept frames, each in its version's plain form
    int left = 0;       // frames left out
};

// The frames of a version 2 tag's body that fit their limits. A compressed
// frame is inflated (at most to its limit) and kept uncompressed.
Walk keptFrames(const TagBody& body, int major, qint64 start, const Id3Limits& limits) {
    Walk w;
    const int headerSize = major == 2 ? 6 : 10;
    const qint64 total = limits.tagBytes();
    int count = 0;
    qint64 pos = start;
    while (pos + headerSize <= body.size()) {
        const std::optional<QByteArray> h = body.at(pos, headerSize);
        if (!h || (*h)[0] == '\0') break;  // the padding
        const QByteArray id = h->left(major == 2 ? 3 : 4);
        if (!validFrameId(id)) break;
        qint64 size = 0;
        if (major == 2)
            size = bigEndian(*h, 3, 3);
        else if (major == 3 || !synchsafe(*h, 4))
            size = bigEndian(*h, 4, 4);
        else
            size = synchsafeValue(*h, 4);
        if (size == 0 || pos + headerSize + size > body.size()) break;
        if (++count > Id3Limits::kFrames) {
            ++w.left;  // and the rest with it
            break;
        }
        const qint64 framePos = pos;
        pos += headerSize + size;
        const bool picture = id == "APIC" || id == "PIC";
        const qint64 limit = picture ? limits.pictureBytes : limits.frameBytes;
        if (size > limit) {
            ++w.left;
            continue;
        }
        std::optional<QByteArray> data = body.at(framePos + headerSize, size);
        if (!data) break;
        quint8 status = 0, format = 0;
        if (major > 2) {
            status = quint8((*h)[8]);
            format = quint8((*h)[9]);
        }
        const bool compressed = major == 3 ? (format & 0x80) : major == 4 ? (format & 0x08) : false;
        const bool encrypted = major == 3 ? (format & 0x40) : major == 4 ? (format & 0x04) : false;
        if (compressed && !encrypted) {
            // The declared length first, then the bytes themselves: neither
            // may pass the limit.
            QByteArray d = *data;
            std::optional<qint64> declared;
            int skip = 0;
            if (major == 3) {
                if (d.size() < 4) {
                    ++w.left;
                    continue;
                }
                declared = bigEndian(d, 0, 4);
                skip = 4 + ((format & 0x20) ? 1 : 0);
            } else {
                if (format & 0x02) d = resynchronised(d);
                skip = (format & 0x40) ? 1 : 0;
                if (format & 0x01) {
                    if (d.size() < skip + 4) {
                        ++w.left;
                        continue;
                    }
                    declared = synchsafeValue(d, skip);
                    skip += 4;
                }
            }
            if ((declared && *declared > limit) || d.size() < skip) {
                ++w.left;
                continue;
            }
            const std::optional<QByteArray> inflated = inflatedWithin(d.mid(skip), limit);
            if (!inflated || inflated->isEmpty()) {
                ++w.left;
                continue;
            }
            data = *inflated;
            format = 0;
        }
        if (w.frames.size() + headerSize + data->size() > total) {
            ++w.left;
            continue;
        }
        w.frames += id;
        if (major == 2) {
            w.frames += bigEndianBytes(quint32(data->size()), 3);
        } else {
            w.frames += major == 3 ? bigEndianBytes(quint32(data->size()), 4) : synchsafeBytes(quint32(data->size()));
            w.frames += char(status);
            w.frames += char(format);
        }
        w.frames += *data;
    }
    return w;
}

// The version 2 tag at the file's start, rebuilt of the frames within their
// limits; empty without one, or for one that cannot be read.
QByteArray boundedId3v2(QIODevice& file, const Id3Limits& limits, const QString& what) {
    if (!file.seek(0)) return {};
    const QByteArray header = file.read(10);
    if (header.size() < 10 || !header.startsWith("ID3")) return {};
    const int major = quint8(header[3]);
    const quint8 flags = quint8(header[5]);
    if (major < 2 || major > 4 || !synchsafe(header, 6)) return {};
    const qint64 size = std::min<qint64>(synchsafeValue(header, 6), file.size() - 10);
    if (major == 2 && (flags & 0x40)) return {};  // a compressed version 2.2 tag has no defined scheme
    auto refuse = [&](const char* why) {
        if (drop_log::allow(lcModel(), QtWarningMsg))
            qCWarning(lcModel).noquote() << "ID3 tag of" << what << "not read:" << why;
        return QByteArray();
    };
    std::optional<TagBody> body;
    if (major <= 3 && (flags & 0x80)) {
        // Unsynchronised as a whole: the frames' lengths count the
        // resynchronised bytes, so the body is read whole, within bounds.
        if (size > limits.tagBytes()) return refuse("an unsynchronised tag past the tag limit");
        const QByteArray raw = file.read(size);
        if (raw.size() != size) return {};
        body.emplace(resynchronised(raw));
    } else {
        body.emplace(file, 10, size);
    }
    qint64 start = 0;
    if (major >= 3 && (flags & 0x40)) {
        const std::optional<QByteArray> ext = body->at(0, 4);
        if (!ext) return {};
        start = major == 3 ? 4 + qint64(bigEndian(*ext, 0, 4)) : qint64(synchsafeValue(*ext, 0));
    }
    const Walk w = keptFrames(*body, major, start, limits);
    if (w.left > 0 && drop_log::allow(lcModel(), QtWarningMsg))
        qCWarning(lcModel).noquote() << "ID3 tag of" << what << ":" << w.left
                                     << "frames past their limits left out";
    if (w.frames.isEmpty()) return {};
    // Padding in the tag's length ends it, so that its last bytes are never
    // taken for a version 1 tag or another tag's footer.
    QByteArray tag("ID3");
    tag += char(major);
    tag += char(0);
    tag += char(0);  // no unsynchronisation, extended header or footer left
    tag += synchsafeBytes(quint32(w.frames.size() + kPadding));
    tag += w.frames;
    tag += QByteArray(kPadding, '\0');
    return tag;
}

}  // namespace

Id3Limits Id3Limits::fromSettings(const Settings& settings) {
    return {kId3FrameLimitBytes.get(settings), kId3PictureLimitBytes.get(settings)};
}

Id3Limits Id3Limits::of(Session* session) {
    return {settingOf(session, kId3FrameLimitBytes), settingOf(session, kId3PictureLimitBytes)};
}

std::vector<Id3TagSet> readId3Tags(QIODevice& file, const Id3Limits& limits, const QString& what) {
    if (!file.isOpen() || file.isSequential()) throw std::runtime_error("not a file that can be read");
    std::vector<Id3TagSet> sets(2);
    // Version 1 from its 128 bytes alone, so nothing in them is taken for
    // another tag.
    if (file.size() >= 128 && file.seek(file.size() - 128)) {
        const QByteArray bytes = file.read(128);
        if (bytes.size() == 128 && bytes.startsWith("TAG")) {
            const Id3v1Bytes v1(TagLib::ByteVector(bytes.constData(), 128));
            sets[0].title = id3v1Text(v1.title());
            sets[0].artist = id3v1Text(v1.artist());
            sets[0].album = id3v1Text(v1.album());
        }
    }
    const QByteArray bounded = boundedId3v2(file, limits, what);
    if (bounded.isEmpty()) return sets;
    TagLib::ByteVector data(bounded.constData(), static_cast<unsigned int>(bounded.size()));
    TagLib::ByteVectorStream stream(data);
    FrameMaker frames;  // outlives the file, whose tag makes its frames with it
    TagLib::MPEG::File mpeg(&stream, &frames, false);
    if (!mpeg.isValid()) throw std::runtime_error("not an MPEG file");
    if (mpeg.hasID3v2Tag()) {
        TagLib::ID3v2::Tag* v2 = mpeg.ID3v2Tag();
        sets[1].title = id3v2Text(*v2, "TIT2");
        sets[1].artist = id3v2Text(*v2, "TPE1");
        sets[1].album = id3v2Text(*v2, "TALB");
        for (TagLib::ID3v2::Frame* f : v2->frameListMap()["APIC"])
            if (auto* pic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(f)) {
                const TagLib::ByteVector p = pic->picture();
                sets[1].pictures.emplace_back(p.data(), static_cast<qsizetype>(p.size()));
            }
    }
    return sets;
}

std::vector<Id3TagSet> readId3Tags(const QByteArray& bytes, const Id3Limits& limits) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readId3Tags(buffer, limits, QStringLiteral("the bytes"));
}

}  // namespace mahal
