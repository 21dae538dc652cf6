// The sale screen's timers (handlers called directly), the routines around a Redução
// Z and the day-end routine on the virtual printer.
#include "Ambiente.h"
#include "CaixaTeste.h"
#include "Caminhos.h"
#include "CargaDaVenda.h"
#include "DialogosTeste.h"
#include "Exception.h"
#include "Formatacao.h"
#include "PreVendaController.h"
#include "RelogioTeste.h"
#include "UCargaPDV.h"
#include "UIntegrador.h"
#include "UECF.h"
#include "UEncerraMovimento.h"
#include "UPAF.h"
#include "UPAFArquivos.h"
#include "VendaController.h"

#include <QDir>
#include <QLabel>
#include <QThread>
#include <QTimer>

namespace {

// A free terminal on 15/03/2024 08:00 with a movement of GERENTE open, the screen
// started over it; management report "DIVERSOS" programmed on the printer.
class CaixaTimers : public TesteCaixa {
protected:
    void SetUp() override
    {
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(8, 0, 0)));
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        QString relatorio = "DIVERSOS";
        ECF().ProgramaRelatoriosGerenciais(relatorio);
        Movimento = AbreMovimento();
        Inicia();
        ASSERT_EQ(gMovimento.Id, Movimento);
        gCpfCnpjVitem.clear();
        gNomeVitem.clear();
        gRZPendente = "N";
        Produto(1, "7891000100103", "CESTA BASICA", "4.5");
        Produto(2, "7891000100110", "ARROZ", "10", 100, 1);
    }
    void TearDown() override
    {
        gRamoEmpresa = 0;
        gRZAutomatico.clear();
        gRZPendente.clear();
        for (const char* f : {"vitem.txt", "vitem.venda", "CargaDaVenda.ini", "ContaEmCurso.txt", "urz.txt", "VC01.txt", "ZEmCurso.txt",
                              "RegistrosZPendentes.txt", "ArquivosZPendentes.txt"})
            TesteAmbiente::Apaga(PastaPrograma() + f);
        TesteCaixa::TearDown();
    }
    // The next dialog is the payment screen, left at once: the closing of the sale started.
    static void Pagamento(TDialogosRoteiro& Dialogos)
    {
        Dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFEfetuaPagamento");
    }
    static void Escreve(const QString& Nome, const QByteArray& Bytes)
    {
        TesteAmbiente::EscreveArquivo(PastaPrograma() + Nome, Bytes);
    }
    QStringList Pagamentos()
    {
        QStringList p;
        TTabelaMemoria* t = FDataModule->temppagamento;
        for (t->First(); !t->Eof(); t->Next())
            p << t->Valor("PAGAMENTO").toString() + '|' + t->Valor("VALOR").toString();
        return p;
    }
    // A tab marked for a coupon (with or without payments) taken by Timer3: its items
    // sold, its payments handed over with BARREST "SIM"; without payments BARREST stays
    // as it was. Both start the closing.
    void Comanda(bool ComPagamento)
    {
        Produto(3, "3", "REFRIGERANTE", "5");
        gRamoEmpresa = 2;
        FCaixa->BARREST = "NAO";
        Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, CUPOM, HASH_INCREMENTO) "
                "values (7, 'MESA', 1, 'ABERTA', 'S', -1)");
        Executa("insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ID_PRODUTO, QTDE, VALOR, "
                "CANCELADO, HASH_INCREMENTO) values (1, 7, 'MESA', 1, 3, 2, 5, 'N', -1)");
        // Another tab of the same number of another kind.
        Executa("insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ID_PRODUTO, QTDE, VALOR, "
                "CANCELADO, HASH_INCREMENTO) values (2, 7, 'DELIVERY', 1, 3, 9, 5, 'N', -1)");
        if (ComPagamento)
            Executa("insert into COMANDA_TIPO_PAGAMENTO (ID_COMANDA, ID_EMPRESA, TIPO_COMANDA, TIPO, VALOR) "
                    "values (7, 1, 'MESA', 'DINHEIRO', 10)");
        TDialogosRoteiro dialogos;
        Pagamento(dialogos);
        FCaixa->Timer3Timer();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(FCaixa->ID_COMANDA, "7");
        EXPECT_EQ(FCaixa->TIPOCOMANDA, "MESA");
        EXPECT_EQ(FCaixa->IDEMPRESACOM, "1");
        EXPECT_EQ(Linhas("select QUANTIDADE from ECF_VENDA_DETALHE"), QStringList({"2"}));
        EXPECT_EQ(FCaixa->BARREST, ComPagamento ? "SIM" : "NAO");
        EXPECT_EQ(Pagamentos(), ComPagamento ? QStringList({"DINHEIRO|10"}) : QStringList());
    }
    // The dialogs of a pending Z: the stock update, the registers file stored (no
    // certificate is configured: no Bloco X file, and no error for it), the opening
    // screen left.
    static void DiaPendente(TDialogosRoteiro& Dialogos)
    {
        Dialogos.Form([](QDialog& D) { return int(static_cast<TFCargaPDV&>(D).Tipo == 5 ? QDialog::Accepted : 0); },
                      "TFCargaPDV");
        Dialogos.Mensagem(Dialogs::mrOk);
        Dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFIniciaMovimento");
    }
    int Reducoes() { return ECF().NumCRZ().toInt(); }
    // The registers files of Dia an earlier test of the folder wrote.
    static void ApagaArquivosDoDia(const QDate& Dia)
    {
        for (const QString& a : QDir(PastaPrograma()).entryList({"*" + Dia.toString("ddMMyyyy") + ".txt"}, QDir::Files))
            TesteAmbiente::Apaga(PastaPrograma() + a);
    }
    // The day end from the menu, its closing screen confirmed: the registers file stored
    // and the closed day told.
    static void ReducaoZConfirmada()
    {
        TDialogosRoteiro dialogos;
        dialogos.Form([](QDialog&) { return int(QDialog::Accepted); }, "TFEncerraMovimento");
        dialogos.Mensagem(Dialogs::mrOk);  // the day's registers file stored
        dialogos.Mensagem(Dialogs::mrOk, UECF::MensagemDiaEncerrado());
        UECF::EcfReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    int Movimento = 0;
};

// Positions of vitem.txt: I code 2-21 and quantity 22-28; P value 4-18, type 19-38.
QByteArray Item(const char* Codigo, const char* Quantidade)
{
    return "I" + QByteArray(Codigo).leftJustified(20, ' ') + QByteArray(Quantidade).leftJustified(7, ' ') + "\r\n";
}

TEST_P(CaixaTimers, VendaExternaVendeItensEIniciaOEncerramento)
{
    Escreve("vitem.txt", Item("7891000100103", "2") + "C123.456.789-09       \r\nNJOSE DA SILVA\r\n" +
                             Item("7891000100110", "1,5") + "P01" + QByteArray("19,00").leftJustified(15, ' ') +
                             "DINHEIRO\r\n");
    TDialogosRoteiro dialogos;
    Pagamento(dialogos);
    FCaixa->Timer3Timer();
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "vitem.txt"));
    // Taken for the open sale, noted with it, until the sale is over.
    EXPECT_TRUE(QFile::exists(PastaPrograma() + "vitem.venda"));
    EXPECT_EQ(CargaDaVenda::Le().value_or(CargaDaVenda::TCarga()).IdVenda, gVendaCabecalho.Id);
    EXPECT_EQ(Cupom()->Itens()->Count(), 2);
    EXPECT_EQ(Linhas("select QUANTIDADE from ECF_VENDA_DETALHE order by ID"), QStringList({"2", "1.5"}));
    EXPECT_EQ(gCpfCnpjVitem, "123.456.789-09");
    EXPECT_EQ(gNomeVitem, "JOSE DA SILVA");
    EXPECT_EQ(Pagamentos(), QStringList({"DINHEIRO|19,00"}));
    EXPECT_EQ(FDataModule->temporaria->RecordCount(), 0);
}

// An external sale file with a bad line is refused whole: its reason on screen and in the
// log, nothing sold, no payment screen; the file stays for the operator and is not read
// again until it is replaced. A negative discount is such a line.
TEST_P(CaixaTimers, VendaExternaComLinhaRuimRecusada)
{
    struct Caso {
        const char* Nome;
        QByteArray Arquivo;
        const char* Motivo;
    };
    const QByteArray cesta = Item("7891000100103", "1");
    const Caso casos[] = {
        {"item desconhecido", cesta + Item("999", "1") + Item("7891000100110", "1"),
         "linha 2: item 999: produto não cadastrado"},
        {"quantidade zero", cesta + Item("7891000100110", "0"), "linha 2: quantidade inválida (0)"},
        {"fração de unidade", Item("7891000100103", "1,5"),
         "linha 1: item 7891000100103: quantidade fracionada (1,5) de produto vendido por UN"},
        {"desconto negativo", cesta + "D-50,00\r\n", "linha 2: desconto negativo (-50,00)"},
        {"acréscimo ilegível", cesta + "Axx\r\n", "linha 2: valor de acréscimo inválido (xx)"},
        {"pagamento sem valor", cesta + "P01" + QByteArray("abc").leftJustified(15, ' ') + "DINHEIRO\r\n",
         "linha 2: valor de pagamento inválido (abc)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Escreve("vitem.txt", c.Arquivo);
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, QString("Arquivo de venda externa (vitem.txt) recusado: ") + c.Motivo +
                                                 ".\nNada foi vendido; o arquivo foi mantido para conferência.");
            FCaixa->Timer3Timer();
        }
        EXPECT_EQ(gEstadoTerminal, 0);
        EXPECT_EQ(TesteAmbiente::LeArquivo(PastaPrograma() + "vitem.txt"), c.Arquivo);
        EXPECT_FALSE(QFile::exists(PastaPrograma() + "vitem.venda"));
        EXPECT_EQ(ECF().Estado(), estLivre);
        EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
        EXPECT_TRUE(Pagamentos().isEmpty());
        EXPECT_EQ(FDataModule->temporaria->RecordCount(), 0);
        // Left as it is, it is not read again (no message).
        FCaixa->Timer3Timer();
    }
    // Replaced by a good file, it is sold, with its discount.
    Escreve("vitem.txt", Item("7891000100103", "2") + "D1,50\r\n");
    TDialogosRoteiro dialogos;
    Pagamento(dialogos);
    FCaixa->Timer3Timer();
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_EQ(Cupom()->Itens()->Count(), 1);
    EXPECT_EQ(FCaixa->labelTotalGeral->text().trimmed(), "7,50");
}

// A restaurant account with an item the till cannot sell is refused before its coupon
// opens: its reason on screen, the account left marked for its coupon; the next account is
// taken, the refused one not again until its items change.
TEST_P(CaixaTimers, ComandaComItemRuimRecusada)
{
    Produto(3, "3", "REFRIGERANTE", "5");
    gRamoEmpresa = 2;
    for (int conta : {7, 8})
        Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, CUPOM, HASH_INCREMENTO) "
                "values (?, 'MESA', 1, 'ABERTA', 'S', -1)",
                {conta});
    Executa("insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ID_PRODUTO, QTDE, VALOR, "
            "CANCELADO, HASH_INCREMENTO) values (1, 7, 'MESA', 1, 3, 1, 5, 'N', -1)");
    Executa("insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ID_PRODUTO, QTDE, VALOR, "
            "CANCELADO, HASH_INCREMENTO) values (2, 7, 'MESA', 1, 99, 1, 5, 'N', -1)");
    Executa("insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ID_PRODUTO, QTDE, VALOR, "
            "CANCELADO, HASH_INCREMENTO) values (3, 8, 'MESA', 1, 3, 2, 5, 'N', -1)");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Comanda 7: o item 2 (código 99) não pode ser vendido: produto não cadastrado.\n"
                                         "Nada foi impresso; o documento continua pendente na retaguarda.");
        FCaixa->Timer3Timer();
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
    EXPECT_EQ(Linhas("select ID, CUPOM from COMANDA_CABECALHO order by ID"), QStringList({"7|S", "8|S"}));
    EXPECT_TRUE(FCaixa->ID_COMANDA.isEmpty());
    TDialogosRoteiro dialogos;
    Pagamento(dialogos);
    FCaixa->Timer3Timer();
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_EQ(FCaixa->ID_COMANDA, "8");
    EXPECT_EQ(Linhas("select QUANTIDADE from ECF_VENDA_DETALHE"), QStringList({"2"}));
}

// A tab marked for a coupon: its items sold, its payments handed over with BARREST
// "SIM"; without payments BARREST stays as it was. Both start the closing.
TEST_P(CaixaTimers, ComandaComPagamentosViraVenda)
{
    Comanda(true);
}

TEST_P(CaixaTimers, ComandaSemPagamentosViraVenda)
{
    Comanda(false);
}

// The load's note refused by the disk (its file a folder here): the load stops with a
// message before any of its items reaches the printer, and the document is left as it
// came (the external sale file given back, the tab still marked for a coupon). Refused
// once the coupon is open (the customer's document is asked in between), that empty
// coupon goes with its sale. With the disk writable again the next tick sells it.
TEST_P(CaixaTimers, CargaSemAnotacaoNaoChegaAImpressora)
{
    Produto(3, "3", "REFRIGERANTE", "5");
    const QString nota = PastaPrograma() + "CargaDaVenda.ini";
    struct TCaso {
        const char* Nome;
        bool Comanda;
        bool CupomAberto;
    };
    int comanda = 10;
    for (const TCaso& c : {TCaso{"venda externa", false, false}, TCaso{"comanda", true, false},
                           TCaso{"comanda com o cupom aberto", true, true}}) {
        SCOPED_TRACE(c.Nome);
        ++comanda;
        if (c.Comanda) {
            gRamoEmpresa = 2;
            Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, CUPOM, HASH_INCREMENTO) "
                    "values (?, 'MESA', 1, 'ABERTA', 'S', -1)",
                    {comanda});
            Executa("insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ID_PRODUTO, QTDE, VALOR, "
                    "CANCELADO, HASH_INCREMENTO) values (?, ?, 'MESA', 1, 3, 2, 5, 'N', -1)",
                    {comanda, comanda});
        } else {
            Escreve("vitem.txt", Item("7891000100103", "1"));
        }
        const int coo = ECF().NumCupom().toInt();
        const int cancelados = ECF().NumCFC().toInt();
        const int vendas = Valor("select count(*) from ECF_VENDA_CABECALHO").toInt();
        {
            TDialogosRoteiro dialogos;
            if (c.CupomAberto) {
                gConfiguracao.PedeCPFCupom = 1;
                dialogos.Form(
                    [&nota](QDialog&) {
                        QDir().mkpath(nota);
                        return int(QDialog::Rejected);
                    },
                    "TFIdentificaCliente");
            } else {
                QDir().mkpath(nota);
            }
            dialogos.Mensagem(Dialogs::mrOk);
            if (c.Comanda)
                EXPECT_THROW(FCaixa->Timer3Timer(), EAbort);
            else
                FCaixa->Timer3Timer();
            gConfiguracao.PedeCPFCupom = 0;
            ASSERT_EQ(dialogos.Pendentes(), 0);
            const QString texto = dialogos.Mostrados().last().Texto;
            EXPECT_TRUE(texto.startsWith("Não foi possível gravar a anotação da carga da venda (") &&
                        texto.endsWith(").\r\nVerifique o espaço em disco: a carga não foi vendida."))
                << texto.toStdString();
        }
        EXPECT_EQ(gEstadoTerminal, 0);
        EXPECT_EQ(ECF().Estado(), estLivre);
        if (c.CupomAberto) {
            EXPECT_EQ(Linhas("select STATUS_VENDA, CUPOM_CANCELADO from ECF_VENDA_CABECALHO where ID = "
                             "(select max(ID) from ECF_VENDA_CABECALHO)"),
                      QStringList({"C|S"}));
            EXPECT_EQ(ECF().NumCFC().toInt(), cancelados + 1);
        } else {
            EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO").toInt(), vendas);
            EXPECT_EQ(ECF().NumCupom().toInt(), coo);
        }
        EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'A'"), "0");
        if (c.Comanda) {
            EXPECT_EQ(Valor(QString("select CUPOM from COMANDA_CABECALHO where ID = %1").arg(comanda)), "S");
            EXPECT_EQ(Valor(QString("select count(*) from COMANDA_DETALHE where ID_COMANDA = %1").arg(comanda)), "1");
            EXPECT_EQ(FCaixa->ID_COMANDA, "");
        } else {
            EXPECT_TRUE(QFile::exists(PastaPrograma() + "vitem.txt"));
            EXPECT_FALSE(QFile::exists(PastaPrograma() + "vitem.venda"));
        }

        TesteAmbiente::Apaga(nota);
        TDialogosRoteiro dialogos;
        Pagamento(dialogos);
        FCaixa->Timer3Timer();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(gEstadoTerminal, 1);
        EXPECT_EQ(CargaDaVenda::Le().value_or(CargaDaVenda::TCarga()).IdVenda, gVendaCabecalho.Id);
        // The sale cancelled and the tab gone for the next case.
        UECF::EcfCancelaCupom();
        TVendaController::CancelaVenda(gVendaCabecalho, gListaVendaDetalhe);
        FCaixa->EsqueceCargaDaVenda();
        gEstadoTerminal = 0;
        Executa("delete from COMANDA_DETALHE");
        Executa("delete from COMANDA_CABECALHO");
        gRamoEmpresa = 0;
    }
}

TEST_P(CaixaTimers, CargaSemSemaforoImportadaNoSegundoTique)
{
    gConfiguracao.UsaIntegracao = 1;
    gConfiguracao.IdCaixa = 1;
    FDataModule->RemoteAppPath = PastaPrograma() + "remoto/";
    Escreve("remoto/Caixa1/carga.txt", "BANCO|1|\r\n");
    FCaixa->TimeIntegracaoTimer();
    EXPECT_EQ(TesteAmbiente::LeArquivo(PastaPrograma() + "remoto/Caixa1/semaforo"), QByteArray());
    EXPECT_TRUE(FCaixa->TimeIntegracao->isActive());
    EXPECT_FALSE(TFCargaPDV::Aberto());
    {
        TDialogosRoteiro dialogos;
        dialogos.Form([](QDialog& D) { return int(static_cast<TFCargaPDV&>(D).Tipo == 0 ? QDialog::Accepted : 0); },
                      "TFCargaPDV");
        FCaixa->TimeIntegracaoTimer();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(FCaixa->labelMensagens->text(), "Aguarde, Importando Dados");
    }
    EXPECT_TRUE(FCaixa->TimeIntegracao->isActive());
    // Without integration the poll stops.
    gConfiguracao.UsaIntegracao = 0;
    FCaixa->TimeIntegracaoTimer();
    EXPECT_FALSE(FCaixa->TimeIntegracao->isActive());
    TesteAmbiente::Apaga(PastaPrograma() + "remoto");
}

TEST_P(CaixaTimers, R02CompletadoDepoisDaReducao)
{
    Executa("insert into R02 (ID, CRZ, HASH_INCREMENTO) values (1, 10, -1)");
    Executa("insert into R02 (ID, CRZ, HASH_INCREMENTO) values (2, 11, -1)");
    gRZPendenteDataMovimento = QDate(2024, 3, 14);
    gRZPendenteVendaBruta = Currency::FromString("1234.56");
    FCaixa->ATUALIZAR02PENDENTE();
    const QString hora = FormatDateTime("hh:nn:ss", ECF().DataHoraUltimaReducaoZ());
    EXPECT_EQ(Linhas("select ID, HORA_EMISSAO, DATA_MOVIMENTO, VENDA_BRUTA, HASH_INCREMENTO from R02 order by ID"),
              QStringList({"1|<null>|<null>|<null>|0", "2|" + hora + "|2024-03-14|1234.56|0"}));
    // An update from outside leaves its mark; the program's own update clears it.
    Executa("update R02 set CRZ = 12 where ID = 2");
    EXPECT_EQ(Valor("select HASH_INCREMENTO from R02 where ID = 2"), "1");
    FCaixa->ATUALIZAR02();
    EXPECT_EQ(Valor("select HASH_INCREMENTO from R02 where ID = 2"), "0");
}

TEST_P(CaixaTimers, MesasAbertas)
{
    Executa("insert into RGERENCIAL (FUNCAO, CODIGO, GERENCIAL) values ('MesaAberta', 1, 'DIVERSOS')");
    Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, ABERTURA, TOTAL, HASH_INCREMENTO) "
            "values (3, 'MESA', 1, 'ABERTA', ?, 25.5, -1)",
            {QDateTime(QDate(2024, 3, 15), QTime(7, 30, 0))});
    Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, HASH_INCREMENTO) "
            "values (4, 'MESA', 1, 'FECHADA', -1)");
    Executa("delete from R06");
    Virtual.LinhasRelatorio.clear();
    FCaixa->mesaAberta();
    const QString texto = Virtual.LinhasRelatorio.join(QString());
    EXPECT_TRUE(texto.contains("************ MESAS ABERTAS ************")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("3 - 15/03/2024 07:30:00 - 25,50\n" + QString(48, '=') + "\n")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("4 - "));
    EXPECT_TRUE(texto.contains("FIM"));
    EXPECT_EQ(FDataModule->RGDESC, "DIVERSOS");
    EXPECT_EQ(Linhas("select DENOMINACAO from R06"), QStringList({"RG"}));

    // A printer that refuses the report: no document.
    Executa("delete from R06");
    ECF().AbreCupom();
    FCaixa->mesaAberta();
    EXPECT_EQ(Valor("select count(*) from R06"), "0");
    ECF().CancelaCupom();
}

// RZAUTOMATICAMENTE "S": a printer that demands the Z of yesterday in the minute 00:01
// gets it through the day-end routine (R02 of that day, movement closed with the
// printer's date, opening screen); at 00:02:00 or with a sale open nothing happens.
TEST_P(CaixaTimers, ReducaoZAutomatica)
{
    gRZAutomatico = "S";
    const int antes = Reducoes();
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 16), QTime(0, 2, 0)));
    FCaixa->Timer4Timer();
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 16), QTime(0, 1, 30)));
    gEstadoTerminal = 1;
    FCaixa->Timer4Timer();
    gEstadoTerminal = 0;
    EXPECT_EQ(Reducoes(), antes);

    TDialogosRoteiro dialogos;
    DiaPendente(dialogos);
    FCaixa->Timer4->start();
    FCaixa->Timer4Timer();
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_EQ(Reducoes(), antes + 1);
    EXPECT_EQ(Linhas("select DATA_MOVIMENTO, HASH_INCREMENTO from R02"), QStringList({"2024-03-15|0"}));
    EXPECT_EQ(Linhas("select STATUS_MOVIMENTO, DATA_FECHAMENTO from ECF_MOVIMENTO where ID = " + QString::number(Movimento)),
              QStringList({"F|2024-03-16"}));
    EXPECT_EQ(gRZPendente, "N");
    EXPECT_TRUE(FCaixa->Timer4->isActive());
}

// The normal day-end: refused while the movement is not closed; then urz.txt, the Z,
// state 3; run again on the blocked printer it prints no Z and ends the same way.
TEST_P(CaixaTimers, ReducaoZNormal)
{
    ECF().Desativar();
    {
        TIniFile ini(Estado());
        ini.WriteFloat("Variaveis", "VendaBruta", 1234.56);
    }
    ECF().Ativar();
    const int antes = Reducoes();
    {
        TDialogosRoteiro dialogos;
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFEncerraMovimento");
        dialogos.Mensagem(Dialogs::mrOk, "É Necessário Encerrar o Movimento Para Emitir a Redução Z!");
        UECF::EcfReducaoZ();
    }
    EXPECT_EQ(Reducoes(), antes);
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "urz.txt"));

    ReducaoZConfirmada();
    EXPECT_EQ(UECF::MensagemDiaEncerrado(),
              "Redução Z emitida: o movimento do dia 15/03/2024 está encerrado.\rA impressora fiscal fica bloqueada até a "
              "meia-noite; as vendas recomeçam em 16/03/2024, com a Leitura X que o sistema pede ao iniciar.");
    EXPECT_EQ(TesteAmbiente::LeArquivo(PastaPrograma() + "urz.txt"), "1234,56\r\n");
    EXPECT_EQ(Reducoes(), antes + 1);
    EXPECT_EQ(Linhas("select CRZ, DATA_MOVIMENTO from R02"), QStringList(QString("%1|2024-03-15").arg(antes + 1)));
    EXPECT_EQ(gEstadoTerminal, 3);
    EXPECT_EQ(FCaixa->labelMensagens->text(), "Movimento do ECF Encerrado.");

    FCaixa->MostraStatus(QString());
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Estado da Impressora: Bloqueada.");
        dialogos.Mensagem(Dialogs::mrOk);  // the day's registers file stored again
        dialogos.Mensagem(Dialogs::mrOk, UECF::MensagemDiaEncerrado());
        UECF::EcfReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(Reducoes(), antes + 1);
    EXPECT_EQ(FCaixa->labelMensagens->text(), "Movimento do ECF Encerrado.");
}

// A restaurant's day end with the tabs of the day open, a local account of the ordering
// program and a table of the map: each issued as a coupon before the Z, and listed with
// its opening and total in the open-tables report printed before the Z.
TEST_P(CaixaTimers, DiaDoRestauranteEmiteEListaAsMesasAbertas)
{
    gRamoEmpresa = 2;
    Executa("insert into RGERENCIAL (FUNCAO, CODIGO, GERENCIAL) values ('MesaAberta', 1, 'DIVERSOS')");
    Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, DATA_ABERT, ABERTURA, TOTAL, CONFERIDO, "
            "COO, CUPOM, HASH_INCREMENTO) values (7, 'MESA', 1, 'ABERTA', '2024-03-15', ?, 9, 'N', 0, 'N', -1)",
            {QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0))});
    Executa("insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ITEM, ID_PRODUTO, GTIN, PRODUTO, QTDE, "
            "VALOR, TOTAL, UNIDADE, ECF_ICMS_ST, CANCELADO, HASH_INCREMENTO) values (1, 7, 'MESA', 1, 1, 1, "
            "'7891000100103', 'CESTA BASICA', 2, 4.5, 9, 'UN', '18', 'N', -1)");
    ExecutaEm(ConexaoBalcao,
              "insert into TBCOMANDA_DETALHE (MESA, DATA, CODIGO_INTERNO, GTIN, PRODUTO, UNIDADE, ECF_ICMS_ST, QTDE, VALOR, "
              "TOTAL, ACRESCIMO, STATUS, SEL, CANCELADO, ID_VENDEDOR, HORA_ABERT) values (12, '2024-03-15', "
              "'7891000100110', '7891000100110', 'ARROZ', 'KG', '03', 1, 10, 10, 0, 'A', 'N', 'N', 1, '19:30:00')",
              {});
    Virtual.LinhasRelatorio.clear();
    const int antes = Reducoes();
    ReducaoZConfirmada();
    EXPECT_EQ(Reducoes(), antes + 1);
    EXPECT_EQ(Linhas("select STATUS_VENDA, VALOR_VENDA from ECF_VENDA_CABECALHO order by ID"),
              (QStringList{"F|9", "F|10"}));
    EXPECT_EQ(Linhas("select ID, STATUS from COMANDA_CABECALHO"), QStringList{"7|FECHADA"});
    EXPECT_EQ(Linhas("select MESA, STATUS from TBCOMANDA_DETALHE", ConexaoBalcao), QStringList{"12|F"});
    const QString relatorio = Virtual.LinhasRelatorio.join(QString());
    const QString iguais(48, '=');
    EXPECT_TRUE(relatorio.contains("************ MESAS ABERTAS ************\nMESA -  DATA E HORA  -   VALOR TOTAL\n"
                                   "7 - 15/03/2024 12:00:00 - 9,00\n" + iguais + "\n12 - 15/03/2024 19:30:00 - 10,00\n" +
                                   iguais + "\nFIM\n"))
        << relatorio.toStdString();
    // The report is a document of the day, before the Z.
    EXPECT_EQ(Linhas("select DENOMINACAO from R06"), QStringList{"RG"});
}

// A table of the map whose pending pre-sale another till holds (it is being sold there)
// is left to that till by the day end: no coupon, its lines open, and the open-tables
// report says so under it.
TEST_P(CaixaTimers, DiaDoRestauranteDeixaAMesaDeOutroCaixa)
{
    gRamoEmpresa = 2;
    Executa("insert into RGERENCIAL (FUNCAO, CODIGO, GERENCIAL) values ('MesaAberta', 1, 'DIVERSOS')");
    ExecutaEm(ConexaoBalcao,
              "insert into TBCOMANDA_DETALHE (MESA, DATA, CODIGO_INTERNO, GTIN, PRODUTO, UNIDADE, ECF_ICMS_ST, QTDE, VALOR, "
              "TOTAL, ACRESCIMO, STATUS, SEL, CANCELADO, ID_VENDEDOR, HORA_ABERT) values (12, '2024-03-15', "
              "'7891000100110', '7891000100110', 'ARROZ', 'KG', '03', 1, 10, 10, 0, 'A', 'N', 'N', 1, '19:30:00')",
              {});
    ExecutaEm(ConexaoBalcao,
              "insert into PRE_VENDA_CABECALHO (ID, DATA_PV, HORA_PV, SITUACAO, VALOR, MESA, TERMINAL_RESERVA) values "
              "(70, '2024-03-15', '20:00:00', 'P', 10, '12', '002/OUTRA')",
              {});
    Virtual.LinhasRelatorio.clear();
    ReducaoZConfirmada();
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
    EXPECT_EQ(Linhas("select MESA, STATUS from TBCOMANDA_DETALHE", ConexaoBalcao), QStringList{"12|A"});
    const QString relatorio = Virtual.LinhasRelatorio.join(QString());
    EXPECT_TRUE(relatorio.contains("12 - 15/03/2024 19:30:00 - 10,00\n   EM ATENDIMENTO NO CAIXA 002/OUTRA\n" +
                                   QString(48, '=') + "\nFIM\n"))
        << relatorio.toStdString();
}

// A Z whose registers the database refuses: the Z is printed all the same, the failure
// shows and the last R02 (an earlier Z's) keeps its time; the next start stores them as
// read before the Z, with the Z's time, and writes the day's registers file again.
TEST_P(CaixaTimers, ReducaoZSemRegistrosCompletadaNaPartida)
{
    const int antes = Reducoes();
    Executa("insert into R02 (ID, CRZ, HORA_EMISSAO, HASH_INCREMENTO) values (100, ?, '07:00:00', -1)", {antes});
    Executa(QString("alter table R02 add constraint R02_RECUSA check (CRZ <= %1)").arg(antes));
    {
        TDialogosRoteiro dialogos;
        dialogos.Form([](QDialog&) { return int(QDialog::Accepted); }, "TFEncerraMovimento");
        dialogos.Mensagem(Dialogs::mrOk);  // the registers not stored
        dialogos.Mensagem(Dialogs::mrOk);  // the day's registers file stored
        dialogos.Mensagem(Dialogs::mrOk, UECF::MensagemDiaEncerrado());
        UECF::EcfReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        ASSERT_EQ(dialogos.Mostrados().size(), 4);
        const QString aviso = dialogos.Mostrados()[1].Texto;
        EXPECT_TRUE(aviso.startsWith("Os registros desta Redução Z (R02 e R03) não foram gravados:\n"
                                     "Não foi possível gravar o registro R02 da Redução Z " +
                                     QString::number(antes + 1)))
            << aviso.toStdString();
        EXPECT_TRUE(aviso.endsWith("\nEles serão gravados na próxima abertura do sistema.")) << aviso.toStdString();
    }
    EXPECT_EQ(Reducoes(), antes + 1);
    EXPECT_EQ(Linhas("select ID, HORA_EMISSAO from R02"), QStringList("100|07:00:00"));
    EXPECT_EQ(Valor("select count(*) from SINTEGRA_60M"), "0");
    ASSERT_TRUE(QFile::exists(PastaPrograma() + "RegistrosZPendentes.txt"));

    // Still refused at the next start: shown, kept.
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        UECF::RetomaReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_TRUE(QFile::exists(PastaPrograma() + "RegistrosZPendentes.txt"));

    Executa("alter table R02 drop constraint R02_RECUSA");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);  // the day's registers file stored again
        UECF::RetomaReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    const QString hora = FormatDateTime("hh:nn:ss", ECF().DataHoraUltimaReducaoZ());
    EXPECT_EQ(Linhas("select CRZ, DATA_MOVIMENTO, HORA_EMISSAO from R02 order by CRZ"),
              QStringList({QString::number(antes) + "|<null>|07:00:00",
                           QString::number(antes + 1) + "|2024-03-15|" + hora}));
    // No sale that day: the thirteen fixed totalisers.
    EXPECT_EQ(Valor("select count(*) from R03 join R02 on R02.ID = R03.ID_R02 where R02.CRZ = " +
                    QString::number(antes + 1)),
              "13");
    EXPECT_EQ(Valor("select CRZ from SINTEGRA_60M"), QString::number(antes + 1));
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "RegistrosZPendentes.txt"));
    UECF::RetomaReducaoZ();  // nothing more to do: no dialog
    EXPECT_EQ(Valor("select count(*) from R02"), "2");
}

// Registers kept for the next start of a Z the printer has not made (a stop between their
// read and the printer's Z) or of a day to come are dropped, not stored: the database is
// never put ahead of the printer, and no file is written for them.
TEST_P(CaixaTimers, RegistrosDeReducaoZNaoFeitaDescartados)
{
    const int antes = Reducoes();
    UPAF::TRegistrosZ lidos = UPAF::LeRegistrosZ();
    ASSERT_EQ(lidos.R02.CRZ, antes + 1);
    const QByteArray naoFeita = UPAF::TextoRegistrosZ(lidos);
    lidos.R02.DataMovimento = "2100-12-31";
    const QByteArray futura = UPAF::TextoRegistrosZ(lidos);
    ApagaArquivosDoDia(QDate(2024, 3, 15));
    for (const QByteArray& nota : {naoFeita, futura}) {
        Escreve("RegistrosZPendentes.txt", nota);
        TDialogosRoteiro dialogos;
        UECF::RetomaReducaoZ();
        EXPECT_FALSE(QFile::exists(PastaPrograma() + "RegistrosZPendentes.txt"));
        EXPECT_EQ(Valor("select count(*) from R02"), "0");
        EXPECT_EQ(QDir(PastaPrograma()).entryList({"*15032024.txt", "*31122100.txt"}, QDir::Files), QStringList());
    }
}

// A Z made without the back office (whose DAVs the day's registers file lists): the Z is
// done, and its file, which cannot be made, is said with the reason and left to the next
// start; a start still without the back office says it again; once the back office is
// back the start makes it and says so. A day left pending without a Z in the database
// (a rebuild a stop cut short) has no file to make: it goes, unsaid.
TEST_P(CaixaTimers, ArquivoDoDiaSemBalcaoFeitoNaPartida)
{
    const QString pendentes = PastaPrograma() + "ArquivosZPendentes.txt";
    const auto arquivosDoDia = [] { return QDir(PastaPrograma()).entryList({"*15032024.txt"}, QDir::Files); };
    // The day files an earlier case of the folder wrote.
    for (const QString& a : arquivosDoDia())
        TesteAmbiente::Apaga(PastaPrograma() + a);
    TesteAmbiente::Apaga(PastaPrograma() + "REDUCAOZ");
    FDataModule->ConexaoBalcao().close();
    const auto naoGerado = [](const TDialogosRoteiro& Dialogos, int Indice) {
        const QString aviso = Dialogos.Mostrados().value(Indice).Texto;
        EXPECT_TRUE(aviso.startsWith("O arquivo de registros PAF-ECF deste dia não foi gerado:\r15/03/2024: "))
            << aviso.toStdString();
        EXPECT_TRUE(aviso.endsWith("\rEle será gerado na próxima abertura do sistema.")) << aviso.toStdString();
    };
    {
        TDialogosRoteiro dialogos;
        dialogos.Form([](QDialog&) { return int(QDialog::Accepted); }, "TFEncerraMovimento");
        dialogos.Mensagem(Dialogs::mrOk);  // the day's registers file not made
        dialogos.Mensagem(Dialogs::mrOk, UECF::MensagemDiaEncerrado());
        UECF::EcfReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        naoGerado(dialogos, 1);
    }
    EXPECT_EQ(Valor("select count(*) from R02 where DATA_MOVIMENTO = '2024-03-15'"), "1");
    EXPECT_EQ(TesteAmbiente::LeArquivo(pendentes), "15/03/2024\r\n");
    EXPECT_TRUE(arquivosDoDia().isEmpty());
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        UECF::RetomaReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        naoGerado(dialogos, 0);
    }
    EXPECT_TRUE(arquivosDoDia().isEmpty());

    // With the back office back, the day's file is made and said once with the days made
    // (14/03, a day with no Z of the till, is dropped).
    Escreve("ArquivosZPendentes.txt", "14/03/2024\r\n15/03/2024\r\n");
    ASSERT_TRUE(FDataModule->ConexaoBalcao().open());
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Arquivos de registros PAF-ECF de Reduções Z que ficaram por gerar, gerados "
                                         "agora: 15/03/2024.");
        UECF::RetomaReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        ASSERT_EQ(arquivosDoDia().size(), 1);
    }
    EXPECT_FALSE(QFile::exists(pendentes));
    EXPECT_TRUE(TesteAmbiente::LeArquivo(PastaPrograma() + arquivosDoDia()[0]).contains("\r\nR01"));
    UECF::RetomaReducaoZ();  // nothing more to do: no dialog
}

// The pending Z at start-up with yesterday's movement open: the movement is closed
// with the printer's date, its closing report printed and the opening screen shown.
TEST_P(CaixaTimers, ReducaoZPendenteNaPartida)
{
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 16), QTime(9, 0, 0)));
    Virtual.LinhasRelatorio.clear();
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrYes, "É necessário emitir uma Redução Z. Deseja fazer isso agora?");
    DiaPendente(dialogos);
    FCaixa->VerificaEstadoImpressora();
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_EQ(Linhas("select STATUS_MOVIMENTO, DATA_FECHAMENTO from ECF_MOVIMENTO where ID = " + QString::number(Movimento)),
              QStringList({"F|2024-03-16"}));
    EXPECT_TRUE(Virtual.LinhasRelatorio.join(QString()).contains("FECHAMENTO DE CAIXA"));
    EXPECT_EQ(Linhas("select DATA_MOVIMENTO from R02"), QStringList({"2024-03-15"}));
    // The day goes on: its own Z later in this run is a day-end's (its closing screen, its
    // registers file, the closed day said), not the past day's again.
    EXPECT_EQ(gRZPendente, "N");
    AbreMovimento();
    FCaixa->LeMovimentoAberto();
    ReducaoZConfirmada();
    EXPECT_EQ(Linhas("select DATA_MOVIMENTO from R02 order by CRZ"), QStringList({"2024-03-15", "2024-03-16"}));
}

// A restaurant account whose day-end issue a stop interrupted once the printer had
// closed its coupon (its note left, its sale stored without payment): the next start
// settles it before anything else, also when the printer demands the past day's Z and
// the operator leaves the Z for later, so its payment is in place before any movement
// closing or day's registers: the account closed with that coupon, its payment stored,
// once.
TEST_P(CaixaTimers, ContaInterrompidaNoFimDoDiaConcluidaNaPartida)
{
    Produto(3, "3", "REFRIGERANTE", "5");
    Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, DATA_ABERT, TOTAL, CUPOM, "
            "HASH_INCREMENTO) values (15, 'MESA', 1, 'ABERTA', ?, 10, 'N', -1)",
            {QDate(2024, 3, 14)});
    Executa("insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ID_PRODUTO, QTDE, VALOR, TOTAL, "
            "CANCELADO, HASH_INCREMENTO) values (1, 15, 'MESA', 1, 3, 2, 5, 10, 'N', -1)");
    const QString cancelados = ECF().NumCFC().trimmed();
    const int coo = ECF().NumCupom().toInt() + 1, ccf = ECF().NumCCF().toInt() + 1;
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "ContaEmCurso.txt",
                                  QString("MESA;1;15;%1;%2;%3\r\n").arg(coo).arg(ccf).arg(cancelados).toLatin1());
    ECF().AbreCupom();
    ECF().VendeItem("3", "REFRIGERANTE", "18", 2, 5);
    ECF().SubtotalizaCupom(0);
    ECF().EfetuaPagamento(ECF().AchaFPGDescricao("DINHEIRO", false, true, true)->Indice(), 10);
    ECF().FechaCupom();
    ASSERT_EQ(ECF().NumCupom().toInt(), coo);
    Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, STATUS_VENDA, COO, CCF, SERIE_ECF, VALOR_VENDA, "
            "VALOR_FINAL, DATA_VENDA) values (50, ?, 'F', ?, ?, 'BE0123', 10, 10, ?)",
            {Movimento, coo, ccf, QDate(2024, 3, 15)});

    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 16), QTime(9, 0, 0)));
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrNo, "É necessário emitir uma Redução Z. Deseja fazer isso agora?");
    FCaixa->VerificaEstadoImpressora();
    UECF::RetomaReducaoZ();
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_EQ(Linhas("select STATUS, COO_CUPOM from COMANDA_CABECALHO where ID = 15"),
              QStringList({"FECHADA|" + QString::number(coo)}));
    EXPECT_EQ(Linhas("select STATUS_VENDA from ECF_VENDA_CABECALHO where ID = 50"), QStringList({"F"}));
    EXPECT_EQ(Linhas("select VALOR, ESTORNO from ECF_TOTAL_TIPO_PGTO where ID_ECF_VENDA_CABECALHO = 50"),
              QStringList({"10|N"}));
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "ContaEmCurso.txt"));
    // The movement is still open: the day's closing comes after, with the payment.
    EXPECT_EQ(Linhas("select STATUS_MOVIMENTO from ECF_MOVIMENTO where ID = " + QString::number(Movimento)),
              QStringList({"A"}));
}

// The day-end stopped inside its closing screen (the till dies there), and the start-up
// after it: before the movement closed nothing is asked (the day-end is done again from
// the menu); after it, the start-up asks for the Z and asks again at the next start when
// refused; a printer demanding the past day's Z is left to the start-up's own question
// (one movement, one Z, one R02). The same-day Z on Yes is the crash harness's.
TEST_P(CaixaTimers, ReducaoZInterrompidaNaPartida)
{
    const int antes = Reducoes();
    const auto paraNoFechamento = [](bool Fecha) {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [Fecha](QDialog& F) -> int {
                if (Fecha) {
                    TDialogosRoteiro fim;
                    fim.Mensagem(Dialogs::mrOk, "Movimento encerrado com sucesso.");
                    static_cast<TFEncerraMovimento&>(F).ConfirmaF();
                }
                throw std::runtime_error("parada");
            },
            "TFEncerraMovimento");
        EXPECT_THROW(UECF::EcfReducaoZ(), std::runtime_error);
    };
    const auto partida = [](std::initializer_list<Dialogs::TResposta> Respostas) {
        TDialogosRoteiro dialogos;
        for (Dialogs::TResposta r : Respostas)
            dialogos.Mensagem(r, "É necessário emitir uma Redução Z. Deseja fazer isso agora?");
        UECF::RetomaReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    };
    paraNoFechamento(false);
    partida({});
    EXPECT_EQ(Valor("select STATUS_MOVIMENTO from ECF_MOVIMENTO"), "A");
    // Stopped again, after the closing screen closed the movement.
    paraNoFechamento(true);
    ASSERT_EQ(Valor("select STATUS_MOVIMENTO from ECF_MOVIMENTO"), "F");
    partida({Dialogs::mrNo});
    partida({Dialogs::mrNo});
    EXPECT_EQ(Reducoes(), antes);
    // The next day the printer demands the Z: the start-up's own question runs it, as
    // the pending Z of the past day, and the mark goes with it. Its registers file is
    // written and said; with no certificate configured no Bloco X file is signed, and no
    // error is shown for it (the day-end's Z needs none either).
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 16), QTime(9, 0, 0)));
    ASSERT_EQ(ECF().Estado(), estRequerZ);
    partida({});
    ApagaArquivosDoDia(QDate(2024, 3, 15));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "É necessário emitir uma Redução Z. Deseja fazer isso agora?")
            .Form([](QDialog& D) { return int(static_cast<TFCargaPDV&>(D).Tipo == 5 ? QDialog::Accepted : 0); },
                  "TFCargaPDV")
            .Mensagem(Dialogs::mrOk);
        FCaixa->VerificaEstadoImpressora();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        ASSERT_FALSE(dialogos.Mostrados().isEmpty());
        EXPECT_TRUE(dialogos.Mostrados().last().Texto.startsWith("Arquivo armazenado em: "))
            << dialogos.Mostrados().last().Texto.toStdString();
    }
    EXPECT_EQ(Reducoes(), antes + 1);
    EXPECT_EQ(Linhas("select STATUS_MOVIMENTO from ECF_MOVIMENTO"), QStringList({"F"}));
    EXPECT_EQ(Linhas("select DATA_MOVIMENTO from R02"), QStringList({"2024-03-15"}));
    partida({});
}

// The mark of a day-end under way is held against the clock, the printer and the database
// before the start acts on it: with the movement closed (as the day-end's closing leaves
// it), only the mark of today's Z not done, at the printer's counter, asks for the Z and
// stays while refused; a mark of the past, of a day to come, of another day, ahead of the
// printer's counter or that is no mark is dropped, and nothing is asked, printed or
// written for it.
TEST_P(CaixaTimers, MarcaDaReducaoZConferidaNaPartida)
{
    Executa("update ECF_MOVIMENTO set STATUS_MOVIMENTO = 'F', DATA_FECHAMENTO = '2024-03-15'");
    const QByteArray crz = QByteArray::number(Reducoes());
    const QStringList arquivosAntes = QDir(PastaPrograma()).entryList({"*.txt"}, QDir::Files);
    struct TCaso {
        const char* Nome;
        QByteArray Marca;
        bool Pergunta;  // the Z asked for (refused), the mark kept
    };
    const QList<TCaso> casos = {
        {"passado", "0;01/01/1900", false},
        {"futuro", "0;31/12/2100", false},
        {"outro dia", crz + ";14/03/2024", false},
        {"à frente do contador", QByteArray::number(crz.toInt() + 8) + ";15/03/2024", false},
        {"ilegível", "lixo", false},
        {"sem dia", crz + ";", false},
        {"o dia de hoje", crz + ";15/03/2024", true},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Escreve("ZEmCurso.txt", c.Marca + "\r\n");
        TDialogosRoteiro dialogos;
        if (c.Pergunta)
            dialogos.Mensagem(Dialogs::mrNo, "É necessário emitir uma Redução Z. Deseja fazer isso agora?");
        UECF::RetomaReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(QFile::exists(PastaPrograma() + "ZEmCurso.txt"), c.Pergunta);
        EXPECT_EQ(Reducoes(), crz.toInt());
        TesteAmbiente::Apaga(PastaPrograma() + "ZEmCurso.txt");
        EXPECT_EQ(QDir(PastaPrograma()).entryList({"*.txt"}, QDir::Files), arquivosAntes);
    }
}

// A mark whose Z the printer made, but which the database holds as a Z of another day (a
// mark left from long ago): dropped, no registers file written for its day.
TEST_P(CaixaTimers, MarcaDeOutraReducaoZDescartada)
{
    ApagaArquivosDoDia(QDate(2024, 3, 15));
    Executa("update ECF_MOVIMENTO set STATUS_MOVIMENTO = 'F', DATA_FECHAMENTO = '2024-03-15'");
    const int crz = Reducoes();
    UPAF::GravaR02R03();
    ECF().ReducaoZ();
    ASSERT_EQ(Reducoes(), crz + 1);
    Escreve("ZEmCurso.txt", QByteArray::number(crz) + ";01/03/2024\r\n");
    TDialogosRoteiro dialogos;
    UECF::RetomaReducaoZ();
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "ZEmCurso.txt"));
    EXPECT_EQ(QDir(PastaPrograma()).entryList({"*01032024.txt", "*15032024.txt"}, QDir::Files), QStringList());
}

// A list of days whose registers files are pending, damaged to ten thousand lines: the
// days of a Z of the till, once each, are made oldest first, at most 31 at a start; a line
// that is no day, a day with no Z, a day to come or one that holds its file already is
// dropped (the file kept as it is); one message names the days made and says the others
// wait; the list holds the days left, then nothing.
TEST_P(CaixaTimers, ArquivosPendentesConferidosNaPartida)
{
    ApagaArquivosDoDia(QDate(2024, 3, 15));
    const QDate primeiro(2024, 1, 1);
    const int dias = 40;
    for (int i = 0; i < dias; ++i)
        Executa("insert into R02 (ID, SERIE_ECF, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL) values "
                "(?, 'OUTRA', ?, ?, 1, ?, 0, 0)",
                {900 + i, i + 1, 10 * i, primeiro.addDays(i)});
    const auto dia = [](const QDate& D) { return D.toString("dd/MM/yyyy"); };
    // The tenth day holds its file already.
    const QString comArquivo = UPAF::ArquivoDoDiaReducaoZ(primeiro.addDays(9));
    TesteAmbiente::EscreveArquivo(comArquivo, "arquivo de antes\r\n");
    QByteArray lista;
    for (int i = dias - 1; i >= 0; --i)
        lista += dia(primeiro.addDays(i)).toLatin1() + "\r\n" + dia(primeiro.addDays(i)).toLatin1() + "\r\n";
    for (int i = 0; lista.count('\n') < 9995; ++i)
        lista += dia(QDate(1990, 1, 1).addDays(i)).toLatin1() + "\r\n";
    lista += "31/12/2100\r\n32/13/2024\r\nlixo\r\n\r\n15/03/2024\r\n";
    ASSERT_GE(lista.count('\n'), 10000);
    Escreve("ArquivosZPendentes.txt", lista);

    QStringList feitos, restantes;
    for (int i = 0; i < dias; ++i)
        if (i != 9)
            (feitos.size() < 31 ? feitos : restantes) << dia(primeiro.addDays(i));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Arquivos de registros PAF-ECF de Reduções Z que ficaram por gerar, gerados "
                                         "agora: " + feitos.join(", ") +
                                             ".\rOutros 8 dias ficam para as próximas aberturas do sistema (31 por vez).");
        UECF::RetomaReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(QString::fromLatin1(TesteAmbiente::LeArquivo(PastaPrograma() + "ArquivosZPendentes.txt")),
              restantes.join("\r\n") + "\r\n");
    for (const QString& d : feitos)
        EXPECT_TRUE(QFile::exists(UPAF::ArquivoDoDiaReducaoZ(QDate::fromString(d, "dd/MM/yyyy")))) << d.toStdString();
    EXPECT_EQ(TesteAmbiente::LeArquivo(comArquivo), "arquivo de antes\r\n");
    EXPECT_FALSE(QFile::exists(UPAF::ArquivoDoDiaReducaoZ(QDate(1990, 1, 1))));
    EXPECT_FALSE(QFile::exists(UPAF::ArquivoDoDiaReducaoZ(QDate(2024, 3, 15))));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Arquivos de registros PAF-ECF de Reduções Z que ficaram por gerar, gerados "
                                         "agora: " + restantes.join(", ") + ".");
        UECF::RetomaReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "ArquivosZPendentes.txt"));
    for (int i = 0; i < dias; ++i)
        TesteAmbiente::Apaga(UPAF::ArquivoDoDiaReducaoZ(primeiro.addDays(i)));
}

// A cash receipt left open on the printer by a stopped till (with or without its item):
// the start-up cancels it, so the printer is free for the top-up done again; nothing of
// the interrupted one was stored.
TEST_P(CaixaTimers, ComprovanteNaoFiscalAbertoNaPartida)
{
    TZIVoECF& ecf = ECF();
    QString suprimento = "SUPRIMENTO";
    ecf.ProgramaComprovanteNaoFiscal(suprimento, "+");
    for (const bool comItem : {false, true}) {
        SCOPED_TRACE(comItem ? "com item" : "sem item");
        ecf.AbreNaoFiscal();
        if (comItem)
            ecf.RegistraItemNaoFiscal(ecf.AchaCNFDescricao("SUPRIMENTO", true, true)->Indice(), 50);
        ASSERT_EQ(ecf.Estado(), estNaoFiscal);
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, "Existe um comprovante não fiscal aberto. Comprovante será cancelado.");
            FCaixa->VerificaEstadoImpressora();
            EXPECT_EQ(dialogos.Pendentes(), 0);
        }
        EXPECT_EQ(ecf.Estado(), estLivre);
        EXPECT_NE(gEstadoTerminal, 3);
        EXPECT_EQ(Valor("select count(*) from ECF_SUPRIMENTO"), "0");
        UECF::EcfSuprimento("TROCO", 50);  // an unexpected failure dialog fails the test
        EXPECT_EQ(ecf.Estado(), estLivre);
    }
}

// Fuel station before a coupon: the highest CRZ of R02 (not the last row read) against
// the printer's; a new day without sales issues the pending fuelings and starts the
// nozzles' new period.
TEST_P(CaixaTimers, VerificaR2AntesDoCupom)
{
    gRamoEmpresa = 3;
    const int crz = Reducoes();
    Executa("insert into R02 (ID, CRZ, HASH_INCREMENTO) values (1, ?, -1)", {crz});
    Executa("insert into R02 (ID, CRZ, HASH_INCREMENTO) values (2, ?, -1)", {crz - 1});
    gEmIntervencao = "S";
    FCaixa->VerificaR2Antescupom();
    EXPECT_EQ(gEmIntervencao, "N");
    Executa("delete from R02 where ID = 1");
    Executa("delete from R06");
    FCaixa->VerificaR2Antescupom();
    EXPECT_EQ(Valor("select count(*) from R06"), "0");
    // VerificaR2 prints the totaliser report between the two.
    FCaixa->VerificaR2();
    EXPECT_EQ(Linhas("select DENOMINACAO from R06"), QStringList({"RG"}));
}

// A fuel station's day end with fuelings the printer would refuse (0 and negative litres,
// a nozzle the till does not know): the Z is made; the good fueling is sold, the others
// set aside and listed after the pump meters in the totaliser report printed before it.
TEST_P(CaixaTimers, ReducaoZDoPostoComAbastecimentosRecusados)
{
    gRamoEmpresa = 3;
    Produto(50, "50", "GASOLINA COMUM", "5.899", 1000, 1);
    Executa("insert into TANQUE (ID, NUMERO_TANQUE, ID_PRODUTO, ESTOQUE) values (1, '01', 50, 10000)");
    Executa("insert into BOMBA (ID, NUMERO_BOMBA) values (1, 3)");
    Executa("insert into BICO (ID, ID_TANQUE, ID_BOMBA, NUMERO_BICO, PRECO_BICO, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, "
            "VOLUME_VENDAS) values (7, 1, 1, 12, 5.899, 1000, 1010, 0)");
    const QString insere = "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, "
                           "VALOR_UNITARIO, VALOR_TOTAL, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, CRZ) values (?, "
                           "'2024-03-15', '09:00:00', ?, 5.899, ?, ?, ?, 0)";
    Executa(insere, {7, "0", "0", 1000, 1000});
    Executa(insere, {7, "-2", "-11.80", 1000, 1000});
    Executa(insere, {9, "10", "58.99", 500, 510});
    Executa(insere, {7, "10", "58.99", 1000, 1010});
    const int antes = Reducoes();
    Virtual.LinhasRelatorio.clear();
    ReducaoZConfirmada();
    EXPECT_EQ(Reducoes(), antes + 1);
    EXPECT_EQ(Linhas("select STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO order by ID"),
              (QStringList{"0|Recusado", "0|Recusado", "0|Recusado", "1|Cupom Emitido"}));
    EXPECT_EQ(Linhas("select VALOR_VENDA from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'"), QStringList{"58.99"});
    const QString relatorio = Virtual.LinhasRelatorio.join(QString());
    EXPECT_TRUE(relatorio.contains("Tanque:01 Bomba:3 Bico:12")) << relatorio.toStdString();
    EXPECT_TRUE(relatorio.contains("ABASTECIMENTOS RECUSADOS")) << relatorio.toStdString();
    EXPECT_TRUE(relatorio.contains("Bico 9 nao cadastrado")) << relatorio.toStdString();
    // The nozzles start a new period.
    EXPECT_EQ(Linhas("select ENCERRANTE_INICIAL, VOLUME_VENDAS from BICO"), QStringList{"1010|0"});
}

// The automatic coupon file is handed to the batch issue while the printer is active.
TEST_P(CaixaTimers, CupomAutomatico)
{
    Escreve("VC01.txt", "VC|1\r\n");
    FCaixa->Timer4->start();
    gEstadoTerminal = 1;
    FCaixa->Timer4Timer();
    EXPECT_TRUE(QFile::exists(PastaPrograma() + "VC01.txt"));
    gEstadoTerminal = 0;
    FCaixa->Timer4Timer();
    // Taken by the automatic coupon (renamed while it is read).
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "VC01.txt"));
    EXPECT_TRUE(FCaixa->Timer4->isActive());
}

PDV_TESTE_NOS_BANCOS(CaixaTimers);

}  // namespace
