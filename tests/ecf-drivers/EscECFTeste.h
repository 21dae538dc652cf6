#pragma once

// The ESC/ECF driver on a pseudo-terminal with the fake ESC/ECF printer on its far end;
// the reply memory in a folder of the test's own.

#include "Ambiente.h"
#include "EscECFFalsa.h"
#include "ImpressoraFalsaTeste.h"
#include "ZIVoECFEscECF.h"

#include <QDir>

#include <functional>

class EscECFTeste : public ImpressoraFalsaTeste<TEscECFFalsa, TZIVoECFEscECF, ecfEscECF> {
protected:
    QString Pasta;

    void SetUp() override
    {
        ImpressoraFalsaTeste::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Pasta = TesteAmbiente::PastaTemporaria() + QStringLiteral("/escecf-%1/").arg(QLatin1String(info->name()));
        TesteAmbiente::Apaga(Pasta);
        QDir().mkpath(Pasta);
        Driver().SetNomeArqMemoria(Pasta + QStringLiteral("memoria.txt"));
        Ecf.SetIntervaloAposComando(0);
    }
    void TearDown() override
    {
        Ecf.Desativar();
        TesteAmbiente::Apaga(Pasta);
    }
    void Ativa(const QByteArray& Marca, const QByteArray& Versao = "01.00.00")
    {
        Impressora.Identificacao(Marca, "MODELO", "1", Versao);
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }
    QString ErroDe(const std::function<void()>& Acao)
    {
        try {
            Acao();
        } catch (const Exception& E) {
            return E.Message();
        }
        return QString();
    }
};

