#pragma once

#include <QByteArray>

#include <cstddef>

namespace brivelle {

// The bytes of a literal, NULs included.
template <std::size_t N> QByteArray octets(const char (&litteral)[N]) {
    return QByteArray(litteral, N - 1);
}

} // namespace brivelle
