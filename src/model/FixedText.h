#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace wnk {

// A text of exactly N 8-bit characters, as the controller's tables keep them.
// Assigning pads with blanks and cuts; a cleared text holds N zero bytes.
template <std::size_t N> class FixedText {
public:
    FixedText() { clear(); }
    FixedText(std::string_view text) { assign(text); } // NOLINT: implicit on purpose

    void clear() { bytes_.fill('\0'); }
    void assign(std::string_view text) {
        const std::size_t n = std::min(text.size(), N);
        std::memcpy(bytes_.data(), text.data(), n);
        std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(n), bytes_.end(), ' ');
    }
    void assign(const QString& text) { assign(std::string_view(text.toLatin1().constData())); }
    FixedText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }

    static constexpr std::size_t size() { return N; }
    char& operator[](std::size_t i) { return bytes_[i]; }
    char operator[](std::size_t i) const { return bytes_[i]; }

    // All N characters, zero bytes included.
    std::string_view view() const { return {bytes_.data(), N}; }
    // Without trailing blanks and zero bytes.
    std::string_view trimmedRight() const {
        std::size_t n = N;
        while (n > 0 && (bytes_[n - 1] == ' ' || bytes_[n - 1] == '\0')) --n;
        return {bytes_.data(), n};
    }
    QString toQString() const { return QString::fromLatin1(bytes_.data(), static_cast<qsizetype>(N)); }
    QString trimmedQString() const {
        const auto t = trimmedRight();
        return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
    }

    // Exact comparison with a text padded (or cut) to N characters.
    bool equals(std::string_view text) const { return view() == FixedText(text).view(); }
    bool operator==(const FixedText& other) const { return bytes_ == other.bytes_; }

private:
    std::array<char, N> bytes_{};
};

} // namespace wnk
