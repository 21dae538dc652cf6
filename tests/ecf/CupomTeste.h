#pragma once

// What the tests of the coupon, footer and non-fiscal operations share: a recording driver
// whose footer limits and consumer handling a test can change, the component with the
// printer's tables loaded (code page 850), and the receipt mirror's groups.

#include "ComandoTeste.h"
#include "DispositivoFalso.h"

// The recording driver with the settings a model sets at creation open to the tests. On
// the test printer, whose recorded lines go out in the printer's code page, the item
// description (which comes in that code page already) is written down as text again.
class TGravadorCupom : public TECFGravador {
public:
    using TECFGravador::TECFGravador;
    void SetNumMaxLinhasRodape(int Valor) { fpNumMaxLinhasRodape = Valor; }
    void SetColunas(int Valor) { fpColunas = Valor; }
    void SetIdentificaConsumidorRodape(bool Valor) { fpIdentificaConsumidorRodape = Valor; }

    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                   const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento) override
    {
        const QString descricao = UsandoPorta() ? DecodificarPaginaDeCodigoECF(Descricao.toLatin1()) : Descricao;
        TECFGravador::VendeItem(Codigo, descricao, AliquotaECF, Qtd, ValorUnitario, ValorDescontoAcrescimo, Unidade,
                                TipoDescontoAcrescimo, DescontoAcrescimo, CodDepartamento);
    }
};

// TGravadorCupom is the driver of ecfTeste for the life of the object.
class RegistroCupom {
public:
    RegistroCupom()
    {
        RegistraDriverECF(ecfTeste, [](TZIVoECF* Dono) { return new TGravadorCupom(Dono); });
    }
    ~RegistroCupom() { RegistraDriverECF(ecfTeste, fsAnterior); }
    RegistroCupom(const RegistroCupom&) = delete;
    RegistroCupom& operator=(const RegistroCupom&) = delete;

private:
    TZIVoECFFabricaDriver fsAnterior = FabricaDriverECF(ecfTeste);
};

// The printer's tables of these tests.
inline void TabelasCupom(TECFGravador& G)
{
    G.Tabela(QStringLiteral("Aliquotas"), {QStringLiteral("0|01|18|T|0|"), QStringLiteral("0|02|7|T|0|")})
        .Tabela(QStringLiteral("FormasPagamento"),
                {QStringLiteral("01|DINHEIRO|0|0|30/12/1899 00:00:00||"),
                 QStringLiteral("02|CARTAO|0|0|30/12/1899 00:00:00||"),
                 QStringLiteral("03|CHEQUE|-1|0|30/12/1899 00:00:00||")})
        .Tabela(QStringLiteral("ComprovantesNaoFiscais"),
                {QStringLiteral("03|SANGRIA|0|01|0|0|"), QStringLiteral("04|SUPRIMENTO|0|01|0|0|")});
}

// The component on the recording driver, tables loaded, code page 850; Grupos holds the
// mirror's groups as "operation|lines" once Espelho() put the mirror in use.
class CupomFixture : public ::testing::Test {
protected:
    RegistroCupom Registro;
    TZIVoECF Ecf;
    TGravadorCupom* G = nullptr;
    QStringList Grupos;

    void SetUp() override
    {
        Ecf.SetModelo(ecfTeste);
        G = dynamic_cast<TGravadorCupom*>(Ecf.ECF());
        ASSERT_NE(G, nullptr);
        Ecf.SetPaginaDeCodigo(850);
        TabelasCupom(*G);
        Ecf.CarregaAliquotas();
        Ecf.CarregaFormasPagamento();
        Ecf.CarregaComprovantesNaoFiscais();
        G->LimpaChamadas();
    }

    // The mirror in use with an empty layout (no header, item headings or footer); Grupos
    // gets the groups as the operations compose them, before rendering.
    void Espelho()
    {
        Ecf.MemoParams().clear();
        Ecf.OnBobinaAdicionaLinhas = [](const QString&, const QString&) {};
        Ecf.OnMemoGrupo = [this](const QString& Linhas, const QString& Operacao) {
            Grupos << Operacao + u'|' + Linhas;
        };
    }
};

inline QByteArray Quadro(const QByteArray& Corpo) { return '\x02' + Corpo + '\x03'; }

// The test printer's script: each frame answered with "OK", in order; all of them, as the
// printer should receive them.
inline QByteArray RoteiroOK(DispositivoFalso& Impressora, std::initializer_list<QByteArray> Quadros)
{
    QByteArray todos;
    for (const QByteArray& q : Quadros) {
        Impressora.Quando(q, Quadro("OK"));
        todos += q;
    }
    return todos;
}
