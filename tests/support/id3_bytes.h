#pragma once
// ID3 version 2 tags written byte by byte, as a hostile or an old tagger
// writes them: frames of versions 2.3 and 2.4, compressed ones (the declared
// inflated length, then a zlib stream), and whole tags unsynchronised.

#include <QByteArray>

namespace mahal::test {

// A length in four bytes, synchsafe (seven bits a byte) or plain.
inline QByteArray id3Size(quint32 v, bool synchsafe) {
    QByteArray b(4, '\0');
    for (int i = 3; i >= 0; --i) {
        b[i] = char(synchsafe ? v & 0x7f : v & 0xff);
        v >>= synchsafe ? 7 : 8;
    }
    return b;
}
inline QByteArray id3Frame(int major, const char* id, const QByteArray& body, quint8 format = 0) {
    return QByteArray(id) + id3Size(quint32(body.size()), major == 4) + char(0) + char(format) + body;
}
inline QByteArray id3Text(const QByteArray& text) { return char(0) + text; }  // Latin-1
inline QByteArray id3Picture(const QByteArray& bytes) {
    return char(0) + QByteArray("image/png") + char(0) + char(3) + char(0) + bytes;
}
// A compressed frame: the declared inflated length, then the zlib stream.
inline QByteArray id3Packed(int major, const char* id, const QByteArray& body, quint32 declared) {
    const QByteArray stream = qCompress(body, 9).mid(4);
    if (major == 3) return id3Frame(3, id, id3Size(declared, false) + stream, 0x80);
    return id3Frame(4, id, id3Size(declared, true) + stream, 0x08 | 0x01);
}
// The tag: its header, the frames and 300 bytes of padding.
inline QByteArray id3Tag(int major, const QByteArray& frames, quint8 flags = 0) {
    return QByteArray("ID3") + char(major) + char(0) + char(flags) + id3Size(quint32(frames.size()), true) + frames +
           QByteArray(300, '\0');
}

}  // namespace mahal::test
