// The crash harness on the sale screen's loads and payment windows: a restaurant account
// the sale screen's timer sells, one the tab check hands over (F2) and cash pays (on both
// printers), a pre-sale and a DAV with an item they cancelled, a table's pre-sale loaded
// with Ctrl+M (closed in the back office with the order lines its bill took), the
// external sale file, a pre-sale and a DAV whose close the back office refuses until the
// till is started again, a coupon the printer closed before its sale was stored (on the virtual printer,
// which does not keep the coupon's payments, and on the plain-printer emulator, which
// does), the cash receipts (top-up, withdrawal, settlement) and a card whose vouchers
// cannot be printed on a printer that then refuses to cancel the coupon, the start of a
// till a stop left with a coupon closed and paid on the printer before its sale was stored
// (both printers), which stores it and tells the cashier once, and a merge of two
// pre-sales (each issued and cancelled on the printer, the merged one sold). A child process
// plays the window on copies of a till whose movement is open and is killed (SIGKILL) at
// a point drawn from a seed (a database commit, a printer state write, a request the
// payment manager took); a second child starts the till again on the same files and
// finishes; the parent then checks that each document was sold once (a merged one issued
// and cancelled once) and that the printer's coupons, payments and totals are the
// database's.
//
// PDV_QUEDA_SEMENTE (default below), PDV_QUEDA_PONTOS points per case (three cases per
// window; without it, one point of the first case), PDV_QUEDA_PONTO replays one point.
#include "Ambiente.h"
#include "DialogosTeste.h"
#include "Dialogs.h"
#include "FilhoDaQueda.h"
#include "TesteDia.h"

#include "ArquivoSeguro.h"
#include "IniFile.h"
#include "UECF.h"
#include "UEfetuaPagamento.h"
#include "UMesclaPreVenda.h"
#include "UValorReal.h"
#include "uConfMesa.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>

namespace {

constexpr unsigned kSementeCarga = 20240317;
constexpr int kCasosCarga = 3;

enum TCenario {
    cnComanda,
    cnPreVenda,
    cnVendaExterna,
    cnCupomFechado,
    cnCupomFechadoEmulador,
    cnLancamentos,
    cnCartaoSemPapel,
    cnDAV,
    cnPreVendaSemBalcao,
    cnDAVSemBalcao,
    cnComandaConferencia,
    cnComandaConferenciaEmulador,
    cnMesa,
    cnPartidaCupomFechado,
    cnPartidaCupomFechadoEmulador,
    cnMescla,
    cnDAVLiberado
};

// Each window: its points in a whole run (about), and whether it runs on the emulator.
struct TJanela {
    int Pontos;
    bool Emulador;
};
const TJanela& Janela(TCenario C)
{
    static const TJanela janelas[] = {{18, false}, {21, false}, {15, false}, {13, false}, {27, true},
                                      {14, false}, {16, false}, {20, false}, {20, false}, {19, false},
                                      {18, false}, {36, true}, {21, false}, {6, false}, {8, true},
                                      {50, false}, {8, false}};
    return janelas[C];
}

QString PontosDoFilho(const QString& Pasta) { return Pasta + "/pontos.txt"; }
// The notices of a coupon paid before its store the cashier answered, one a line, across
// the runs of a point.
QString AvisosDoFilho(const QString& Pasta) { return Pasta + "/avisos.txt"; }
const char* const AvisoDeCupomPago = "Venda recuperada: o cupom nº ";
const char* const CupomPago = " foi fechado e pago na impressora";
QString TotaisDoFilho(const QString& Pasta) { return Pasta + "/totais.txt"; }

QStringList LinhasDe(QSqlDatabase Db, const QString& Sql) { return LinhasDaQueda(Db, Sql); }

// ---------------------------------------------------------------------------
// The windows' data: what is prepared on the till before the copies.

// The shop's products (PreparaLoja): 1 rice 9,90, 2 soap 2,35, 4 coffee 15,00. Each
// document sells rice, coffee (which the document cancelled) and two soaps.
struct TItemDocumento {
    int Produto;
    const char* Gtin;
    const char* Nome;
    int Quantidade;
    const char* Preco;
    bool Cancelado;
};
const QList<TItemDocumento>& ItensDoDocumento()
{
    static const QList<TItemDocumento> itens = {{1, "7891000100103", "ARROZ TIPO 1 5KG", 1, "9.90", false},
                                                {4, "7891000100202", "CAFE TORRADO 500G", 1, "15.00", true},
                                                {2, "1001", "SABONETE 90G", 2, "2.35", false}};
    return itens;
}
// What the document sells: 9,90 + 2 x 2,35.
const char* const TotalDocumento = "14.60";

void PreparaJanela(TCenario Cenario, QSqlDatabase Local, QSqlDatabase Balcao, const QString& Programa)
{
    const auto executa = [](QSqlDatabase Db, const QString& Sql, const QVariantList& Valores = {}) {
        QSqlQuery q(Db);
        ASSERT_TRUE(q.prepare(Sql)) << Sql.toStdString();
        for (const QVariant& v : Valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    };
    const QList<TItemDocumento>& itens = ItensDoDocumento();
    // The document's items as pre-sale Id's.
    const auto itensDaPreVenda = [&](int Id) {
        for (int i = 0; i < itens.size(); ++i) {
            const TItemDocumento& t = itens[i];
            const double total = QString::fromLatin1(t.Preco).toDouble() * t.Quantidade;
            executa(Balcao,
                    "insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, "
                    "VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST) values (?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, 'UN', '18')",
                    {Id, t.Produto, i + 1, t.Quantidade, t.Preco, QString::number(total, 'f', 2), t.Cancelado ? "S" : "N",
                     t.Gtin, t.Nome});
        }
    };
    switch (Cenario) {
    case cnComanda:
    case cnComandaConferencia:
    case cnComandaConferenciaEmulador: {
        // Table 21 sent to the till by the ordering program: CUPOM 'S' (the timer takes
        // it), or left for the tab check. The sale screen takes an account's items by
        // their product's Id as its code (GTIN).
        executa(Local, "update ECF_CONFIGURACAO set RAMO_EMPRESA = 2");
        executa(Local, "update PRODUTO set GTIN = cast(ID as varchar(14)) where ID in (1, 2, 4)");
        for (int i = 0; i < itens.size(); ++i) {
            const TItemDocumento& t = itens[i];
            const double total = QString::fromLatin1(t.Preco).toDouble() * t.Quantidade;
            executa(Local,
                    "insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ITEM, ID_PRODUTO, GTIN, PRODUTO, "
                    "QTDE, VALOR, TOTAL, UNIDADE, ECF_ICMS_ST, CANCELADO) values (?, 21, 'MESA', 1, ?, ?, ?, ?, ?, ?, ?, "
                    "'UN', '18', ?)",
                    {i + 1, i + 1, t.Produto, t.Gtin, t.Nome, t.Quantidade, t.Preco, QString::number(total, 'f', 2),
                     t.Cancelado ? "S" : "N"});
        }
        executa(Local,
                "insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, DATA_ABERT, ABERTURA, TOTAL, "
                "CONFERIDO, COO, CUPOM) values (21, 'MESA', 1, 'ABERTA', ?, ?, ?, 'N', 0, ?)",
                {QDate(2024, 3, 15), QDateTime(QDate(2024, 3, 15), QTime(8, 30)), TotalDocumento,
                 Cenario == cnComanda ? "S" : "N"});
        executa(Local,
                "insert into COMANDA_TIPO_PAGAMENTO (ID_COMANDA, ID_EMPRESA, TIPO_COMANDA, TIPO, VALOR) values "
                "(21, 1, 'MESA', 'DINHEIRO', ?)",
                {TotalDocumento});
        return;
    }
    case cnPreVendaSemBalcao:
        // The back office refuses the close of the pre-sale (as one that is down would)
        // until the till is started again.
        executa(Balcao, "create exception RETAGUARDA_FORA 'retaguarda fora do ar'");
        executa(Balcao, "create trigger PRE_VENDA_FORA for PRE_VENDA_CABECALHO before update as begin "
                        "if (new.SITUACAO = 'E') then exception RETAGUARDA_FORA; end");
        [[fallthrough]];
    case cnMesa:
        // Table 9's bill, pre-sale 502, took its three order lines; a fourth, another
        // party's, was ordered since.
        executa(Balcao,
                "insert into PRE_VENDA_CABECALHO (ID, DATA_PV, HORA_PV, SITUACAO, VALOR, SUBTOTAL, DESCONTO, ACRESCIMO, "
                "MESA) values (502, ?, '08:30:00', 'P', ?, ?, 0, 0, '9')",
                {QDate(2024, 3, 15), TotalDocumento, TotalDocumento});
        for (int i = 0; i < itens.size(); ++i)
            executa(Balcao, "insert into TBCOMANDA_DETALHE (MESA, DATA, HORA, GTIN, STATUS, ID_PRE_VENDA) values "
                            "(9, ?, '08:00:00', ?, 'A', 502)",
                    {QDate(2024, 3, 15), itens[i].Gtin});
        executa(Balcao, "insert into TBCOMANDA_DETALHE (MESA, DATA, HORA, GTIN, STATUS) values (9, ?, '08:45:00', ?, 'A')",
                {QDate(2024, 3, 15), itens[0].Gtin});
        [[fallthrough]];
    case cnPreVenda:
        if (Cenario != cnMesa)
            executa(Balcao,
                    "insert into PRE_VENDA_CABECALHO (ID, DATA_PV, HORA_PV, SITUACAO, VALOR, SUBTOTAL, DESCONTO, "
                    "ACRESCIMO) values (501, ?, '08:30:00', 'P', ?, ?, 0, 0)",
                    {QDate(2024, 3, 15), TotalDocumento, TotalDocumento});
        itensDaPreVenda(Cenario == cnMesa ? 502 : 501);
        return;
    case cnDAVSemBalcao:
        executa(Balcao, "create exception RETAGUARDA_FORA 'retaguarda fora do ar'");
        executa(Balcao, "create trigger DAV_FORA for DAV_CABECALHO before update as begin "
                        "if (new.SITUACAO = 'E') then exception RETAGUARDA_FORA; end");
        [[fallthrough]];
    case cnDAV:
    case cnDAVLiberado:
        // The back office numbers its DAVs its own way: row 78 is DAV 620; row 620, another
        // customer's DAV 621, holds one coffee.
        executa(Balcao,
                "insert into DAV_CABECALHO (ID, NUMERO_DAV, DATA_EMISSAO, HORA_EMISSAO, SITUACAO, VALOR, NDV) values "
                "(78, '0000000620', ?, '08:30:00', 'P', ?, '0000000620')",
                {QDate(2024, 3, 15), TotalDocumento});
        executa(Balcao,
                "insert into DAV_CABECALHO (ID, NUMERO_DAV, DATA_EMISSAO, HORA_EMISSAO, SITUACAO, VALOR, NDV) values "
                "(620, '0000000621', ?, '08:40:00', 'P', 15, '0000000621')",
                {QDate(2024, 3, 15)});
        executa(Balcao,
                "insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, "
                "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO) values (620, '0000000621', ?, 4, 1, "
                "1, 15, 15, 'N', '7891000100202', 'CAFE TORRADO 500G')",
                {QDate(2024, 3, 15)});
        for (int i = 0; i < itens.size(); ++i) {
            const TItemDocumento& t = itens[i];
            const double total = QString::fromLatin1(t.Preco).toDouble() * t.Quantidade;
            executa(Balcao,
                    "insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, "
                    "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO) values (78, '0000000620', ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?)",
                    {QDate(2024, 3, 15), t.Produto, i + 1, t.Quantidade, t.Preco, QString::number(total, 'f', 2),
                     t.Cancelado ? "S" : "N", t.Gtin, t.Nome});
        }
        return;
    case cnMescla:
        // Pre-sales 511 (the document's items) and 512 (a soap), merged on the till.
        for (const auto& [id, valor] : {std::pair{511, TotalDocumento}, std::pair{512, "2.35"}})
            executa(Balcao,
                    "insert into PRE_VENDA_CABECALHO (ID, DATA_PV, HORA_PV, SITUACAO, VALOR, SUBTOTAL, DESCONTO, "
                    "ACRESCIMO, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO) values (?, ?, '08:30:00', 'P', ?, ?, 0, 0, "
                    "'CONSUMIDOR', '')",
                    {id, QDate(2024, 3, 15), valor, valor});
        itensDaPreVenda(511);
        executa(Balcao,
                "insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, "
                "VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST) values (512, 2, 1, 1, "
                "2.35, 2.35, 'N', '1001', 'SABONETE 90G', 'UN', '18')");
        return;
    case cnVendaExterna: {
        // The external sale: the three items (none cancelled: the file cannot), the
        // customer and the payment of their total.
        QByteArray vitem;
        for (const TItemDocumento& t : itens)
            vitem += "I" + QByteArray(t.Gtin).leftJustified(20, ' ') + QByteArray::number(t.Quantidade).leftJustified(7, ' ') +
                     "\r\n";
        vitem += "P  " + QByteArray("29,60").leftJustified(15, ' ') + "DINHEIRO\r\n";
        TesteAmbiente::EscreveArquivo(Programa + "vitem.txt", vitem);
        return;
    }
    default:
        return;
    }
}

// ---------------------------------------------------------------------------
// The windows' steps (each skipped when the restarted till shows it done).

int Finalizadas(TDia& D) { return D.Inteiro("select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'"); }

// The payment screen taking the payments its load brought (its own timer's work), the
// drawer banner closed.
void PagamentoAutomatico(TDialogosRoteiro& Dialogos)
{
    const bool pergunta = PerguntaDoCupomFechado();
    Dialogos.Form(
        [](QDialog& F) {
            auto& p = dynamic_cast<TFEfetuaPagamento&>(F);
            p.FormShow();
            p.FormActivate();
            p.Timer1Timer();
            return p.result();
        },
        "TFEfetuaPagamento");
    if (pergunta)
        Dialogos.Mensagem(Dialogs::mrYes);
    FimDoPagamento(Dialogos);
}

// A sale the timer loads (the account, the external file) and closes on its own; a
// resumed one is closed with F7, its payments as the load brought them.
TPasso VendaDoTimer(const char* Nome)
{
    return {Nome,
            [](TDia& D) {
                TDialogosRoteiro dialogos;
                const bool aberta = gEstadoTerminal == 1;
                PagamentoAutomatico(dialogos);
                if (aberta)
                    D.Tecla(Qt::Key_F7);
                else
                    FCaixa->Timer3Timer();
            },
            [](TDia& D) { return Finalizadas(D) > 0; }};
}

// The settlement of open accounts: a top-up of 20,00 from the manager menu's "Quitação".
TPasso Quitacao()
{
    return {"quitação de 20,00",
            [](TDia&) {
                TDialogosRoteiro dialogos;
                dialogos.Form(
                    [](QDialog& F) {
                        auto& v = static_cast<TFValorReal&>(F);
                        v.EditEntrada->setText("20,00");
                        v.Confirma();
                        return v.result();
                    },
                    "TFValorReal");
                FCaixa->Quita();
            },
            [](TDia& D) { return D.Inteiro("select count(*) from ECF_SUPRIMENTO where VALOR = 20") > 0; }};
}

// A loaded document's step: done once its items are in the open sale (or it is sold).
std::function<bool(TDia&)> DocumentoNaVenda()
{
    return [](TDia& D) {
        return Finalizadas(D) > 0 ||
               D.Inteiro("select count(*) from ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on c.ID = "
                         "d.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'A'") >= ItensDoDocumento().size();
    };
}

// Two coffees paid with a card of 30,00 through the payment manager; the vouchers do not
// print, the operator does not try again, and the printer refuses to cancel the coupon.
TPasso CartaoSemPapel()
{
    return {"cartão de 30,00 sem papel para os comprovantes",
            [](TDia& D) {
                const QString nsu = QString::number(
                    777 + QString::fromLatin1(TesteAmbiente::LeArquivo(ArquivoPedidosTEF(PastaPrograma()))).count("CRT "));
                D.Tef().Responde("CRT", TGerenciadorTEFFalso::acAprova,
                                 {"003-000 = 3000", "010-000 = REDECARD", "011-000 = 10", "012-000 = " + nsu,
                                  "027-000 = FIN" + nsu, "028-000 = 1", "029-001 = COMPROVANTE " + nsu});
                TDialogosRoteiro dialogos;
                dialogos.Form(
                    [](QDialog& F) {
                        TFEfetuaPagamento* p = PagamentoAberto(F, "CARTAO");
                        if (!p)
                            return F.result();
                        p->EditValorPago->setText("30,00");
                        p->EditValorPagoExit();
                        p->botaoSimClick();
                        return p->result();
                    },
                    "TFEfetuaPagamento");
                // The vouchers: no paper, not tried again; the coupon stays. Resumed with its
                // coupon closed, the sale is stored with the card the start-up confirmed.
                if (!FCaixa || FCaixa->CupomFechadoNaRetomada != gVendaCabecalho.Id || gVendaCabecalho.Id <= 0)
                    dialogos.Mensagem(Dialogs::mrNo)
                        .Mensagem(Dialogs::mrOk, "Falha ao Cancelar Cupom! Verifique a impressora e tente novamente!")
                        .Mensagem(Dialogs::mrOk, "Não foi possível cancelar o cupom fiscal: a venda permanece "
                                                 "finalizada e o cartão foi confirmado, sem os comprovantes.");
                FimDoPagamento(dialogos);
                D.Tecla(Qt::Key_F7);
            },
            [](TDia& D) { return Finalizadas(D) > 0; }};
}

QList<TPasso> PassosDaJanela(TCenario Cenario)
{
    const QList<TPasso>& dia = Roteiro();
    switch (Cenario) {
    case cnComanda:
        return {VendaDoTimer("mesa 21 vendida pelo timer")};
    case cnComandaConferencia:
    case cnComandaConferenciaEmulador:
        // F11's tab check: kind 1 (MESA), number 21, F2; then 50,00 in cash with change.
        return {{"mesa 21 entregue pela conferência (F2)",
                 [](TDia&) {
                     TFConfMesa f(FCaixa);
                     f.Edit2->setText("1");
                     f.Edit1->setText("21");
                     f.Edit1Exit();
                     f.Button2Click();
                 },
                 DocumentoNaVenda()},
                dia[5]};
    case cnPreVenda:
    case cnPreVendaSemBalcao:
        return {{"pré-venda 501", [](TDia&) { FCaixa->CarregaPreVenda("501"); }, DocumentoNaVenda()},
                // 50,00 in cash with change (the sale day's first payment).
                dia[5]};
    case cnMesa:
        // Ctrl+M, table 9: its pre-sale; 50,00 in cash with change.
        return {{"mesa 9 pelo Ctrl+M", [](TDia&) { FCaixa->CarregaPreVenda("502", {"9"}); }, DocumentoNaVenda()},
                dia[5]};
    case cnVendaExterna:
        return {VendaDoTimer("vitem.txt vendido pelo timer")};
    case cnMescla:
        return {// "Mesclar Pré-Vendas": both marked and confirmed; each issued and cancelled
                // on the printer, the merged one loaded. Done once the back office holds
                // them merged (a trace a stop cut short is the start's to finish).
                {"mesclagem das pré-vendas 511 e 512",
                 [](TDia&) {
                     TDialogosRoteiro dialogos;
                     dialogos.Mensagem(Dialogs::mrYes, "Tem certeza que deseja mesclar as Pré-Vendas selecionadas?");
                     TFMesclaPreVenda tela;
                     for (int l = 0; l < tela.CDSMestre->rowCount(); ++l) {
                         tela.GradeMestre->setCurrentIndex(tela.CDSMestre->index(l, 0));
                         tela.Marca();
                     }
                     tela.Confirma();
                 },
                 [](TDia&) {
                     QSqlQuery q(QSqlDatabase::database("ConexaoBalcao"));
                     return q.exec("select count(*) from PRE_VENDA_CABECALHO where ID in (511, 512) and SITUACAO = 'M'") &&
                            q.next() && q.value(0).toInt() == 2;
                 }},
                // The merged pre-sale into the sale (the merge loads it; after a stop, here).
                {"pré-venda mesclada carregada",
                 [](TDia&) {
                     if (TFCaixa::VendaEmCurso())
                         return;
                     QSqlQuery q(QSqlDatabase::database("ConexaoBalcao"));
                     ASSERT_TRUE(q.exec("select ID from PRE_VENDA_CABECALHO where ID not in (511, 512)") && q.next());
                     FCaixa->CarregaPreVenda(q.value(0).toString());
                 },
                 [](TDia& D) {
                     return Finalizadas(D) > 0 ||
                            D.Inteiro("select count(*) from ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on c.ID = "
                                      "d.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'A'") >= ItensDoDocumento().size() + 1;
                 }},
                // Paid: finished (the trace's cancelled coupons were paid too).
                {dia[5].Nome, dia[5].Acao, [](TDia& D) { return Finalizadas(D) > 0; }}};
    case cnDAV:
    case cnDAVSemBalcao:
        return {{"DAV 78", [](TDia&) { FCaixa->CarregaDAV(78); }, DocumentoNaVenda()}, dia[5]};
    case cnCupomFechado:
    case cnCupomFechadoEmulador:
        // Rice and two soaps, 50,00 in cash with change.
        return {dia[2], dia[3], dia[5]};
    case cnPartidaCupomFechado:
    case cnPartidaCupomFechadoEmulador:
        // The start alone stores the sale paid: no key is pressed.
        return {{"a partida grava a venda paga", [](TDia&) {}, [](TDia& D) { return Finalizadas(D) > 0; }}};
    case cnDAVLiberado:
        // The start alone cancels the sale of the DAV another till sold: no key is pressed.
        return {{"a partida cancela a venda do DAV vendido no outro caixa", [](TDia&) {},
                 [](TDia& D) { return D.Inteiro("select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'A'") == 0; }}};
    case cnLancamentos:
        return {dia[1], dia[14], Quitacao()};
    case cnCartaoSemPapel:
        // Two coffees (the day's second sale, here the first).
        return {{dia[6].Nome, dia[6].Acao,
                 [](TDia& D) {
                     return Finalizadas(D) > 0 ||
                            D.Inteiro("select count(*) from ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on c.ID = "
                                      "d.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'A'") > 0;
                 }},
                CartaoSemPapel()};
    }
    return {};
}

// ---------------------------------------------------------------------------
// The checks.

// The finished sales; exactly one expected: its ID and COO.
std::pair<QString, QString> UmaVendaFinalizada(QSqlDatabase Db)
{
    EXPECT_EQ(LinhasDe(Db, "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA not in ('F', 'C')"),
              QStringList{"0"});
    const QStringList vendas = LinhasDe(Db, "select ID, COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'");
    EXPECT_EQ(vendas.size(), 1) << LinhasDe(Db, "select ID, STATUS_VENDA, COO from ECF_VENDA_CABECALHO").join(' ').toStdString();
    return {vendas.value(0).section('|', 0, 0), vendas.value(0).section('|', 1, 1)};
}

// The document's items in sale Id, once: the live ones as sold, the cancelled one cancelled.
void ConfereItensDoDocumento(QSqlDatabase Db, const QString& Id, bool ComCancelado)
{
    QStringList vivos, cancelados;
    for (const TItemDocumento& t : ItensDoDocumento()) {
        const QString linha = QString("%1|%2.00|%3").arg(t.Produto).arg(t.Quantidade).arg(QString::fromLatin1(t.Preco));
        if (t.Cancelado && ComCancelado)
            cancelados << linha;
        else
            vivos << linha;
    }
    EXPECT_EQ(LinhasDe(Db, "select ID_ECF_PRODUTO, QUANTIDADE, VALOR_UNITARIO from ECF_VENDA_DETALHE where "
                           "ID_ECF_VENDA_CABECALHO = " + Id + " and CANCELADO = 'N' order by ID"),
              vivos);
    EXPECT_EQ(LinhasDe(Db, "select ID_ECF_PRODUTO, QUANTIDADE, VALOR_UNITARIO from ECF_VENDA_DETALHE where "
                           "ID_ECF_VENDA_CABECALHO = " + Id + " and CANCELADO = 'S' order by ID"),
              cancelados);
}

// What the printer took for each coupon by payment method (its journal), the change
// taken out: the virtual printer's journal of payments, or the emulator's state file.
QMap<int, QMap<QString, Currency>> PagoNaImpressora(const QString& Pasta, bool Emulador)
{
    QMap<int, QMap<QString, Currency>> r;
    if (Emulador) {
        // The last line of each coupon is what the emulator holds for it.
        QMap<int, QStringList> ultimas;
        for (const QString& l : QString::fromLatin1(TesteAmbiente::LeArquivo(ArquivoPagamentosEmulador(Pasta))).split('\n', Qt::SkipEmptyParts))
            ultimas[l.section(' ', 0, 0).toInt()] = l.split(' ').mid(4);
        for (auto i = ultimas.cbegin(); i != ultimas.cend(); ++i)
            for (const QString& p : i.value())
                if (const Currency v = Currency::FromString(p.section(':', 1, 1)); v > Currency())
                    r[i.key()][p.section(':', 0, 0)] += v;
        return r;
    }
    for (const QString& l : QString::fromLatin1(TesteAmbiente::LeArquivo(ArquivoPagamentosImpressora(Pasta))).split('\n', Qt::SkipEmptyParts))
        r[l.section(' ', 0, 0).toInt()][l.section(' ', 1, 1)] += Currency::FromString(l.section(' ', 2, 2));
    return r;
}

// Each finished sale's payments (not reversed) are what the printer took for its coupon.
void ConferePagamentos(const QString& Pasta, QSqlDatabase Db, bool Emulador)
{
    const QMap<int, QMap<QString, Currency>> impressora = PagoNaImpressora(Pasta, Emulador);
    QMap<int, QMap<QString, Currency>> gravado;
    for (const QString& l : LinhasDe(Db, "select c.COO, t.CODIGO, p.VALOR from ECF_TOTAL_TIPO_PGTO p join "
                                         "ECF_VENDA_CABECALHO c on c.ID = p.ID_ECF_VENDA_CABECALHO join ECF_TIPO_PAGAMENTO "
                                         "t on t.ID = p.ID_ECF_TIPO_PAGAMENTO where c.STATUS_VENDA = 'F' and "
                                         "p.ESTORNO = 'N'"))
        gravado[l.section('|', 0, 0).toInt()][l.section('|', 1, 1)] += Currency::FromString(l.section('|', 2, 2));
    for (auto i = gravado.cbegin(); i != gravado.cend(); ++i) {
        SCOPED_TRACE(QString("COO %1").arg(i.key()).toStdString());
        QStringList a, b;
        for (auto j = i.value().cbegin(); j != i.value().cend(); ++j)
            a << j.key() + '=' + j.value().ToString();
        for (auto j = impressora.value(i.key()).cbegin(); j != impressora.value(i.key()).cend(); ++j)
            b << j.key() + '=' + j.value().ToString();
        EXPECT_EQ(b, a);
    }
}

// The printer's day: what its rates sold net (cancellations out) is what the finished
// sales hold, once; its top-ups and withdrawals are the window's cash receipts.
void ConfereTotaisDaImpressora(const QString& Pasta, QSqlDatabase Db, const QString& NaoFiscais = "0.00 0.00")
{
    const QStringList totais = QString::fromLatin1(TesteAmbiente::LeArquivo(TotaisDoFilho(Pasta))).split(' ');
    ASSERT_EQ(totais.size(), 3) << "os totais da impressora não foram anotados";
    const Currency liquido = Currency::FromString(totais[0]);
    const QString vendido =
        LinhasDe(Db, "select coalesce(sum(d.TOTAL_ITEM), 0) from ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on c.ID = "
                     "d.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'F' and d.CANCELADO = 'N'")
            .value(0);
    EXPECT_EQ(QString::number(liquido.ToDouble(), 'f', 2), vendido) << totais.join(' ').toStdString();
    EXPECT_EQ(totais[1] + ' ' + totais[2], NaoFiscais) << totais.join(' ').toStdString();
}

void Confere(TCenario Cenario, const QString& Pasta, QSqlDatabase Db, QSqlDatabase Balcao)
{
    const QString programa = Pasta + "/programa/";
    const bool emulador = Janela(Cenario).Emulador;
    if (emulador)
        ConferePapelDoEmulador(programa);
    // Nothing of a load left over: its note, the external file taken.
    EXPECT_FALSE(QFile::exists(programa + "CargaDaVenda.ini"));
    EXPECT_FALSE(QFile::exists(programa + "vitem.venda"));
    EXPECT_FALSE(QFile::exists(programa + "OperacaoPendente.ini"));
    if (Cenario == cnDAVLiberado) {
        // Nothing charged: the DAV's sale cancelled once, with the coupon the printer
        // holds cancelled (never printed again), and the DAV as the other till sold it.
        EXPECT_EQ(LinhasDe(Db, "select STATUS_VENDA, CUPOM_CANCELADO, ID_ECF_DAV from ECF_VENDA_CABECALHO"),
                  QStringList{"C|S|78"});
        EXPECT_EQ(LinhasDe(Db, "select count(*) from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"), QStringList{"0"});
        EXPECT_EQ(LinhasDe(Balcao, "select SITUACAO, COO, TERMINAL_RESERVA from DAV_CABECALHO where ID = 78"),
                  QStringList{"E|10|1/OUTRA"});
        EXPECT_EQ(TIniFile(ArquivoEstadoImpressora(programa)).ReadInteger("Variaveis", "Estado"), int(estLivre));
        EXPECT_EQ(TIniFile(ArquivoEstadoImpressora(programa)).ReadString("Variaveis", "NumCupom").toInt(),
                  LinhasDe(Db, "select COO from ECF_VENDA_CABECALHO").value(0).toInt());
        ConfereTotaisDaImpressora(Pasta, Db);
        return;
    }
    if (Cenario == cnLancamentos) {
        EXPECT_EQ(LinhasDe(Db, "select VALOR from ECF_SUPRIMENTO order by ID"), (QStringList{"100.00", "50.00", "20.00"}));
        EXPECT_EQ(LinhasDe(Db, "select VALOR from ECF_SANGRIA"), QStringList{"30.00"});
        // Each receipt with its R06 record, once.
        EXPECT_EQ(LinhasDe(Db, "select count(*) from R06 where DENOMINACAO = 'CN'"), QStringList{"3"});
        ConfereTotaisDaImpressora(Pasta, Db, "70.00 30.00");
        return;
    }
    const auto [id, coo] = UmaVendaFinalizada(Db);
    if (id.isEmpty())
        return;
    ConferePagamentos(programa, Db, emulador);
    ConfereTotaisDaImpressora(Pasta, Db);
    switch (Cenario) {
    case cnComanda:
    case cnComandaConferencia:
    case cnComandaConferenciaEmulador:
        // Sold once, and the account closed once with that coupon: its S2 row, its items
        // and payments gone.
        ConfereItensDoDocumento(Db, id, true);
        EXPECT_EQ(LinhasDe(Db, "select STATUS, CUPOM, COO_CUPOM, NUM_FAB_C from COMANDA_CABECALHO where ID = 21"),
                  QStringList{"FECHADA|N|" + coo + "|" + LinhasDe(Db, "select SERIE from ECF_IMPRESSORA").value(0)});
        EXPECT_EQ(LinhasDe(Db, "select count(*) from COMANDA_DETALHE"), QStringList{"0"});
        EXPECT_EQ(LinhasDe(Db, "select count(*) from COMANDA_TIPO_PAGAMENTO"), QStringList{"0"});
        EXPECT_EQ(LinhasDe(Db, "select COO from S2 where MESA = 21"), QStringList{coo.rightJustified(6, '0')});
        EXPECT_EQ(LinhasDe(Db, "select ID_ECF_TIPO_PAGAMENTO, VALOR from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"),
                  QStringList{QString("1|") + (Cenario == cnComanda ? TotalDocumento : "50.00")});
        break;
    case cnDAV:
        ConfereItensDoDocumento(Db, id, true);
        EXPECT_EQ(LinhasDe(Balcao, "select SITUACAO, COO from DAV_CABECALHO where ID = 78"), QStringList{"E|" + coo});
        // The other customer's DAV, whose number is the sold one's row: untouched, free.
        EXPECT_EQ(LinhasDe(Balcao, "select SITUACAO, COO, TERMINAL_RESERVA, HASH from DAV_CABECALHO where ID = 620"),
                  QStringList{"P|<null>|<null>|<null>"});
        EXPECT_EQ(LinhasDe(Db, "select ID_ECF_DAV from ECF_VENDA_CABECALHO where ID = " + id), QStringList{"78"});
        EXPECT_EQ(LinhasDe(Db, "select ID_ECF_TIPO_PAGAMENTO, VALOR from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"),
                  QStringList{"1|50.00"});
        break;
    case cnPreVenda:
        ConfereItensDoDocumento(Db, id, true);
        EXPECT_EQ(LinhasDe(Balcao, "select SITUACAO, COO from PRE_VENDA_CABECALHO where ID = 501"), QStringList{"E|" + coo});
        EXPECT_EQ(LinhasDe(Db, "select ID_ECF_PRE_VENDA_CABECALHO from ECF_VENDA_CABECALHO where ID = " + id),
                  QStringList{"501"});
        EXPECT_EQ(LinhasDe(Db, "select ID_ECF_TIPO_PAGAMENTO, VALOR from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"),
                  QStringList{"1|50.00"});
        break;
    case cnMescla: {
        // The merged pre-sale sold once, with both documents' items; each merged one "M"
        // and issued and cancelled on the printer exactly once (one coupon paid with its
        // value and reversed; another cut short before its payment may be cancelled too);
        // nothing of the trace left noted.
        EXPECT_FALSE(QFile::exists(programa + "MesclaEmCurso.ini"));
        EXPECT_FALSE(QFile::exists(programa + "PreVendaEmCurso.txt"));
        const QString nova =
            LinhasDe(Balcao, "select ID from PRE_VENDA_CABECALHO where ID not in (511, 512)").join(',');
        EXPECT_EQ(LinhasDe(Balcao, "select ID, SITUACAO, coalesce(COO, 0) from PRE_VENDA_CABECALHO order by ID"),
                  (QStringList{"511|M|0", "512|M|0", nova + "|E|" + coo}));
        EXPECT_EQ(LinhasDe(Db, "select ID_ECF_PRE_VENDA_CABECALHO from ECF_VENDA_CABECALHO where ID = " + id),
                  QStringList{nova});
        EXPECT_EQ(LinhasDe(Db, "select ID_ECF_PRODUTO, QUANTIDADE, CANCELADO from ECF_VENDA_DETALHE where "
                               "ID_ECF_VENDA_CABECALHO = " + id + " order by ID"),
                  (QStringList{"1|1.00|N", "4|1.00|S", "2|2.00|N", "2|1.00|N"}));
        const QMap<int, QMap<QString, Currency>> impressora = PagoNaImpressora(programa, false);
        for (const auto& [preVenda, valor] : {std::pair{511, TotalDocumento}, std::pair{512, "2.35"}}) {
            SCOPED_TRACE(QString("pré-venda %1").arg(preVenda).toStdString());
            const QStringList vendas = LinhasDe(
                Db, QString("select c.ID, c.COO, c.STATUS_VENDA, c.CUPOM_CANCELADO, (select count(*) from "
                            "ECF_TOTAL_TIPO_PGTO p where p.ID_ECF_VENDA_CABECALHO = c.ID) from ECF_VENDA_CABECALHO c "
                            "where c.ID_ECF_PRE_VENDA_CABECALHO = %1 order by c.ID")
                        .arg(preVenda));
            int pagas = 0;
            for (const QString& v : vendas) {
                const QStringList c = v.split('|');
                EXPECT_EQ(c.mid(2, 2), (QStringList{"C", "S"})) << v.toStdString();
                if (c[4] == "0")
                    continue;
                ++pagas;
                EXPECT_EQ(LinhasDe(Db, "select VALOR, ESTORNO from ECF_TOTAL_TIPO_PGTO where ID_ECF_VENDA_CABECALHO = " + c[0]),
                          QStringList{QString(valor) + "|S"})
                    << v.toStdString();
                Currency pago;
                for (const Currency& p : impressora.value(c[1].toInt()))
                    pago += p;
                EXPECT_EQ(QString::number(pago.ToDouble(), 'f', 2), valor) << v.toStdString();
            }
            EXPECT_EQ(pagas, 1) << vendas.join('\n').toStdString();
        }
        EXPECT_EQ(LinhasDe(Db, "select ID_ECF_TIPO_PAGAMENTO, VALOR from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"),
                  QStringList{"1|50.00"});
        break;
    }
    case cnMesa:
        // Sold once; the pre-sale and the three lines its bill took closed together with
        // that coupon (never the one without the others), the later party's line open.
        ConfereItensDoDocumento(Db, id, true);
        EXPECT_EQ(LinhasDe(Balcao, "select SITUACAO, COO from PRE_VENDA_CABECALHO where ID = 502"), QStringList{"E|" + coo});
        EXPECT_EQ(LinhasDe(Balcao, "select STATUS, count(*) from TBCOMANDA_DETALHE group by STATUS, ID_PRE_VENDA "
                                   "order by STATUS"),
                  (QStringList{"A|1", "F|3"}));
        EXPECT_FALSE(QFile::exists(programa + "DocumentosVendidos.ini"));
        EXPECT_EQ(LinhasDe(Db, "select ID_ECF_TIPO_PAGAMENTO, VALOR from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"),
                  QStringList{"1|50.00"});
        break;
    case cnPreVendaSemBalcao:
    case cnDAVSemBalcao: {
        // Sold once; closed in the back office with the coupon's CCF and COO by the restart,
        // or, a run the harness did not stop, still noted with its coupon for the next try.
        ConfereItensDoDocumento(Db, id, true);
        const bool preVenda = Cenario == cnPreVendaSemBalcao;
        const QString ccf = LinhasDe(Db, "select CCF from ECF_VENDA_CABECALHO where ID = " + id).value(0);
        const QString situacao =
            LinhasDe(Balcao, preVenda ? "select SITUACAO, CCF, COO from PRE_VENDA_CABECALHO where ID = 501"
                                      : "select SITUACAO, CCF, COO from DAV_CABECALHO where ID = 78")
                .value(0);
        const bool anotada = QFile::exists(programa + "DocumentosVendidos.ini");
        const QString nota = QString::fromLatin1(TesteAmbiente::LeArquivo(programa + "DocumentosVendidos.ini"));
        if (situacao.startsWith('E')) {
            EXPECT_EQ(situacao, "E|" + ccf + "|" + coo);
            EXPECT_FALSE(anotada) << nota.toStdString();
        } else {
            EXPECT_EQ(situacao, "P|<null>|<null>");
            EXPECT_TRUE(anotada && nota.contains("[VENDA" + id + "]") && nota.contains("COO=" + coo) &&
                        nota.contains(preVenda ? "PREVENDAS=501" : "DAVS=78"))
                << nota.toStdString();
        }
        EXPECT_EQ(LinhasDe(Db, "select ID_ECF_TIPO_PAGAMENTO, VALOR from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"),
                  QStringList{"1|50.00"});
        break;
    }
    case cnVendaExterna:
        ConfereItensDoDocumento(Db, id, false);
        EXPECT_FALSE(QFile::exists(programa + "vitem.txt"));
        EXPECT_EQ(LinhasDe(Db, "select ID_ECF_TIPO_PAGAMENTO, VALOR from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"),
                  QStringList{"1|29.60"});
        break;
    case cnCupomFechado:
    case cnCupomFechadoEmulador:
    case cnPartidaCupomFechado:
    case cnPartidaCupomFechadoEmulador: {
        // Stored with the payment the printer printed: 50,00 in cash and its change.
        EXPECT_EQ(LinhasDe(Db, "select VALOR_FINAL, VALOR_RECEBIDO, TROCO from ECF_VENDA_CABECALHO where ID = " + id),
                  QStringList{"14.60|50.00|35.40"});
        EXPECT_EQ(LinhasDe(Db, "select ID_ECF_TIPO_PAGAMENTO, VALOR from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"),
                  QStringList{"1|50.00"});
        // The cashier told of it once at most (once, when a start stored it), the notice
        // not left behind; the printer printed nothing after the coupon.
        const QStringList avisos =
            QFile::exists(AvisosDoFilho(Pasta))
                ? QString::fromUtf8(TesteAmbiente::LeArquivo(AvisosDoFilho(Pasta))).split('\n', Qt::SkipEmptyParts)
                : QStringList();
        const bool partida = Cenario == cnPartidaCupomFechado || Cenario == cnPartidaCupomFechadoEmulador;
        EXPECT_EQ(avisos.size(), partida ? 1 : int(avisos.size() > 0)) << avisos.join('\n').toStdString();
        for (const QString& a : avisos)
            EXPECT_TRUE(a.startsWith(AvisoDeCupomPago + coo + CupomPago)) << a.toStdString();
        EXPECT_FALSE(QFile::exists(programa + "AvisosAoCaixa.ini"));
        if (partida)
            EXPECT_EQ(TIniFile(ArquivoEstadoImpressora(programa)).ReadString("Variaveis", "NumCupom").toInt(), coo.toInt());
        break;
    }
    case cnCartaoSemPapel: {
        // The coupon the printer kept is a finished sale with its card, confirmed with
        // the manager and never undone.
        const QStringList nsus = LinhasDe(Db, "select NSU from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N' and NSU is not null");
        ASSERT_EQ(nsus.size(), 1);
        QSet<QString> confirmados, desfeitos;
        for (const QString& l : QString::fromLatin1(TesteAmbiente::LeArquivo(ArquivoPedidosTEF(programa))).split('\n', Qt::SkipEmptyParts)) {
            if (l.startsWith("CNF "))
                confirmados << l.section(' ', 1, 1);
            else if (l.startsWith("NCN ") || l.startsWith("CNC "))
                desfeitos << l.section(' ', 1, 1);
        }
        EXPECT_TRUE(confirmados.contains(nsus[0]) && !desfeitos.contains(nsus[0]))
            << TesteAmbiente::LeArquivo(ArquivoPedidosTEF(programa)).toStdString();
        EXPECT_EQ(QDir(programa + "TEF").entryList({"ZIVo_*.tef"}, QDir::Files), QStringList());
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// The child runs: one process playing the window in Pasta, killed at its point.

TRodadaDaQueda RodaJanela(const QString& Pasta, TCenario Cenario, int Alvo, bool Retomada)
{
    QList<std::pair<QString, QString>> ambiente{{"PDV_QUEDA_CARGA_FILHO", Pasta},
                                                {"PDV_QUEDA_CENARIO", QString::number(Cenario)},
                                                {"PDV_QUEDA_ALVO", QString::number(Alvo)},
                                                {"PDV_QUEDA_RETOMADA", Retomada ? "1" : "0"}};
    if (Cenario == cnCartaoSemPapel)
        ambiente.append(std::pair<QString, QString>("PDV_QUEDA_SEM_PAPEL", "1"));
    return RodaFilhoDaQueda(Pasta, PontosDoFilho(Pasta), "QuedaCargaFilho.*", ambiente);
}

class QuedaCarga : public TesteJanelaDaQueda {
protected:
    void TearDown() override
    {
        TesteAmbiente::Apaga(PastaPrograma() + "ZIVoECF001.INI");
        TesteAmbiente::Apaga(PastaPrograma() + "ZIVoECF001.MFD");
        TesteAmbiente::Apaga(PastaPrograma() + "cupom.txt");
        TesteAmbiente::Apaga(PastaPrograma() + "vitem.txt");
        TesteJanelaDaQueda::TearDown();
    }
    // The till of the window's start: the shop's day with its movement opened, the
    // window's data, then the databases, the printer's state and the program folder's
    // files copied aside.
    void Guarda(TCenario Cenario)
    {
        GuardaJanela(
            "queda-carga",
            [&] {
                PreparaJanela(Cenario, Conexao, ConexaoBalcao, PastaPrograma());
                if (Janela(Cenario).Emulador)
                    TDia::PreparaEmulador(Conexao, PastaPrograma());
            },
            {Estado(), PastaPrograma() + "ZIVoECF001.INI", PastaPrograma() + "ZIVoECF001.MFD", PastaPrograma() + "cupom.txt",
             PastaPrograma() + "vitem.txt", ArquivoPagamentosImpressora(PastaPrograma())});
    }
    // The till of the start's window: the two items sold and 50,00 paid in cash, the
    // printer closing the coupon, but the sale's store refused by the database (as a stop
    // before it leaves it): the coupon closed and paid, the sale open, its payment noted.
    void GuardaPartida(TCenario Cenario)
    {
        GuardaJanela(
            "queda-carga",
            [&] {
                if (Janela(Cenario).Emulador)
                    TDia::PreparaEmulador(Conexao, PastaPrograma());
                TDia dia(Virtual, Conexao);
                dia.Liga();
                const QList<TPasso>& passos = Roteiro();
                for (const int i : {2, 3})
                    passos[i].Acao(dia);
                Executa("create exception GRAVACAO_RECUSADA 'gravação recusada'");
                Executa("create trigger VENDA_RECUSADA for ECF_VENDA_CABECALHO before update as begin "
                        "if (new.STATUS_VENDA = 'F') then exception GRAVACAO_RECUSADA; end");
                {
                    TDialogosRoteiro dialogos;
                    dialogos.Form(
                        [](QDialog& F) {
                            TFEfetuaPagamento* p = PagamentoAberto(F, "DINHEIRO");
                            p->EditValorPago->setText("50,00");
                            p->EditValorPagoExit();
                            p->botaoSimClick();
                            return p->result();
                        },
                        "TFEfetuaPagamento");
                    // The store's error, then "O cupom foi fechado, mas não foi possível gravar a
                    // venda ... Deseja tentar novamente ?": no.
                    dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrNo);
                    dia.Tecla(Qt::Key_F7);
                }
                delete FCaixa;
                FCaixa = nullptr;
                Executa("drop trigger VENDA_RECUSADA");
                Executa("drop exception GRAVACAO_RECUSADA");
                ASSERT_EQ(Valor("select STATUS_VENDA from ECF_VENDA_CABECALHO"), "A");
                ASSERT_TRUE(UECF::CupomDaVendaFechado());
            },
            {Estado(), PastaPrograma() + "ZIVoECF001.INI", PastaPrograma() + "ZIVoECF001.MFD", PastaPrograma() + "cupom.txt",
             ArquivoPagamentosImpressora(PastaPrograma()), PastaPrograma() + "PagamentosNaImpressora.txt",
             PastaPrograma() + "OperacaoPendente.ini"},
            false);
    }
    // The till of the start's window after a DAV freed while it was stopped: DAV 78 loaded
    // into the open sale (its coupon open on the printer) and the till stopped; then a
    // manager freed it at another till, which sold it with its coupon 10.
    void GuardaDAVLiberado()
    {
        GuardaJanela(
            "queda-carga",
            [&] {
                PreparaJanela(cnDAVLiberado, Conexao, ConexaoBalcao, PastaPrograma());
                TDia dia(Virtual, Conexao);
                dia.Liga();
                FCaixa->CarregaDAV(78);
                ASSERT_EQ(gEstadoTerminal, 1);
                delete FCaixa;
                FCaixa = nullptr;
                // (The sale screen's load opened the back office again under the connection's name.)
                ExecutaEm(QSqlDatabase::database("ConexaoBalcao"),
                          "update DAV_CABECALHO set SITUACAO = 'E', CCF = 5, COO = 10, TERMINAL_RESERVA = '1/OUTRA' where "
                          "ID = 78",
                          {});
            },
            {Estado(), PastaPrograma() + "ZIVoECF001.INI", PastaPrograma() + "ZIVoECF001.MFD", PastaPrograma() + "cupom.txt",
             ArquivoPagamentosImpressora(PastaPrograma()), PastaPrograma() + "CargaDaVenda.ini"},
            false);
    }
    // Points drawn from the seed over the points of a whole run of the window; each case
    // of the suite draws its own: each run killed, the till started again to finish it,
    // and checked.
    void Sorteia(TCenario Cenario)
    {
        // The test command plays one point of each window (case 0); the other cases are
        // for the long runs of scripts/crash.sh.
        const QString caso = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (!qEnvironmentVariableIsSet("PDV_QUEDA_PONTOS") && caso.section('/', -1) != QLatin1String("0"))
            GTEST_SKIP() << "só com PDV_QUEDA_PONTOS (scripts/crash.sh)";
        const bool partida = Cenario == cnPartidaCupomFechado || Cenario == cnPartidaCupomFechadoEmulador;
        JogaPontosDaQueda(
            kSementeCarga, unsigned(100 * Cenario), Janela(Cenario).Pontos,
            [&] { Cenario == cnDAVLiberado ? GuardaDAVLiberado() : partida ? GuardaPartida(Cenario) : Guarda(Cenario); },
            [&](int P, unsigned Semente, int Total) {
                PontoDaJanela(
                    "queda-carga", P, Semente, Total,
                    [Cenario](const QString& Pasta, int Alvo, bool Retomada) {
                        return RodaJanela(Pasta, Cenario, Alvo, Retomada);
                    },
                    [Cenario](const QString& Pasta, QSqlDatabase Db, QSqlDatabase Balcao) {
                        Confere(Cenario, Pasta, Db, Balcao);
                    });
            });
    }
};

TEST_P(QuedaCarga, ComandaPeloTimer) { Sorteia(cnComanda); }

TEST_P(QuedaCarga, PreVendaComItemCancelado) { Sorteia(cnPreVenda); }

TEST_P(QuedaCarga, VendaExterna) { Sorteia(cnVendaExterna); }

TEST_P(QuedaCarga, CupomFechadoAntesDaVenda) { Sorteia(cnCupomFechado); }

TEST_P(QuedaCarga, CupomFechadoAntesDaVendaNoEmulador) { Sorteia(cnCupomFechadoEmulador); }

TEST_P(QuedaCarga, Lancamentos) { Sorteia(cnLancamentos); }

TEST_P(QuedaCarga, CartaoSemPapelECupomMantido) { Sorteia(cnCartaoSemPapel); }

TEST_P(QuedaCarga, DAVComItemCancelado) { Sorteia(cnDAV); }

TEST_P(QuedaCarga, PreVendaFechadaNaRetaguardaDepois) { Sorteia(cnPreVendaSemBalcao); }

TEST_P(QuedaCarga, DAVFechadoNaRetaguardaDepois) { Sorteia(cnDAVSemBalcao); }

TEST_P(QuedaCarga, ComandaPelaConferencia) { Sorteia(cnComandaConferencia); }

TEST_P(QuedaCarga, ComandaPelaConferenciaNoEmulador) { Sorteia(cnComandaConferenciaEmulador); }

TEST_P(QuedaCarga, MesaPeloCtrlM) { Sorteia(cnMesa); }

TEST_P(QuedaCarga, PartidaComCupomFechado) { Sorteia(cnPartidaCupomFechado); }

TEST_P(QuedaCarga, PartidaComCupomFechadoNoEmulador) { Sorteia(cnPartidaCupomFechadoEmulador); }

TEST_P(QuedaCarga, MesclaDePreVendas) { Sorteia(cnMescla); }

TEST_P(QuedaCarga, DAVLiberadoEVendidoEmOutroCaixa) { Sorteia(cnDAVLiberado); }

// Cases side by side for the long runs (scripts/crash.sh); one point each by default.
INSTANTIATE_TEST_SUITE_P(Firebird, QuedaCarga,
                         ::testing::ValuesIn(std::vector<BancoDados::TipoBanco>(kCasosCarga, BancoDados::bdFirebird)),
                         [](const auto& Info) { return std::to_string(Info.index); });

// The child: plays the window (or starts the till again and finishes it) on the
// parent's folder, then notes the printer's day totals; skipped outside the harness.
TEST(QuedaCargaFilho, Joga)
{
    const QString pasta = qEnvironmentVariable("PDV_QUEDA_CARGA_FILHO");
    if (pasta.isEmpty())
        GTEST_SKIP() << "só como filho do teste de queda das cargas";
    const auto cenario = TCenario(qEnvironmentVariableIntValue("PDV_QUEDA_CENARIO"));
    const bool retomada = qEnvironmentVariableIntValue("PDV_QUEDA_RETOMADA") != 0;
    JogaNoFilhoDaQueda(
        pasta, PontosDoFilho(pasta), QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)),
        [&](TDia& Dia) {
            // The back office answers again for the till started again.
            if (retomada && (cenario == cnPreVendaSemBalcao || cenario == cnDAVSemBalcao)) {
                QSqlQuery q(QSqlDatabase::database("ConexaoBalcao"));
                ASSERT_TRUE(q.exec(cenario == cnDAVSemBalcao ? "drop trigger DAV_FORA" : "drop trigger PRE_VENDA_FORA"))
                    << q.lastError().text().toStdString();
            }
            // The notices of a coupon paid before its store: a point while one is on the
            // screen (a stop there leaves it unanswered), journalled once answered.
            TDialogosRoteiro::AoMostrar() = [&pasta](const Dialogs::TMensagem& M) {
                if (!M.Texto.startsWith(AvisoDeCupomPago) || !M.Texto.contains(CupomPago))
                    return;
                PontosDeQueda::Conta("aviso");
                AcrescentaArquivo(AvisosDoFilho(pasta), M.Texto.section(u'\r', 0, 0).toUtf8() + '\n');
            };
            Dia.Liga();
            JogaPassosDaQueda(Dia, PassosDaJanela(cenario), retomada);
            // The printer's day: the net sales of its rates, and the top-ups and withdrawals.
            TZIVoECF& ecf = *FDataModule->ZIVoECF;
            ecf.LerTotaisAliquota();
            Currency liquido;
            for (int i = 0; i < ecf.Aliquotas()->Count(); ++i)
                liquido += Currency::FromString(QString::number(ecf.Aliquotas()->Objects(i)->Total(), 'f', 2));
            ecf.LerTotaisComprovanteNaoFiscal();
            QMap<QString, Currency> naoFiscais;
            for (int i = 0; i < ecf.ComprovantesNaoFiscais()->Count(); ++i) {
                const TZIVoECFComprovanteNaoFiscal* c = ecf.ComprovantesNaoFiscais()->Objects(i);
                naoFiscais[c->Descricao().trimmed()] += Currency::FromString(QString::number(c->Total(), 'f', 2));
            }
            const auto dois = [](const Currency& V) { return QString::number(V.ToDouble(), 'f', 2); };
            TesteAmbiente::EscreveArquivo(TotaisDoFilho(pasta), (dois(liquido) + ' ' + dois(naoFiscais.value("SUPRIMENTO")) +
                                                                 ' ' + dois(naoFiscais.value("SANGRIA")))
                                                                    .toLatin1());
        },
        Janela(cenario).Emulador);
}

}  // namespace
