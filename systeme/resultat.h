#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace brivelle {

// What a platform call that can fail returns: success, or a reason in French that can be shown as is.
class Resultat {
public:
    static Resultat succes() { return Resultat(); }
    static Resultat echec(QString raison) { return Resultat(std::move(raison)); }

    bool reussi() const { return !raison_.has_value(); }
    explicit operator bool() const { return reussi(); }
    QString raison() const { return raison_.value_or(QString()); }

private:
    Resultat() = default;
    explicit Resultat(QString raison) : raison_(std::move(raison)) {}
    std::optional<QString> raison_;
};

// A value, or the reason why it could not be had.
template <typename T> class Valeur {
public:
    Valeur(T valeur) : valeur_(std::move(valeur)) {}
    Valeur(Resultat echec) : raison_(echec.raison()) {}

    bool reussi() const { return valeur_.has_value(); }
    explicit operator bool() const { return reussi(); }
    const T& operator*() const& { return *valeur_; }
    T&& operator*() && { return std::move(*valeur_); }
    const T* operator->() const { return &*valeur_; }
    QString raison() const { return raison_; }

private:
    std::optional<T> valeur_;
    QString raison_;
};

} // namespace brivelle
