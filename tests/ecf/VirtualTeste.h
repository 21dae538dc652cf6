#pragma once

// What the tests of the virtual printer's documents share: the fiscal printer component
// active on a virtual printer whose driver records some of its hooks, with the rate 18 %
// 'T' programmed as "07" and the state file in the run's temporary folder.

#include "Ambiente.h"
#include "ComandoTeste.h"
#include "IniFile.h"
#include "RelogioTeste.h"
#include "ZIVoECFVirtual.h"

// The driver with the hooks the tests look at.
class TDriverVirtualTeste : public TZIVoECFVirtualClass {
public:
    using TZIVoECFVirtualClass::TZIVoECFVirtualClass;

    QString COOVinculado;
    double SubtotalVinculado = -1;
    QStringList Ganchos;  // the hooks called, in order

protected:
    void AoAbrirVinculado(const QString& COO, TZIVoECFFormaPagamento*, const QString&, double SubTotalCupomAnterior,
                          double) override
    {
        COOVinculado = COO;
        SubtotalVinculado = SubTotalCupomAnterior;
        Ganchos << QStringLiteral("AoAbrirVinculado");
    }
    void AoCancelarCupom() override { Ganchos << QStringLiteral("AoCancelarCupom"); }
    void AoEmitirReducaoZ(const QDateTime&) override { Ganchos << QStringLiteral("AoEmitirReducaoZ"); }
    void AoEmitirLeituraX() override { Ganchos << QStringLiteral("AoEmitirLeituraX"); }
};

class TVirtualTeste : public TZIVoECFVirtual {
protected:
    TZIVoECFVirtualClass* CriaECFVirtualClass() override { return new TDriverVirtualTeste(this); }
};

class ImpressoraVirtualAtiva : public ::testing::Test {
protected:
    TZIVoECF Ecf;
    TVirtualTeste Virtual;
    const QString Arquivo = TesteAmbiente::PastaTemporaria() + QStringLiteral("/virtual_documentos.ini");

    void SetUp() override
    {
        TesteAmbiente::Apaga(Arquivo);
        Virtual.SetNomeArqINI(Arquivo);
        Virtual.SetECF(&Ecf);
        Ecf.SetModelo(ecfECFVirtual);
        Ecf.SetPorta(QStringLiteral("VIRTUAL"));
        Ecf.Ativar();
        Driver().ProgramaAliquota(18, u'T', QString());
    }
    void TearDown() override { TesteAmbiente::Apaga(Arquivo); }

    TDriverVirtualTeste& Driver() { return static_cast<TDriverVirtualTeste&>(*Virtual.ECFVirtualClass()); }
    TZIVoECFVirtualClassCupom& Cupom() { return *Driver().Cupom(); }

    // A key of the state file as written.
    QString Valor(const char* Secao, const char* Chave)
    {
        return TIniFile(Arquivo).ReadString(QLatin1String(Secao), QLatin1String(Chave), QStringLiteral("<ausente>"));
    }
    QString Variavel(const char* Chave) { return Valor("Variaveis", Chave); }
    QByteArray Bytes() { return TesteAmbiente::LeArquivo(Arquivo); }

    // An item on the driver, under the rate "07" unless told.
    void Vende(double Qtd, double Preco, const char* Aliquota = "07")
    {
        Driver().VendeItem(QStringLiteral("1"), QStringLiteral("ITEM"), QLatin1String(Aliquota), Qtd, Preco, 0,
                           QStringLiteral("UN"), QStringLiteral("%"), QStringLiteral("D"), 0);
    }
    // A closed coupon of one item of Preco paid in method Forma, through the component.
    void CupomFechado(double Preco, const char* Forma = "01")
    {
        Ecf.AbreCupom();
        Ecf.VendeItem(QStringLiteral("1"), QStringLiteral("ITEM"), QStringLiteral("18"), 1, Preco);
        Ecf.SubtotalizaCupom();
        Ecf.EfetuaPagamento(QLatin1String(Forma), Preco);
        Ecf.FechaCupom();
    }
    double TotalAliquota(const char* Indice) { return Driver().AchaICMSIndice(QLatin1String(Indice))->Total(); }
    double TotalForma(const char* Indice) { return Driver().AchaFPGIndice(QLatin1String(Indice))->Total(); }
};
