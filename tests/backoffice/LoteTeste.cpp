/*
 * Prepares the till's global state for coupon tests, then hooks the virtual printer's events so
 * that each command leaves a line or a count in the fixture's members. Tests drive the till and
 * compare those records afterwards. The base fixture is set up first and torn down last.
 */
#include "LoteTeste.h"

#include "ConfiguracaoController.h"
#include "UECF.h"
#include "ZIVoECFTipos.h"

void TesteLote::SetUp()
{
    TesteCaixa::SetUp();
    // A fatal assertion in the base SetUp only returns from that call, so without this check the
    // lines below would run on a half-built fixture.
    if (HasFatalFailure())
        return;
    Movimento = AbreMovimento();
    gMovimento = TMovimentoController::VerificaMovimento().value_or(TMovimentoVO());
    gIdOperador = 0;
    gIdMovimentoAtual = 0;
    gEmIntervencao = "N";
    gConfiguracao = TConfiguracaoController::PegaConfiguracao();
    gConfiguracao.MensagemCupom.clear();
    Produto(10, "789100", "REFRIGERANTE", "5.00");
    Produto(11, "789111", "PASTEL", "7.50");
    Virtual.ECFVirtualClass()->SetNumSerie("ZV0000000000001");
    // The printer the till accepted at its start: each coupon's check finds it again.
    UECF::ImpressoraAceita("ZV0000000000001");
    TZIVoECF& ecf = ECF();
    ecf.OnAntesAbreCupom = [this](const QString&, const QString&, const QString&) {
        // A refused opening counts too: with 2, the first passes, the second throws and the third
        // passes.
        if (++Aberturas == FalhaNaAbertura)
            throw EZIVoECFErro(QStringLiteral("falha de teste"));
    };
    ecf.OnDepoisVendeItem = [this](const QString& Codigo, const QString& Descricao, const QString& Aliquota, double Qtd,
                                   double Unitario, double, const QString&, const QString&, const QString&) {
        // Default number formatting drops trailing zeros, so 5.00 is recorded as "5"; payments
        // below keep two decimals, "5.00".
        Itens << QStringList{Codigo, Descricao, Aliquota, QString::number(Qtd), QString::number(Unitario)}.join('|');
    };
    ecf.OnDepoisSubtotalizaCupom = [this](double Valor, const QByteArray&) { Subtotais << QString::number(Valor); };
    ecf.OnDepoisEfetuaPagamento = [this](const QString& Codigo, double Valor, const QByteArray&, bool) {
        Pagamentos << Codigo + "|" + QString::number(Valor, 'f', 2);
    };
    ecf.OnAntesFechaCupom = [this](const QByteArray& Obs, int) {
        Fechamentos << QString::fromLatin1(Obs);
        const TZIVoECFRodape* r = ECF().InfoRodapeCupom();
        Programas << QString("%1|%2").arg(int(r->CupomMania)).arg(int(r->ParaibaLegal));
    };
    ecf.OnDepoisCancelaCupom = [this](QObject*) { ++Cancelamentos; };
}

void TesteLote::TearDown()
{
    // These globals outlive the fixture, so they are cleared for the next test.
    gIdMovimentoAtual = 0;
    gEmIntervencao.clear();
    gConfiguracao = TConfiguracaoVO();
    TesteCaixa::TearDown();
}

void TesteLote::InsereBalcao(const QString& Tabela, const QStringList& Colunas, const QVariantList& Valores)
{
    // One placeholder per column, so three columns give "?,?,?"; Valores must follow the order of
    // Colunas.
    ExecutaEm(ConexaoBalcao,
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Tabela, Colunas.join(u','), QStringList(Colunas.size(), QStringLiteral("?")).join(u',')),
              Valores);
}
