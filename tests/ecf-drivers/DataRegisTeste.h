#pragma once

// The component driving the DataRegis driver, with the fake DataRegis printer of family
// F05 (version "01005", ECF 001, serial "DR12345"); state and layout files beside the
// program start absent.

#include "Ambiente.h"
#include "Caminhos.h"
#include "DataRegisFalsa.h"
#include "ImpressoraFalsaTeste.h"
#include "ZIVoECFDataRegis.h"

#include <QDir>
#include <QFile>

class ImpressoraDataRegis : public ImpressoraFalsaTeste<TDataRegisFalsa, TZIVoECFDataRegis, ecfDataRegis> {
protected:
    static QString ArquivoEstado() { return PastaPrograma() + QStringLiteral("ZIVoECFDataRegis001.ini"); }
    static void ApagaArquivos()
    {
        TesteAmbiente::Apaga(ArquivoEstado());
        TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("prgbco.txt"));
    }

    void SetUp() override
    {
        ApagaArquivos();
        ImpressoraFalsaTeste::SetUp();
        Impressora.Resposta("PS", "");
        Impressora.Resposta("l", Identificacao("01005"));
        Impressora.Resposta("m", "01UN02KG");
    }
    void TearDown() override { ApagaArquivos(); }

    // The "l" reply: ECF number at 15-17, operator at 22-31, serial at 32-38, version at
    // 39-43, CNPJ at 195-214, IE at 214-233.
    static QByteArray Identificacao(const QByteArray& Versao)
    {
        QByteArray r(240, ' ');
        r.replace(14, 3, "001");
        r.replace(21, 10, "0000000042");
        r.replace(31, 7, "DR12345");
        r.replace(38, 5, Versao);
        r.replace(194, 20, "12345678000199      ");
        return r;
    }

    // Activated; what came is forgotten.
    void Ativa()
    {
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }
};
