// The day's table of steps and the driver that plays it on the sale screen.
#include "DiaTeste.h"

#include "Ambiente.h"

#include "DialogosTeste.h"
#include "Formatacao.h"
#include "ParametrosConexao.h"
#include "UDescontoAcrescimo.h"
#include "UECF.h"
#include "UPAFArquivos.h"
#include "UEfetuaPagamento.h"
#include "UEncerraMovimento.h"
#include "UExcluiProdutoVenda.h"
#include "UIniciaMovimento.h"
#include "ULoginGerenteSupervisor.h"
#include "UMovimentoAberto.h"
#include "UValorReal.h"
#include "VendaController.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <unistd.h>

QString ArquivoPedidosTEF(const QString& Pasta) { return Pasta + "tef-pedidos.txt"; }

namespace {

// The shop's payment manager keeping its journal (ArquivoPedidosTEF) in the program
// folder. Each request it takes is a point of the crash harness, once journalled and
// answered: a stop right after the manager took a card, its confirmation or its undo.
class TGerenciadorDoDia : public TGerenciadorTEFFalso {
public:
    using TGerenciadorTEFFalso::TGerenciadorTEFFalso;

protected:
    void Atende() override
    {
        const qsizetype antes = Recebidas().size();
        TGerenciadorTEFFalso::Atende();
        for (qsizetype i = antes; i < Recebidas().size(); ++i) {
            QFile f(ArquivoPedidosTEF(PastaPrograma()));
            if (f.open(QIODevice::Append)) {
                f.write((Cabecalhos().value(i) + u' ' + Campo(int(i), "012-000") + u'\n').toLatin1());
                f.flush();
                ::fsync(f.handle());
            }
            PontosDeQueda::Conta("tef");
        }
    }
};

// The NSU of the manager's next approval: a new one for each card it approves in the day.
QString ProximoNSU()
{
    const QString diario = QString::fromLatin1(TesteAmbiente::LeArquivo(ArquivoPedidosTEF(PastaPrograma())));
    return QString::number(777 + diario.count(QRegularExpression("^CRT ", QRegularExpression::MultilineOption)));
}

}  // namespace

namespace {

const QString Senha = QStringLiteral("1234");  // the starter data's manager GERENTE

// Products of the shop (unit 2 = UN, 1 = KG).
const char* const Arroz = "7891000100103";   // 9,90
const char* const Sabonete = "1001";         // the shop's own short code, 2,35
const char* const Queijo = "123456";         // weighed, 30,00 the kilo
const char* const Cafe = "7891000100202";    // 15,00
const int GramasQueijo = 750;

Currency Reais(const char* Texto) { return Currency::FromString(QString::fromLatin1(Texto)); }

// The payment screen as F7 shows it: each line a type, an amount and "Sim".
void Paga(TFEfetuaPagamento& P, const QString& Tipo, const QString& Valor)
{
    // After a stop in the middle of the payment, the lines the printer had taken are on
    // the screen already (all of them: the sale is finished): only the others are typed.
    if (P.Fechada())
        return;
    for (int r = 0; r < P.CDSValores->rowCount(); ++r)
        if (P.CDSValores->item(r, TFEfetuaPagamento::cvDESCRICAO)->text() == Tipo &&
            P.CDSValores->item(r, TFEfetuaPagamento::cvVALOR)->text() == QString(Valor).remove(u'.'))
            return;
    P.ComboTipoPagamento->setCurrentIndex(P.ComboTipoPagamento->findText(Tipo));
    P.EditValorPago->setText(Valor);
    P.EditValorPagoExit();
    P.botaoSimClick();
}

// Sales paid (finished, or cancelled after their payment): the sale n of the day is
// done when n of them exist. A coupon the program cancelled before its payment (an
// interrupted sale it could not resume) is sold again.
const char* const Pagas = "from ECF_VENDA_CABECALHO c where (c.STATUS_VENDA = 'F' or (c.STATUS_VENDA = 'C' and exists "
                          "(select 1 from ECF_TOTAL_TIPO_PGTO p where p.ID_ECF_VENDA_CABECALHO = c.ID)))";
int Encerradas(TDia& D) { return D.Inteiro(QStringLiteral("select count(*) ") + Pagas); }
// Items of the sale still open (cancelled ones included).
int ItensAbertos(TDia& D)
{
    return D.Inteiro("select count(*) from ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on c.ID = "
                     "d.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'A'");
}
// The item step K of sale N: done when the sale is closed or its open coupon holds K items.
std::function<bool(TDia&)> ItemFeito(int N, int K)
{
    return [N, K](TDia& D) { return Encerradas(D) >= N || ItensAbertos(D) >= K; };
}

void Item(TDia& D, const QString& Codigo)
{
    TDialogosRoteiro dialogos;
    D.Digita(Codigo);
}

// The number the sale screen's tape shows for the live item of product Gtin (the last one
// sold): lines "NNN  GTIN ..."; an item line right after a line of stars is a
// cancellation's echo and takes its number out.
QString NumeroNaBobina(const QString& Gtin)
{
    QStringList vivos;
    QString anterior;
    for (int i = 0; i < FCaixa->Bobina->count(); ++i) {
        const QString linha = FCaixa->Bobina->item(i)->text();
        if (linha.mid(5).startsWith(Gtin + u' ')) {
            const QString numero = QString::number(linha.left(3).toInt());
            if (anterior.startsWith(QStringLiteral("****")))
                vivos.removeAll(numero);
            else
                vivos << numero;
        }
        anterior = linha;
    }
    return vivos.value(vivos.size() - 1);
}

// The sale closed with F7, paid with Valor in cash on the payment screen; the drawer
// banner closed.
void PagaEmDinheiro(TDia& D, Currency Valor)
{
    TDialogosRoteiro dialogos;
    const bool pergunta = PerguntaDoCupomFechado();
    dialogos.Form(
        [Valor](QDialog& F) {
            auto& p = dynamic_cast<TFEfetuaPagamento&>(F);
            p.FormShow();
            p.FormActivate();
            Paga(p, "DINHEIRO", FormatCurr(",0.00", Valor));
            return p.result();
        },
        "TFEfetuaPagamento");
    // The printed coupon's payments checked by the operator: the ones typed before the stop.
    if (pergunta)
        dialogos.Mensagem(Dialogs::mrYes);
    FimDoPagamento(dialogos);
    D.Tecla(Qt::Key_F7);
}

// A cash receipt from the manager menu (row 2 top-up, row 3 withdrawal) of Valor with Descricao.
void OperacaoDeCaixa(TDia& D, int Linha, Currency Valor, const QString& Descricao)
{
    D.AbreGerente();
    TDialogosRoteiro dialogos;
    dialogos.Form(
        [Valor, Descricao](QDialog& F) {
            auto& v = static_cast<TFValorReal&>(F);
            v.EditEntrada->setText(FormatCurr(",0.00", Valor));
            v.edtDescricao->setText(Descricao);
            v.Confirma();
            return v.result();
        },
        "TFValorReal");
    FCaixa->listaGerente->setCurrentRow(Linha);
    D.Tecla(Qt::Key_Return, FCaixa->listaGerente);
    D.FechaMenus();
}

}  // namespace

void CancelaItemNaTela(TDia& D, const QString& Gtin)
{
    const QString numero = NumeroNaBobina(Gtin);
    TDialogosRoteiro dialogos;
    dialogos.Form(&TDia::LoginGerente, "TFLoginGerenteSupervisor")
        .Form(
            [numero](QDialog& F) {
                // The item number typed and looked up, then confirmed.
                auto& e = static_cast<TFExcluiProdutoVenda&>(F);
                e.EditLocaliza->setText(numero);
                e.Localiza();
                return e.GridPrincipal->rowCount() == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
            },
            "TFExcluiProdutoVenda");
    D.Tecla(Qt::Key_F8);
}

TFEfetuaPagamento* PagamentoAberto(QDialog& F, const QString& Tipo)
{
    auto& p = dynamic_cast<TFEfetuaPagamento&>(F);
    p.FormShow();
    p.FormActivate();
    if (p.Fechada())
        return nullptr;
    p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText(Tipo));
    return &p;
}

namespace {

// The payments of the closed coupon come from the noted rows, shown to be confirmed: the
// printer does not keep them, and rows were noted.
bool PagamentosAnotadosSemImpressora()
{
    try {
        return !FDataModule->ZIVoECF->PagamentosUltimoCupom() &&
               TesteAmbiente::LeArquivo(PastaPrograma() + "PagamentosNaImpressora.txt").split('\n').size() > 2;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

TDialogosRoteiro& FimDoPagamento(TDialogosRoteiro& D)
{
    if (FCaixa && gVendaCabecalho.Id > 0 && FCaixa->CupomFechadoNaRetomada == gVendaCabecalho.Id)
        return D.Mensagem(Dialogs::mrOk);
    return D.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
}

bool PerguntaDoCupomFechado()
{
    return FCaixa && gVendaCabecalho.Id > 0 && FCaixa->CupomFechadoNaRetomada == gVendaCabecalho.Id &&
           PagamentosAnotadosSemImpressora();
}

const TFigurasDoDia& Figuras()
{
    static const TFigurasDoDia f = [] {
        TFigurasDoDia f;
        const Currency arroz = Reais("9.90"), sabonete = Reais("2.35"), kilo = Reais("30"), cafe = Reais("15");
        f.Venda1 = arroz + sabonete * 2 + kilo * GramasQueijo / 1000;
        f.Venda2Bruto = cafe * 2 + arroz;
        f.Venda2Cancelado = arroz;
        f.Venda2Desconto = (f.Venda2Bruto - f.Venda2Cancelado) * 10 / 100;
        f.Venda2 = f.Venda2Bruto - f.Venda2Cancelado - f.Venda2Desconto;
        f.Venda3 = arroz;
        f.Dinheiro1 = Reais("50");
        f.Troco1 = f.Dinheiro1 - f.Venda1;
        f.Cartao2 = Reais("20");
        f.Dinheiro2 = f.Venda2 - f.Cartao2;
        f.Dinheiro3 = Reais("10");
        f.Troco3 = f.Dinheiro3 - f.Venda3;
        f.Fundo = Reais("100");
        f.Suprimento = Reais("50");
        f.Sangria = Reais("30");
        f.DinheiroContado = f.Fundo + f.Suprimento + f.Venda1 + f.Dinheiro2 - f.Sangria;
        f.CartaoContado = f.Cartao2;
        return f;
    }();
    return f;
}

const QList<TPasso>& Roteiro()
{
    static const QList<TPasso> passos = {
        {"liga o caixa: login do gerente e abertura do movimento com 100,00", [](TDia& D) { D.Liga(); },
         [](TDia& D) { return D.Inteiro("select count(*) from ECF_MOVIMENTO") > 0; }},

        {"suprimento de 50,00",
         [](TDia& D) { OperacaoDeCaixa(D, 2, Figuras().Suprimento, "TROCO"); },
         [](TDia& D) { return D.Inteiro("select count(*) from ECF_SUPRIMENTO where DESCRICAO = 'TROCO'") > 0; }},

        {"venda 1: arroz pelo GTIN", [](TDia& D) { Item(D, Arroz); }, ItemFeito(1, 1)},
        {"venda 1: dois sabonetes pelo código da loja", [](TDia& D) { Item(D, QStringLiteral("2*") + Sabonete); },
         ItemFeito(1, 2)},
        {"venda 1: queijo pela etiqueta da balança", [](TDia& D) { Item(D, EtiquetaBalanca(Queijo, GramasQueijo)); },
         ItemFeito(1, 3)},
        {"venda 1: 50,00 em dinheiro com troco",
         [](TDia& D) { PagaEmDinheiro(D, Figuras().Dinheiro1); },
         [](TDia& D) { return Encerradas(D) >= 1; }},

        {"venda 2: dois cafés", [](TDia& D) { Item(D, QStringLiteral("2*") + Cafe); }, ItemFeito(2, 1)},
        {"venda 2: arroz", [](TDia& D) { Item(D, Arroz); }, ItemFeito(2, 2)},
        {"venda 2: cancela o arroz",
         // The number the screen shows for the rice: 2 in a day played through; after a
         // restart that cancelled an item the printer took unstored, the next one.
         [](TDia& D) { CancelaItemNaTela(D, Arroz); },
         [](TDia& D) {
             return Encerradas(D) >= 2 ||
                    D.Inteiro("select count(*) from ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on c.ID = "
                              "d.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'A' and d.CANCELADO = 'S'") > 0;
         }},
        {"venda 2: desconto de 10 % no subtotal",
         [](TDia& D) {
             TDialogosRoteiro dialogos;
             dialogos.Form(&TDia::LoginGerente, "TFLoginGerenteSupervisor")
                 .Form(
                     [](QDialog& F) {
                         auto& d = static_cast<TFDescontoAcrescimo&>(F);
                         d.ComboOperacao->setCurrentIndex(1);
                         d.EditEntrada->setText("10");
                         return int(QDialog::Accepted);
                     },
                     "TFDescontoAcrescimo");
             D.Tecla(Qt::Key_F10);
         },
         // The discount lives on the screen until the sale closes.
         [](TDia& D) { return Encerradas(D) >= 2 || gVendaCabecalho.TaxaDesconto > 0; }},
        {"venda 2: dinheiro e cartão pelo TEF",
         [](TDia& D) {
             const TFigurasDoDia& f = Figuras();
             const QString nsu = ProximoNSU();
             D.Tef().Responde("CRT", TGerenciadorTEFFalso::acAprova,
                              {"003-000 = " + QString::number(f.Cartao2.ToDouble() * 100, 'f', 0),
                               "010-000 = REDECARD", "011-000 = 10", "012-000 = " + nsu, "027-000 = FIN" + nsu,
                               "028-000 = 1", "029-001 = COMPROVANTE " + nsu});
             TDialogosRoteiro dialogos;
             dialogos.Form(
                 [&f](QDialog& F) {
                     auto& p = dynamic_cast<TFEfetuaPagamento&>(F);
                     p.FormShow();
                     p.FormActivate();
                     Paga(p, "DINHEIRO", FormatCurr(",0.00", f.Dinheiro2));
                     Paga(p, "CARTAO", FormatCurr(",0.00", f.Cartao2));
                     return p.result();
                 },
                 "TFEfetuaPagamento");
             FimDoPagamento(dialogos);
             D.Tecla(Qt::Key_F7);
         },
         [](TDia& D) { return Encerradas(D) >= 2; }},

        {"venda 3: arroz", [](TDia& D) { Item(D, Arroz); }, ItemFeito(3, 1)},
        {"venda 3: 10,00 em dinheiro",
         [](TDia& D) { PagaEmDinheiro(D, Figuras().Dinheiro3); },
         [](TDia& D) { return Encerradas(D) >= 3; }},
        {"venda 3: cancelada como último cupom",
         [](TDia& D) {
             TDialogosRoteiro dialogos;
             dialogos.Form(&TDia::LoginGerente, "TFLoginGerenteSupervisor")
                 .Mensagem(Dialogs::mrYes, "Deseja cancelar o cupom anterior?")
                 .Mensagem(Dialogs::mrOk, "Cupom cancelado com sucesso.");
             D.Tecla(Qt::Key_F9);
         },
         [](TDia& D) {
             return D.Inteiro(QStringLiteral("select count(*) ") + Pagas + " and c.STATUS_VENDA = 'C'") > 0;
         }},

        {"sangria de 30,00",
         [](TDia& D) { OperacaoDeCaixa(D, 3, Figuras().Sangria, "COFRE"); },
         [](TDia& D) { return D.Inteiro("select count(*) from ECF_SANGRIA") > 0; }},

        {"encerramento com os valores contados e redução Z",
         [](TDia& D) {
             D.AbreGerente();
             TDialogosRoteiro dialogos;
             dialogos
                 .Mensagem(Dialogs::mrYes, "Tem Certeza Que Deseja Executar a Redução Z?\r\rO Movimento da Impressora "
                                           "Será Suspenso no dia de Hoje.")
                 .Form(
                     [](QDialog& F) {
                         auto& e = static_cast<TFEncerraMovimento&>(F);
                         const TFigurasDoDia& f = Figuras();
                         for (const auto& [tipo, valor] :
                              {std::pair{"DINHEIRO", f.DinheiroContado}, std::pair{"CARTAO", f.CartaoContado}}) {
                             e.cmbTipoPagamento->setCurrentText(tipo);
                             e.editValor->setText(FormatCurr(",0.00", valor));
                             e.AdicionaFechamento();
                         }
                         e.editSenhaOperador->setText(Senha);
                         e.editLoginGerente->setText("GERENTE");
                         e.editSenhaGerente->setText(Senha);
                         TDialogosRoteiro fim;
                         fim.Mensagem(Dialogs::mrOk, "Movimento encerrado com sucesso.");
                         e.Confirma();
                         return e.result();
                     },
                     "TFEncerraMovimento")
                 // The fiscal records of the day written after the Z, and the day closed.
                 .Mensagem(Dialogs::mrOk)
                 .Mensagem(Dialogs::mrOk, UECF::MensagemDiaEncerrado());
             FCaixa->listaGerente->setCurrentRow(4);
             D.Tecla(Qt::Key_Return, FCaixa->listaGerente);
         },
         // The printer's Z done and recorded.
         [](TDia& D) {
             return FDataModule->ZIVoECF->Estado() == estBloqueada && D.Inteiro("select count(*) from R02") > 0;
         }},
    };
    return passos;
}

QString EtiquetaBalanca(const QString& Codigo, int Gramas)
{
    QString e = QStringLiteral("2") + Codigo.rightJustified(6, u'0') + QString::number(Gramas).rightJustified(5, u'0');
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += e.at(i).digitValue() * (i % 2 ? 3 : 1);
    return e + QString::number((10 - soma % 10) % 10);
}

TDia::~TDia() = default;

TGerenciadorTEFFalso& TDia::Tef()
{
    if (!FTef)
        FTef = std::make_unique<TGerenciadorDoDia>("C:\\TEF_DIAL\\req\\intpos.001", "C:\\TEF_DIAL\\resp\\intpos.sts",
                                                   "C:\\TEF_DIAL\\resp\\intpos.001");
    return *FTef;
}

void TDia::PreparaLoja(QSqlDatabase Db)
{
    const auto executa = [&Db](const QString& Sql, const QVariantList& Valores = {}) {
        QSqlQuery q(Db);
        ASSERT_TRUE(q.prepare(Sql)) << Sql.toStdString();
        for (const QVariant& v : Valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    };
    executa("update ECF_IMPRESSORA set SERIE = 'BE0123', MODELO_ZIVO = 'ecfECFVirtual' where ID = 1");
    executa("update ECF_CONFIGURACAO set PORTA_ECF = 'VIRTUAL', DESABILITAR_LOGIN = 'NAO', DESABILITAR_LOGIN_GS = "
            "'NAO', VENDA_ESTOQUE_ZERADO = 'SIM', SS = 'SIM', QTDE_MAXIMA_CARTOES = 2, "
            "CONFIGURACAO_BALANCA = '0|2|0|0|0|8|4800|COM1|2000|2CCCCCCPPPPPD|'");
    executa("update ECF_TIPO_PAGAMENTO set TEF = 'S', TEF_TIPO_GP = '1' where DESCRICAO = 'CARTAO'");
    struct TProduto {
        int Id;
        const char* Codigo;
        const char* Nome;
        const char* Preco;
        int Unidade;
    };
    for (const TProduto& p : {TProduto{1, Arroz, "ARROZ TIPO 1 5KG", "9.90", 2},
                              TProduto{2, Sabonete, "SABONETE 90G", "2.35", 2},
                              TProduto{3, Queijo, "QUEIJO PRATO", "30", 1},
                              TProduto{4, Cafe, "CAFE TORRADO 500G", "15", 2}})
        executa("INSERT INTO PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, NOME, DESCRICAO, DESCRICAO_PDV, "
                "VALOR_VENDA, QTD_ESTOQUE, QTD_ESTOQUE_ANTERIOR, ESTOQUE_MIN, ESTOQUE_MAX, IAT, IPPT, NCM, "
                "TIPO_ITEM_SPED, DATA_ESTOQUE, TAXA_IPI, TAXA_ISSQN, TAXA_PIS, TAXA_COFINS, TAXA_ICMS, CST, CFOPV, "
                "CSOSN, TOTALIZADOR_PARCIAL, ECF_ICMS_ST, CODIGO_BALANCA, PAF_P_ST, IMPOSTO, IMPOSTO_ESTADUAL, "
                "HASH_TRIPA, HASH_INCREMENTO, HASH, CNPJ, PROMO, PROMOCAO, APARTIR, ATE, ACIMA, PRAZO) VALUES (?, ?, "
                "?, ?, ?, ?, ?, ?, 100, 0, 0, 1000, 'A', 'T', '21069090', '00', NULL, 0, 0, 0, 0, 18, '000', "
                "'5102', '', '07T1800', '18', 0, 'T', 0, 0, '', 0, '', '11222333000181', 'N', 0, NULL, NULL, 0, "
                "'N')",
                {p.Id, p.Unidade, p.Codigo, p.Codigo, p.Nome, p.Nome, p.Nome, p.Preco});
}

void TDia::EscreveConfiguracao(BancoDados::TipoBanco Tipo, const QStringList& Local, const QStringList& Balcao)
{
    const QByteArray banco = BancoDados::NomeDoTipo(Tipo).toLatin1();
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "Conexao.ini", "[SGBD]\r\nBD=" + banco + "\r\nBDBalcao=" + banco +
                                                                       "\r\n[ECFS]\r\nEMPRESA=1\r\n");
    TesteAmbiente::EscreveArquivo(ParametrosConexao::ArquivoParametros(Tipo, false), Local.join("\r\n").toUtf8() + "\r\n");
    TesteAmbiente::EscreveArquivo(ParametrosConexao::ArquivoParametros(Tipo, true), Balcao.join("\r\n").toUtf8() + "\r\n");
}

void TDia::PreparaImpressora(TZIVoECF& Ecf)
{
    Ecf.SetModelo(ecfECFVirtual);
    Ecf.SetPorta("VIRTUAL");
    Ecf.Ativar();
    Ecf.ProgramaAliquota(18, u'T');
    // The printer's payment means in the order of the starter table's codes (01, 02, 03).
    for (QString forma : {QStringLiteral("DINHEIRO"), QStringLiteral("CHEQUE"), QStringLiteral("CARTAO")})
        Ecf.ProgramaFormaPagamento(forma, true);
    QString relatorio = "DIVERSOS";
    Ecf.ProgramaRelatoriosGerenciais(relatorio);
    QString suprimento = "SUPRIMENTO", sangria = "SANGRIA";
    Ecf.ProgramaComprovanteNaoFiscal(suprimento, "+");
    Ecf.ProgramaComprovanteNaoFiscal(sangria, "-");
}

void TDia::PreparaEmulador(QSqlDatabase Db, const QString& Pasta)
{
    const auto executa = [&Db](const QString& Sql) {
        QSqlQuery q(Db);
        ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    };
    executa("update ECF_IMPRESSORA set MODELO_ZIVO = 'ecfNaoFiscal' where ID = 1");
    executa("update ECF_CONFIGURACAO set PORTA_ECF = 'FILE:cupom.txt'");
    // The tables as the virtual printer's: 18 % at index 07, the payment means 01 to 03,
    // the top-up and the withdrawal; the counters so that the first document is COO 1234.
    QByteArray t = "[Variaveis]\r\nAviso_Legal=NAO\r\nNumSerie=BE0123\r\nCNPJ=11.222.333/0001-81\r\nIE=ISENTO\r\n"
                   "Estado=" + QByteArray::number(int(estLivre)) + "\r\nNumCupom=1233\r\nNumCCF=566\r\n";
    const char* const aliquotas[] = {"FF", "NN", "II", "7", "12", "17", "18"};
    for (int i = 0; i < 7; ++i) {
        const QByteArray a = aliquotas[i];
        t += QStringLiteral("[Aliquota%1]\r\n").arg(i, 2, 10, QChar(u'0')).toLatin1() + "Descricao=" + a +
             "\r\nAliquota=" + (i < 3 ? QByteArray("0") : a) + "\r\nISS=0\r\nTotalDia=0\r\n";
    }
    int i = 0;
    for (const char* forma : {"DINHEIRO", "CHEQUE", "CARTAO"}) {
        t += QStringLiteral("[Forma_Pagamento%1]\r\nIndice=%2\r\n").arg(i, 2, 10, QChar(u'0')).arg(i + 1, 2, 10, QChar(u'0')).toLatin1() +
             "Descricao=" + forma + "\r\nTotalDia=0\r\n";
        ++i;
    }
    i = 0;
    for (const char* cnf : {"SUPRIMENTO", "SANGRIA"}) {
        t += QStringLiteral("[Comprovante_nao_Fiscal%1]\r\nIndice=%2\r\n").arg(i, 2, 10, QChar(u'0')).arg(i + 1, 2, 10, QChar(u'0')).toLatin1() +
             "Descricao=" + cnf + "\r\nTotalDia=0\r\n";
        ++i;
    }
    TesteAmbiente::Apaga(Pasta + "zivoecf001.ini");
    // A new printer: no detail memory of an earlier one.
    TesteAmbiente::Apaga(Pasta + "ZIVoECF001.MFD");
    TesteAmbiente::EscreveArquivo(Pasta + "ZIVoECF001.INI", t);
}

int TDia::LoginGerente(QDialog& D)
{
    auto& login = dynamic_cast<TFLoginGerenteSupervisor&>(D);
    login.FormActivate();
    login.cbxGerenteSupervisor->setCurrentText("Gerente");
    login.cbxLogin->setCurrentText("GERENTE");
    login.editSenha->setText(Senha);
    login.Confirma();
    return login.result();
}

namespace {

// The printer's state as the start-up will find it. The emulator, which the sale screen
// starts only then, by its state file: a cash receipt being paid (its items in the file)
// is an open cash receipt.
TZIVoECFEstado EstadoAoLigar()
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    if (ecf.Modelo() != ecfNaoFiscal)
        return ecf.Estado();
    const TIniFile ini(ArquivoEstadoImpressora(PastaPrograma()));
    const auto e = TZIVoECFEstado(ini.ReadInteger("Variaveis", "Estado", estLivre));
    return e == estPagamento && ini.SectionExists("CNF_Cupom00") ? estNaoFiscal : e;
}

// Whether a coupon the day end issues without an operator is noted beside the program
// (the start settles it before anything else).
bool CupomDoLoteAnotado()
{
    for (const char* nota : {"ContaEmCurso.txt", "MesaDoMapaEmCurso.txt", "PreVendaEmCurso.txt",
                             "AbastecimentoEmCurso.txt", "PerdaEmCurso.txt"})
        if (QFile::exists(PastaPrograma() + nota))
            return true;
    return false;
}

// Whether the start-up will find the open sale's coupon closed on the printer (Estado as
// it finds it): not when a card a stopped till left pending is undone with the coupon
// (unless the printer, out of paper, keeps it).
bool CupomFechadoAoLigar(TZIVoECFEstado Estado)
{
    if (Estado != estLivre || !TVendaController::VendaAberta(QString()))
        return false;
    if (!QDir(PastaPrograma() + "TEF").entryList({"ZIVo_*.tef"}, QDir::Files).isEmpty() &&
        !qEnvironmentVariableIsSet("PDV_QUEDA_SEM_PAPEL"))
        return false;
    return UECF::CupomDaVendaFechado();
}

// Whether the open sale's DAV was sold by another till (a manager freed it while this one
// was stopped): the start cancels the sale and tells the cashier.
bool DAVDaVendaVendidoFora(QSqlDatabase Db)
{
    QSqlQuery q(Db);
    if (!q.exec("select ID_ECF_DAV from ECF_VENDA_CABECALHO where STATUS_VENDA = 'A' and ID_ECF_DAV is not null") ||
        !q.next())
        return false;
    QSqlQuery b(QSqlDatabase::database("ConexaoBalcao"));
    return b.exec("select count(*) from DAV_CABECALHO where SITUACAO = 'E' and ID = " + QString::number(q.value(0).toInt())) &&
           b.next() && b.value(0).toInt() > 0;
}

// Whether the start will tell the cashier of a sale an earlier run stored and stopped
// before telling (a notice kept beside the program, of a sale stored finished).
bool AvisoGuardado(QSqlDatabase Db)
{
    const TIniFile avisos = TIniFile::DoTexto(QString::fromUtf8(TesteAmbiente::LeArquivo(PastaPrograma() + "AvisosAoCaixa.ini")));
    for (const QString& secao : avisos.ReadSections()) {
        QSqlQuery q(Db);
        if (q.exec("select STATUS_VENDA from ECF_VENDA_CABECALHO where ID = " + QString::number(secao.mid(5).toInt())) &&
            q.next() && q.value(0).toString() == QLatin1String("F"))
            return true;
    }
    return false;
}

}  // namespace

void TDia::Liga()
{
    delete FCaixa;
    FCaixa = new TFCaixa;
    FCaixa->FormCreate();
    const TZIVoECFEstado estado = EstadoAoLigar();
    TDialogosRoteiro dialogos;
    // A cash receipt left open on the printer by a stopped till: the start-up cancels it
    // and says so; the operator then registers the operation again.
    if (estado == estNaoFiscal)
        dialogos.Mensagem(Dialogs::mrOk, "Existe um comprovante não fiscal aberto. Comprovante será cancelado.");
    // A coupon opened on the printer before its sale reached the database: cancelled, and
    // the item sold again. The day end's own coupon (its note beside the program) is
    // settled by its note first, silently.
    if ((estado == estVenda || estado == estPagamento) && !TVendaController::VendaAberta(QString()) &&
        !CupomDoLoteAnotado())
        dialogos.Mensagem(Dialogs::mrOk, "Existe um cupom aberto inconsistente. Cupom fiscal será cancelado.");
    // The shop's payment manager runs on its own, across the till's restarts.
    Tef();
    // Card transactions a stopped till left pending (their backups in the program's TEF
    // folder): the start-up undoes them with the manager and tells the operator.
    // A card of the open sale whose coupon the printer closed and, out of paper, will not
    // cancel: the card is confirmed instead, and the sale is stored with it.
    if (!QDir(PastaPrograma() + "TEF").entryList({"ZIVo_*.tef"}, QDir::Files).isEmpty()) {
        if (qEnvironmentVariableIsSet("PDV_QUEDA_SEM_PAPEL") && estado == estLivre &&
            TVendaController::VendaAberta(QString()) && UECF::CupomDaVendaFechado())
            dialogos.Mensagem(Dialogs::mrOk, "Falha ao Cancelar Cupom! Verifique a impressora e tente novamente!")
                .Mensagem(Dialogs::mrOk, "Não foi possível cancelar o cupom fiscal: a venda permanece finalizada e o "
                                         "cartão foi confirmado, sem os comprovantes.");
        else
            dialogos.Mensagem(Dialogs::mrOk);
    }
    const bool cupomFechado = CupomFechadoAoLigar(estado);
    const bool pergunta = cupomFechado && PagamentosAnotadosSemImpressora();
    const bool avisoGuardado = !cupomFechado && AvisoGuardado(FDb);
    const bool davVendidoFora = !cupomFechado && DAVDaVendaVendidoFora(FDb);
    const int movimentos = Inteiro("select count(*) from ECF_MOVIMENTO");
    const bool aberto = Inteiro("select count(*) from ECF_MOVIMENTO where STATUS_MOVIMENTO <> 'F'") > 0;
    if (movimentos > 0 && !aberto) {
        // The day's movement was closed for the Z and the till stopped before the Z's end:
        // the start-up asks for the Z the printer has not done yet, or completes the
        // records of the Z it did (the day's registers file is announced). Then no new
        // movement: the day is closed, as the start says.
        // A Z the printer did has its registers file written, when it is not there yet.
        if (QFile::exists(PastaPrograma() + "ZEmCurso.txt")) {
            const QDate dia = QDate::fromString(
                QString::fromLatin1(TesteAmbiente::LeArquivo(PastaPrograma() + "ZEmCurso.txt")).trimmed().section(';', 1),
                "dd/MM/yyyy");
            if (FDataModule->ZIVoECF->Estado() != estBloqueada) {
                dialogos.Mensagem(Dialogs::mrYes, "É necessário emitir uma Redução Z. Deseja fazer isso agora?");
                dialogos.Mensagem(Dialogs::mrOk);
            } else if (!QFile::exists(UPAF::ArquivoDoDiaReducaoZ(dia))) {
                dialogos.Mensagem(Dialogs::mrOk);
            }
        }
        dialogos.Mensagem(Dialogs::mrOk, UECF::MensagemDiaEncerrado());
        if (avisoGuardado)
            dialogos.Mensagem(Dialogs::mrOk);
        FCaixa->Timer2Timer();
        return;
    }
    if (movimentos == 0) {
        // The day's first start: the opening of the movement with the fund, by the
        // operator and the manager GERENTE.
        dialogos
            .Form(
                [](QDialog& F) {
                    auto& abertura = static_cast<TFIniciaMovimento&>(F);
                    abertura.editLoginOperador->setText("GERENTE");
                    abertura.editSenhaOperador->setText(Senha);
                    abertura.editLoginGerente->setText("GERENTE");
                    abertura.editSenhaGerente->setText(Senha);
                    abertura.editValorSuprimento->setText(FormatCurr(",0.00", Figuras().Fundo));
                    TDialogosRoteiro fim;
                    // The back office's load after the opening report, closed unrun.
                    fim.Mensagem(Dialogs::mrOk, "Movimento aberto com sucesso.")
                        .Form([](QDialog&) { return int(QDialog::Rejected); }, "TFCargaPDV");
                    abertura.Confirma();
                    return abertura.result();
                },
                "TFIniciaMovimento");
    }
    dialogos.Form(
        [](QDialog& F) {
            auto& aberto = static_cast<TFMovimentoAberto&>(F);
            aberto.editSenha->setText(Senha);
            aberto.Confirma();
            return aberto.result();
        },
        "TFMovimentoAberto");
    // The open sale whose DAV another till sold: cancelled, the cashier told.
    if (davVendidoFora)
        dialogos.Mensagem(Dialogs::mrOk);
    // The open sale's coupon the printer closed before the sale was stored: stored paid
    // from the printer's payments (or the noted ones, confirmed on the printed coupon),
    // the cashier told; with neither, told to enter them with F7.
    if (pergunta)
        dialogos.Mensagem(Dialogs::mrYes);
    if (cupomFechado)
        dialogos.Mensagem(Dialogs::mrOk);
    // A sale an earlier run stored and stopped before telling the cashier: told now.
    if (avisoGuardado)
        dialogos.Mensagem(Dialogs::mrOk);
    FCaixa->Timer2Timer();
}

void TDia::Joga(int Primeiro, bool Retomada, int Ate)
{
    const QList<TPasso>& passos = Roteiro();
    const int fim = Ate < 0 ? int(passos.size()) : Ate;
    // What lived only on the screen (the subtotal discount) is gone after a restart: the
    // operator gives it again, so the steps before the interrupted one that the restart
    // undid are played again.
    if (Retomada)
        while (Primeiro > 0 && !passos[Primeiro - 1].Feito(*this))
            --Primeiro;
    for (int i = Primeiro; i < fim; ++i) {
        SCOPED_TRACE(passos[i].Nome);
        PontosDeQueda::Passo(i);
        if (Retomada && passos[i].Feito(*this))
            continue;
        QElapsedTimer tempo;
        tempo.start();
        passos[i].Acao(*this);
        if (qEnvironmentVariableIsSet("PDV_E2E_MOSTRA"))
            std::printf("passo %d: %lld ms\n", i, tempo.elapsed());
        if (::testing::Test::HasFailure())
            return;
        EXPECT_TRUE(passos[i].Feito(*this)) << "o passo não deixou seu efeito";
    }
}

void TDia::Digita(const QString& Texto, bool Enter)
{
    for (QChar c : Texto) {
        QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(FCaixa->editCodigo, &tecla);
    }
    if (Enter)
        Tecla(Qt::Key_Return);
}

void TDia::Tecla(int Key, QWidget* Alvo)
{
    const QString texto = Key == Qt::Key_Return ? QStringLiteral("\r") : QString();
    QKeyEvent tecla(QEvent::KeyPress, Key, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(Alvo ? Alvo : FCaixa->editCodigo, &tecla);
}

void TDia::AbreGerente()
{
    Tecla(Qt::Key_F2);
    FCaixa->listaMenuPrincipal->setCurrentRow(1);
    TDialogosRoteiro dialogos;
    dialogos.Form(&TDia::LoginGerente, "TFLoginGerenteSupervisor");
    Tecla(Qt::Key_Return, FCaixa->listaMenuPrincipal);
}

void TDia::FechaMenus()
{
    if (FCaixa->listaGerente && !FCaixa->listaGerente->isHidden())
        Tecla(Qt::Key_Escape, FCaixa->listaGerente);
    if (FCaixa->panelMenuPrincipal && !FCaixa->panelMenuPrincipal->isHidden())
        Tecla(Qt::Key_Escape, FCaixa->listaMenuPrincipal);
}

QString TDia::Valor(const QString& Sql) const
{
    QSqlQuery q(FDb);
    if (!q.exec(Sql) || !q.next()) {
        ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
        return QString();
    }
    return q.value(0).toString();
}
