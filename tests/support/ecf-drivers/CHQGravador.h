#pragma once

// The recording cheque driver: a cheque printer driver for tests that writes down
// each operation it receives as one line, with whether the port was open at that
// moment ("ImprimirCheque [aberta]" or "[fechada]"), sends the line and CR LF to the
// port for the printing operations, and raises a scripted error.
//
//   TRegistroCHQGravador registro(chqBematech);   // the driver of that model for this scope
//   TZIVoCHQ chq;
//   chq.SetModelo(chqBematech);
//   GravadorCHQ(chq).Falha("ImprimirCheque", "sem cheque");

#include "cheque/ZIVoCHQ.h"

#include <QHash>
#include <QStringList>

class TCHQGravador : public TZIVoCHQClass {
public:
    explicit TCHQGravador(TZIVoCHQ* Dono);

    // Raises Exception(Mensagem) on every call of Operacao, after recording it.
    void Falha(const QString& Operacao, const QString& Mensagem) { fsFalhas.insert(Operacao, Mensagem); }
    void Responde(bool Pronto) { fsPronto = Pronto; }
    QStringList Chamadas() const { return fsChamadas; }

    bool ChequePronto() override;
    void Ativar() override;
    void Desativar() override;
    void ImprimirCheque() override;
    void TravarCheque() override;
    void DestravarCheque() override;

private:
    // Records the call and raises its scripted failure.
    void Registra(const QString& Operacao);
    // Records the call, sends its line and raises its scripted failure.
    void Imprime(const QString& Operacao);

    QStringList fsChamadas;
    QHash<QString, QString> fsFalhas;
    bool fsPronto = true;
};

// Registers the recording driver under a model for the life of the object and puts the
// previous registration back afterwards.
class TRegistroCHQGravador {
public:
    explicit TRegistroCHQGravador(TZIVoCHQModelo Modelo);
    ~TRegistroCHQGravador();
    TRegistroCHQGravador(const TRegistroCHQGravador&) = delete;
    TRegistroCHQGravador& operator=(const TRegistroCHQGravador&) = delete;

private:
    TZIVoCHQModelo fsModelo;
    TZIVoCHQFabricaDriver fsAnterior;
};

// The component's driver as the recording driver (the test fails when it is another).
TCHQGravador& GravadorCHQ(TZIVoCHQ& CHQ);
