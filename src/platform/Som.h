#pragma once

#include <QString>

// Short sound files played without waiting. The program plays a WAV file through
// the system's player ("aplay") and beeps when the file or the player is missing;
// tests install a player of their own that only records.
class TTocadorSom {
public:
    virtual ~TTocadorSom() = default;
    // Starts playing Arquivo (a path) and returns at once.
    virtual void Toca(const QString& Arquivo) = 0;
};

// Installs Tocador (not owned; nullptr: the system's) and returns the one it replaces.
TTocadorSom* InstalaTocadorSom(TTocadorSom* Tocador);
// Plays Arquivo with the installed player.
void TocaSom(const QString& Arquivo);
