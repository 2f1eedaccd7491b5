#pragma once

#include "settings/typesource.h"

#include <QList>
#include <QStringView>

#include <array>
#include <cstdint>

namespace brivelle {

struct Langage;

// What a piece of source is, for the face it prints in: keywords bold, comments italic, strings, preprocessor
// lines and assembler directives set apart (and coloured when colour is asked for).
enum class Style : std::uint8_t {
    Normal,
    MotCle,        // if, begin, mov, PRINT
    Commentaire,   // /* */, //, { }, (* *), ;, REM, '
    Chaine,        // "…", '…' with their quotes
    Preprocesseur, // #include… (C), {$I…} (Pascal)
    Directive,     // assembler directives: section, db, PROC, .model
    Registre,      // assembler registers: eax, al, ds
    Etiquette,     // assembler labels (start:), Basic line numbers and labels
    Nombre,
};

// A run of characters of one line, in that line's characters (UTF-16 units).
struct Segment {
    int debut = 0;
    int longueur = 0;
    Style style = Style::Normal;
    bool operator==(const Segment&) const = default;
};

// What a line leaves open for the next: inside a comment over several lines, and the like. Small and
// copyable, so that a page can resume the highlighting where the previous page stopped.
struct EtatColoration {
    // The longest closing text that a region chooses as it opens: a C++ raw string's )delimiter", sixteen
    // characters of delimiter at most.
    static constexpr std::size_t FinMaximale = 18;

    std::uint8_t mode = 0;
    // Free Pascal's comments nest: how many more are open inside the one left open.
    std::uint8_t profondeur = 0;
    // The closing text of the region left open, when it chose its own (raw string, MASM's COMMENT).
    std::uint8_t longueurFin = 0;
    std::array<char16_t, FinMaximale> fin{};
    bool operator==(const EtatColoration&) const = default;
};

// Highlights the sources of one kind, line by line. C and its headers; Pascal (Turbo/Free Pascal); x86
// assembler in NASM/MASM style; Basic, both classic line-numbered BASIC and QuickBASIC-style structured code.
class Coloration {
public:
    explicit Coloration(TypeSource type);

    // The styled runs of one line (tabs already expanded), in order, without Normal runs; `etat` comes in as
    // the previous line left it and goes out as this line leaves it.
    void colore(QStringView ligne, EtatColoration& etat, QList<Segment>& segments) const;

private:
    const Langage* langage_; // none for a kind of source Brivelle does not know
};

} // namespace brivelle
