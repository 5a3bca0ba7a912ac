/*
 * Computes the checksum a word at a time, taking four bits per table lookup.
 */
#include "core/stm32crc.h"

namespace mahal {

const std::array<std::uint32_t, 16>& STM32CRC::table() {
    static const std::array<std::uint32_t, 16> t = [] {
        std::array<std::uint32_t, 16> out{};
        for (std::uint32_t i = 0; i < 16; ++i) {
            std::uint32_t r = i << 28;
            // Entry 1 starts as 0x10000000, shifts to 0x80000000 in three steps and becomes
            // 0x04C11DB7 in the fourth.
            for (int step = 0; step < 4; ++step) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
            out[i] = r;
        }
        return out;
    }();
    return t;
}

void STM32CRC::update(const std::uint8_t* data, std::size_t size) {
    const auto& t = table();
    // Padding happens per call, so data may be split over several calls only at multiples of four
    // bytes.
    for (std::size_t i = 0; i < size; i += 4) {
        std::uint32_t word = 0;
        for (std::size_t b = 0; b < 4 && i + b < size; ++b) word |= std::uint32_t(data[i + b]) << (8 * b);
        crc_ ^= word;
        for (int n = 0; n < 8; ++n) crc_ = (crc_ << 4) ^ t[crc_ >> 28];
    }
}

std::uint32_t STM32CRC::compute(const QByteArray& bytes) {
    STM32CRC c;
    c.update(bytes);
    return c.value();
}

}  // namespace mahal
