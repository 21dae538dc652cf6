#pragma once

#include <QString>

// A named lock that only one process of a program folder can hold at a time, whatever
// its user, session or runtime folder: the lock file lives in the program folder. The
// system releases it when the process ends, however it ends.
class TInstanciaUnica {
public:
    // The lock Nome ("InstanciaIniciada") of this program folder; not yet taken.
    explicit TInstanciaUnica(const QString& Nome);
    // Releases the lock when held.
    ~TInstanciaUnica();
    TInstanciaUnica(const TInstanciaUnica&) = delete;
    TInstanciaUnica& operator=(const TInstanciaUnica&) = delete;

    // Takes the lock without waiting; false when another holder has it, or when the
    // lock file cannot be opened (Erro then says why). True again when this object
    // already holds it.
    bool Adquire();
    // True while this object holds the lock.
    bool Adquirida() const { return FArquivo >= 0; }
    // Releases the lock.
    void Libera();
    // The lock file.
    QString Caminho() const { return FCaminho; }
    // Why the last Adquire could not open the lock file; empty when it could (held or
    // taken).
    QString Erro() const { return FErro; }

private:
    QString FCaminho;
    QString FErro;
    int FArquivo = -1;
};
