/*
 * Stands in for a cheque printer driver and logs each operation with the port's state, then raises
 * any failure scripted for it. Printing calls also send their own name to the port, so a test can
 * check the log and the bytes. A scope object swaps the driver factory of one model and puts the
 * old one back.
 */
#include "CHQGravador.h"

#include "Exception.h"
#include "ZIVoDevice.h"

#include <gtest/gtest.h>

TCHQGravador::TCHQGravador(TZIVoCHQ* Dono) : TZIVoCHQClass(Dono) { fpModeloStr = QStringLiteral("Gravador"); }

void TCHQGravador::Registra(const QString& Operacao)
{
    fsChamadas << Operacao + (fpDevice->Ativo() ? QStringLiteral(" [aberta]") : QStringLiteral(" [fechada]"));
    if (fsFalhas.contains(Operacao))
        throw Exception(fsFalhas.value(Operacao));
}

void TCHQGravador::Imprime(const QString& Operacao)
{
    // Recorded first: a scripted failure throws here, so the line is not sent.
    Registra(Operacao);
    ImprimirLinha(Operacao);
}

bool TCHQGravador::ChequePronto()
{
    Registra(QStringLiteral("ChequePronto"));
    return fsPronto;
}

void TCHQGravador::Ativar()
{
    TZIVoCHQClass::Ativar();
    Registra(QStringLiteral("Ativar"));
}

void TCHQGravador::Desativar()
{
    // Recorded before the base call, so the log shows the port as it was before deactivation;
    // Ativar does the reverse.
    Registra(QStringLiteral("Desativar"));
    TZIVoCHQClass::Desativar();
}

void TCHQGravador::ImprimirCheque() { Imprime(QStringLiteral("ImprimirCheque")); }

void TCHQGravador::TravarCheque() { Imprime(QStringLiteral("TravarCheque")); }

void TCHQGravador::DestravarCheque() { Imprime(QStringLiteral("DestravarCheque")); }

TRegistroCHQGravador::TRegistroCHQGravador(TZIVoCHQModelo Modelo) : fsModelo(Modelo), fsAnterior(FabricaDriverCHQ(Modelo))
{
    RegistraDriverCHQ(Modelo, [](TZIVoCHQ* Dono) { return new TCHQGravador(Dono); });
}

TRegistroCHQGravador::~TRegistroCHQGravador() { RegistraDriverCHQ(fsModelo, fsAnterior); }

TCHQGravador& GravadorCHQ(TZIVoCHQ& CHQ)
{
    auto* g = dynamic_cast<TCHQGravador*>(CHQ.CHQ());
    if (!g) {
        ADD_FAILURE() << "the component's driver is not the recording cheque driver";
        throw Exception(QStringLiteral("driver errado"));
    }
    return *g;
}
