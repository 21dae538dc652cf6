#pragma once

// The plain-printer emulator of the component, printing to the file port saida.txt of a
// folder of the test's own, its memory (state, buffer and detail-memory files, under the
// printer numbers 001 and 005) in the program folder and removed before and after each
// test. Fixed clock 13/12/2026 10:00:00.

#include "../support/ecf/EmuladorTeste.h"
#include "Ambiente.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "DriversECF.h"
#include "PortaInternaTeste.h"
#include "RelogioTeste.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"
#include "ZIVoECFNaoFiscal.h"

#include <gtest/gtest.h>

// The legal notice of every activation while "Aviso_Legal" is "SIM".
inline const QString AvisoLegalEmulador = QStringLiteral(
    "Este Emulador destina-se EXCLUSIVAMENTE para auxiliar no desenvolvimento de aplicativos para as impressoras "
    "fiscais. \r\n\r\nUsar o emulador para fins comerciais sem a devida impressão do Cupom Fiscal ou Nota Fiscal pode "
    "caracterizar crime de Sonegação Fiscal.\r\n\r\nContinua com o uso do Emulador ?");

// An in-process printer that stops taking lines from the send Para on (-1: never), as a
// printer out of paper or switched off does.
class TPortaQuePara : public TPortaInternaTeste {
public:
    using TPortaInternaTeste::TPortaInternaTeste;
    int Envios = 0;
    int Para = -1;
    void Envia(const QByteArray& Bytes) override
    {
        if (Para >= 0 && Envios >= Para)
            throw EZIVoDeviceErro(QStringLiteral("impressora desligada"));
        ++Envios;
        TPortaInternaTeste::Envia(Bytes);
    }
};

class TesteEmulador : public ::testing::Test {
protected:
    QString Pasta;
    QString Saida;
    TZIVoECF Ecf;

    static QString Arquivo(const char* Nome) { return PastaPrograma() + QLatin1String(Nome); }
    static void ApagaEstado()
    {
        for (const char* n : {"ZIVoECF001.INI", "ZIVoECF001.BUF", "ZIVoECF001.MFD", "ZIVoECF005.INI", "ZIVoECF005.BUF",
                              "ZIVoECF005.MFD"})
            TesteAmbiente::Apaga(Arquivo(n));
    }

    void SetUp() override
    {
        RegistraDriversECF();
        RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0)));
        ApagaEstado();
        Pasta = TesteAmbiente::PastaNova(QStringLiteral("naofiscal"));
        Saida = Pasta + QStringLiteral("saida.txt");
        Ecf.SetModelo(ecfNaoFiscal);
        Ecf.SetPorta(QStringLiteral("FILE:") + Saida);
        Ecf.SetTimeOut(1);
        Ecf.SetReTentar(false);
    }
    void TearDown() override
    {
        Ecf.Desativar();
        ApagaEstado();
        TesteAmbiente::Apaga(Pasta);
    }

    TZIVoECFNaoFiscal& Driver() { return static_cast<TZIVoECFNaoFiscal&>(*Ecf.ECF()); }
    // The activation refused (the legal notice answered Yes when it comes): its message,
    // the printer left inactive and nothing of the memory kept.
    QString Recusa()
    {
        TRespostaFixa sim(Dialogs::mrYes);
        QString mensagem = QStringLiteral("<nada>");
        try {
            Ecf.Ativar();
        } catch (const EZIVoECFMemoriaInvalida& e) {
            mensagem = e.Message();
        }
        EXPECT_FALSE(Ecf.Ativo());
        EXPECT_EQ(Driver().NumCupom(), "000000");
        return mensagem;
    }
    // Activated, the legal notice answered Yes.
    void Ativa()
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, AvisoLegalEmulador);
        Ecf.Ativar();
    }
};
