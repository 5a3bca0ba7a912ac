#pragma once
// The board frame: flag byte (1 = payload enciphered under the board key),
// group, command number, then the command's compact JSON in UTF-8.

#include "protocol/command.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace mahal {

// A plain payload that is not valid UTF-8.
class FrameFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The common base of the two transports: framing in and out.
class Communication {
public:
    virtual ~Communication() = default;

    // The frame of command. keyText is the board key, used only when encrypt
    // is true. Throws CipherError when enciphering fails (a key AES refuses, a
    // 32-character key that is not hex).
    static QByteArray prepareMessage(const Command& command, const QString& keyText, bool encrypt);

    // Wraps received bytes; nothing is examined here.
    static ReceivedCommand commandParser(const QByteArray& bytes);

    // The frame's JSON text: deciphered under keyText when the flag is 1 (a
    // failure is logged as "decryption error: ..." and gives ""), read as
    // strict UTF-8 for any other flag (invalid UTF-8 throws FrameFormatError);
    // trimmed and cut after its last "}", "" when it holds none.
    // Throws std::out_of_range for fewer than three bytes.
    static QString messageParser(const QByteArray& bytes, const QString& keyText);
};

}  // namespace mahal
