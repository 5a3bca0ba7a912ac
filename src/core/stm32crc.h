#pragma once
// The checksum of the boards' CRC unit in its default setting: CRC-32 with
// polynomial 0x04C11DB7, initial value 0xFFFFFFFF, no reflection and no
// final XOR, fed one little-endian 32-bit word at a time (a last group of
// fewer than four bytes is completed with zero bytes).

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>

namespace mahal {

class STM32CRC {
public:
    // Entry i is i << 28 advanced four bit-steps through the polynomial.
    static const std::array<std::uint32_t, 16>& table();

    void reset() { crc_ = 0xFFFFFFFFu; }
    void update(const std::uint8_t* data, std::size_t size);
    void update(const QByteArray& bytes) {
        update(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    }
    std::uint32_t value() const { return crc_; }

    // reset, update, value.
    static std::uint32_t compute(const QByteArray& bytes);

private:
    std::uint32_t crc_ = 0xFFFFFFFFu;
};

}  // namespace mahal
