// The hash of a statement's text for the maps that find what is kept per text (a session's prepared
// statements, what reading a text yields). A long text is hashed from its length and some 128 of its
// bytes, at its start, its end and spread between, rather than from every byte: the texts run to
// kilobytes (the catalogue search's), are looked up at every statement, and a map compares a found text
// whole anyway, so texts that differ only where the hash does not read share a bucket and are told apart
// there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

namespace kx::ado {

struct StatementTextHash {
    using is_transparent = void;

    std::size_t operator()(std::string_view text) const noexcept {
        if (text.size() < kWhole) return std::hash<std::string_view>{}(text);
        std::uint64_t hash = text.size();
        const std::size_t size = text.size();
        for (std::size_t i = 0; i < 4; ++i) hash = mixed(hash, word(text, 8 * i));
        for (std::size_t i = 1; i <= 4; ++i) hash = mixed(hash, word(text, size - 8 * i));
        const std::size_t step = size / 9;
        for (std::size_t i = 1; i <= 8; ++i) hash = mixed(hash, word(text, step * i));
        return static_cast<std::size_t>(hash);
    }

private:
    static constexpr std::size_t kWhole = 128;  // shorter texts are hashed whole

    static std::uint64_t word(std::string_view text, std::size_t at) {
        std::uint64_t w = 0;
        std::memcpy(&w, text.data() + at, sizeof w);
        return w;
    }
    static std::uint64_t mixed(std::uint64_t hash, std::uint64_t w) {
        hash = (hash ^ w) * 0x9E3779B97F4A7C15ull;
        return hash ^ (hash >> 29);
    }
};

}  // namespace kx::ado
