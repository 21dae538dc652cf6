#pragma once

#include <QString>

// A named lock that only one process of the same user and program folder can
// hold at a time; the system releases it when the process ends, however it ends.
class TInstanciaUnica {
public:
    // The lock Nome ("InstanciaIniciada") of this user and program folder; not yet taken.
    explicit TInstanciaUnica(const QString& Nome);
    // Releases the lock when held.
    ~TInstanciaUnica();
    TInstanciaUnica(const TInstanciaUnica&) = delete;
    TInstanciaUnica& operator=(const TInstanciaUnica&) = delete;

    // Takes the lock without waiting; false when another holder has it (or the
    // lock file cannot be opened). True again when this object already holds it.
    bool Adquire();
    // True while this object holds the lock.
    bool Adquirida() const { return FArquivo >= 0; }
    // Releases the lock.
    void Libera();
    // The lock file.
    QString Caminho() const { return FCaminho; }

private:
    QString FCaminho;
    int FArquivo = -1;
};
