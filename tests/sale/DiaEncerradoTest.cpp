// The day a Redução Z closes, on the virtual printer: the till says so after the Z and
// at every start on that day, opens no movement on it, explains the X reading the
// blocked printer refuses; a start after a stop at the Z recognises the Z the printer
// made; a Z counter that cannot number the Z stops the day-end before anything.
#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "RelogioTeste.h"
#include "UECF.h"
#include "UPAF.h"
#include "UPAFArquivos.h"

#include <QDir>

namespace {

class DiaEncerrado : public TesteCaixa {
protected:
    void SetUp() override
    {
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(8, 0, 0)));
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        Movimento = AbreMovimento();
        Inicia();
        ASSERT_EQ(gMovimento.Id, Movimento);
        gRZPendente = "N";
    }
    void TearDown() override
    {
        gRZPendente.clear();
        for (const char* f : {"urz.txt", "ZEmCurso.txt", "RegistrosZPendentes.txt"})
            TesteAmbiente::Apaga(PastaPrograma() + f);
        TesteCaixa::TearDown();
    }
    int Reducoes() { return ECF().NumCRZ().toInt(); }
    // The day-end from the menu, its closing screen confirmed (the movement closed).
    void ReducaoZ()
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [this](QDialog&) {
                Executa("update ECF_MOVIMENTO set STATUS_MOVIMENTO = 'F'");
                return int(QDialog::Accepted);
            },
            "TFEncerraMovimento");
        dialogos.Mensagem(Dialogs::mrOk);  // the day's registers file stored
        dialogos.Mensagem(Dialogs::mrOk, UECF::MensagemDiaEncerrado());
        UECF::EcfReducaoZ();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    int Movimento = 0;
};

// After the Z the day is closed: said at once, at a start on the same day (which opens no
// movement, nor does the menu), and the refused X reading is explained; the next day the
// X reading opens the day and a movement is offered.
TEST_P(DiaEncerrado, DiaFechadoPelaReducaoZ)
{
    const int antes = Reducoes();
    ReducaoZ();
    ASSERT_EQ(Reducoes(), antes + 1);
    ASSERT_TRUE(UECF::DiaEncerrado());
    EXPECT_EQ(UECF::MensagemDiaEncerrado(),
              "Redução Z emitida: o movimento do dia 15/03/2024 está encerrado.\rA impressora fiscal fica bloqueada até a "
              "meia-noite; as vendas recomeçam em 16/03/2024, com a Leitura X que o sistema pede ao iniciar.");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk,
                          "A Leitura X não pode ser emitida: a Redução Z de hoje já foi emitida e a impressora fiscal "
                          "fica bloqueada até a meia-noite.\rLeituras e vendas recomeçam em 16/03/2024.");
        UECF::EcfLeituraX();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    // A start on the closed day: no movement offered, from the start or the menu.
    for (bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "partida");
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, UECF::MensagemDiaEncerrado());
        if (menu)
            FCaixa->IniciaMovimento();
        else
            Inicia();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(Valor("select count(*) from ECF_MOVIMENTO"), "1");
    }
    // The next day: the X reading the start asks for, then the movement opened (the
    // operator's login is off here).
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 16), QTime(8, 0, 0)));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "É necessário emitir uma Leitura X. Deseja fazer isso agora?");
        Inicia();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_FALSE(UECF::DiaEncerrado());
    EXPECT_EQ(Valor("select count(*) from ECF_MOVIMENTO where STATUS_MOVIMENTO = 'A'"), "1");
}

// A stop after the printer made the Z (its records stored before it, as the day-end
// stores them), before the day-end's end: the start completes the day (its registers
// file) and asks for no other Z, whether it sees the Z by the printer's counter past the
// mark or by the printer blocked by today's Z; then the day is closed.
TEST_P(DiaEncerrado, ReducaoZFeitaAntesDaParada)
{
    for (bool contadorNaMarca : {false, true}) {
        SCOPED_TRACE(contadorNaMarca ? "bloqueada" : "contador");
        // The day's file an earlier test of the folder wrote: the start writes it.
        for (const QString& a : QDir(PastaPrograma()).entryList({"*" + Hoje().toString("ddMMyyyy") + ".txt"}, QDir::Files))
            TesteAmbiente::Apaga(PastaPrograma() + a);
        const int antes = Reducoes();
        Executa("update ECF_MOVIMENTO set STATUS_MOVIMENTO = 'F'");
        UPAF::GravaR02R03();
        ECF().ReducaoZ();
        ASSERT_EQ(Reducoes(), antes + 1);
        TesteAmbiente::EscreveArquivo(PastaPrograma() + "ZEmCurso.txt",
                                      QByteArray::number(contadorNaMarca ? antes + 1 : antes) + ";" +
                                          Hoje().toString("dd/MM/yyyy").toLatin1() + "\r\n");
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk);  // the day's registers file stored
            dialogos.Mensagem(Dialogs::mrOk, UECF::MensagemDiaEncerrado());
            Inicia();
            EXPECT_EQ(dialogos.Pendentes(), 0);
            for (const TDialogoMostrado& d : dialogos.Mostrados())
                EXPECT_FALSE(d.Texto.contains("Redução Z. Deseja")) << d.Texto.toStdString();
        }
        EXPECT_EQ(Reducoes(), antes + 1);
        EXPECT_FALSE(QFile::exists(PastaPrograma() + "ZEmCurso.txt"));
        EXPECT_EQ(Valor("select count(*) from ECF_MOVIMENTO"), "1");
        // The next day again, for the other case.
        RelogioTeste().Ajusta(RelogioTeste().Agora().addDays(1));
        ECF().LeituraX();
        Executa("update ECF_MOVIMENTO set STATUS_MOVIMENTO = 'A'");
    }
}

// A day closed while the back office refused the close of the DAV its coupon sold, the
// day's registers file left for the next start (which lists the back office's DAVs): that
// start closes the DAV with its coupon first, so the file lists it sold by that coupon.
TEST_P(DiaEncerrado, ArquivoFeitoNaPartidaTrazODAVVendido)
{
    Produto(1, "7891000100103", "CAFE", "25.5");
    ExecutaEm(ConexaoBalcao,
              "insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, DATA_EMISSAO, HORA_EMISSAO, SITUACAO, VALOR, "
              "NDV) values (640, '640', 'CLIENTE', ?, '07:30:00', 'P', 25.5, '640')",
              {QDate(2024, 3, 15)});
    ExecutaEm(ConexaoBalcao,
              "insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, "
              "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO) values (640, '640', ?, "
              "1, 1, 1, 25.5, 25.5, 'N', '7891000100103', 'CAFE', 'UN')",
              {QDate(2024, 3, 15)});
    // The back office refuses the DAV's close (as one out of reach).
    const bool firebird = Tipo() == BancoDados::bdFirebird;
    if (firebird) {
        ExecutaEm(ConexaoBalcao, "create exception E_DAV_FORA 'retaguarda fora'", {});
        ExecutaEm(ConexaoBalcao,
                  "create trigger DAV_FORA for DAV_CABECALHO before update as begin if (new.SITUACAO = 'E') then "
                  "exception E_DAV_FORA; end",
                  {});
    } else {
        ExecutaEm(ConexaoBalcao,
                  "create trigger DAV_FORA before update on DAV_CABECALHO for each row begin if NEW.SITUACAO = 'E' then "
                  "signal sqlstate '45000' set message_text = 'retaguarda fora'; end if; end",
                  {});
    }
    FCaixa->CarregaDAV(640);
    PagaEmDinheiro("25,50");
    const QString coo = Valor("select COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'");
    ASSERT_FALSE(coo.isEmpty());
    ASSERT_TRUE(QFile::exists(PastaPrograma() + "DocumentosVendidos.ini"));
    // The day closed; its registers file left for the next start.
    for (const QString& a : QDir(PastaPrograma()).entryList({"*" + Hoje().toString("ddMMyyyy") + ".txt"}, QDir::Files))
        TesteAmbiente::Apaga(PastaPrograma() + a);
    Executa("update ECF_MOVIMENTO set STATUS_MOVIMENTO = 'F'");
    UPAF::GravaR02R03();
    ECF().ReducaoZ();
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "ArquivosZPendentes.txt", "15/03/2024\r\n");
    ExecutaEm(ConexaoBalcao, "drop trigger DAV_FORA", {});
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Arquivos de registros PAF-ECF de Reduções Z que ficaram por gerar, gerados "
                                         "agora: 15/03/2024.");
        dialogos.Mensagem(Dialogs::mrOk, UECF::MensagemDiaEncerrado());
        Inicia();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "DocumentosVendidos.ini"));
    EXPECT_EQ(Linhas("select SITUACAO, COO from DAV_CABECALHO where ID = 640", ConexaoBalcao), QStringList{"E|" + coo});
    const QStringList d2 = QString::fromLatin1(TesteAmbiente::LeArquivo(UPAF::ArquivoDoDiaReducaoZ(QDate(2024, 3, 15))))
                               .split("\r\n")
                               .filter(QRegularExpression("^D2.*0000000640"));
    ASSERT_EQ(d2.size(), 1);
    EXPECT_TRUE(d2[0].contains(coo.rightJustified(6, u'0'))) << d2[0].toStdString();
    TesteAmbiente::Apaga(PastaPrograma() + "ArquivosZPendentes.txt");
}

// A Z counter that cannot number the day's Z (its records would fall on another Z's)
// stops the day-end before the movement is closed, the mark written or anything deleted.
TEST_P(DiaEncerrado, ContadorQueNaoNumeraParaAntesDoFechamento)
{
    const int antes = Reducoes();
    Executa(QString("insert into R02 (ID, SERIE_ECF, CRZ, DATA_MOVIMENTO, HASH_INCREMENTO) values (900, 'BE0123', %1, "
                    "'2024-03-10', -1)")
                .arg(antes + 1));
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, QString("A impressora fiscal informa o contador de Reduções Z %1, mas a Redução Z %2 "
                                             "do dia 10/03/2024 desta impressora (série BE0123) já está registrada.\rA "
                                             "Redução Z não foi emitida e nenhum registro foi apagado: verifique a "
                                             "impressora fiscal.")
                                         .arg(antes)
                                         .arg(antes + 1));
    UECF::EcfReducaoZ();
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_EQ(Reducoes(), antes);
    EXPECT_EQ(Valor("select STATUS_MOVIMENTO from ECF_MOVIMENTO"), "A");
    EXPECT_EQ(Linhas("select ID from R02"), QStringList({"900"}));
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "ZEmCurso.txt"));
}

PDV_TESTE_NOS_BANCOS(DiaEncerrado);

}  // namespace
