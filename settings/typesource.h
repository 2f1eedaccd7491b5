#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace brivelle {

// The four kinds of sources; the value is the storage order of every per-kind setting.
enum class TypeSource : int { C = 0, PAS = 1, ASM = 2, BAS = 3 };

inline constexpr std::array<TypeSource, 4> TousLesTypes = {TypeSource::C, TypeSource::PAS, TypeSource::ASM,
                                                           TypeSource::BAS};

struct DescriptionType {
    QString etiquette;           // "PAS": settings value, keys, copy window heading
    QString optionPrincipale;    // "Fichiers &Pascal"
    QString optionConfiguration; // "Pascal": configuration option and tab
    QString fichierDate;         // "@maj_pas.dat"
    QString fichierListe;        // "@lst_pas.doc"
};

const DescriptionType& description(TypeSource type);

constexpr std::size_t indice(TypeSource type) {
    return std::size_t(type);
}

// One value per kind, indexed by the kind.
template <typename T> struct ParType {
    std::array<T, 4> valeurs{};
    T& operator[](TypeSource type) { return valeurs[indice(type)]; }
    const T& operator[](TypeSource type) const { return valeurs[indice(type)]; }
    bool operator==(const ParType&) const = default;
};

} // namespace brivelle
