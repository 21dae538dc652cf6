/*
 * Checks the movement, closing and shift controllers in two places: the rows they store and the
 * text lines they write under the Script folder for integration. The clock is fixed because its
 * date and time become part of each line's key. Tests insert their rows through the fixture's
 * helpers, call a controller, then read back the table or the file's raw bytes. The Script files
 * grow by appending, so the folder is removed before and after each test.
 */
#include "Ambiente.h"
#include "FechamentoController.h"
#include "MovimentoController.h"
#include "RelogioTeste.h"
#include "TurnoController.h"
#include "VendaTeste.h"

#include <QDir>

namespace {

// Shift 1, desk 1 "CAIXA 01", operator 2 and the printer of the fixture, company 1;
// the clock at 15/03/2024 18:00:05.
class Movimento : public TesteVenda {
protected:
    void SetUp() override
    {
        TesteVenda::SetUp();
        if (HasFatalFailure())
            return;
        Executa("insert into ECF_TURNO (ID, DESCRICAO, HORA_INICIO, HORA_FIM) values (1, 'MANHA', '06:00', '18:00')");
        Executa("insert into ECF_CAIXA (ID, NOME) values (1, 'CAIXA 01')");
        Executa("insert into ECF_OPERADOR (ID, LOGIN) values (2, 'MARIA')");
        Executa("update ECF_IMPRESSORA set IDENTIFICACAO = 'IMPRESSORA 1' where ID = 1");
        gConfiguracao.IdEmpresa = 1;
        gConfiguracao.NomeCaixa = "CAIXA 01";
        // The seconds differ from the closing time 18:00:00 used below, so a key built from the
        // clock can be told from one built from the movement.
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(18, 0, 5)));
        TesteAmbiente::Apaga(PastaPrograma() + "Script");
    }
    void TearDown() override
    {
        TesteAmbiente::Apaga(PastaPrograma() + "Script");
        TesteVenda::TearDown();
    }
    // Movement Id of shift 1, printer 1, operator 2, desk 1, manager 3, opened 15/03/2024 08:00:00.
    void InsereMovimento(int Id, const char* Status, int Turno = 1)
    {
        Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_EMPRESA, ID_ECF_TURNO, ID_ECF_IMPRESSORA, ID_ECF_OPERADOR, "
                "ID_ECF_CAIXA, ID_GERENTE_SUPERVISOR, DATA_ABERTURA, HORA_ABERTURA, TOTAL_SUPRIMENTO, STATUS_MOVIMENTO, "
                "SINCRONIZADO) values (?, 1, ?, 1, 2, 1, 3, ?, '08:00:00', 100, ?, 'N')",
                {Id, Turno, QDate(2024, 3, 15), Status});
    }
    // Discount and surcharge are 0, so the final value equals Valor. Only a sale of status C
    // carries a cancelled value, again the whole of Valor. Inside this method Valor is the
    // parameter and hides the query helper of that name.
    void InsereVenda(int Id, int Movimento, const char* Status, const char* Valor, const char* Recebido, const char* Troco)
    {
        Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, STATUS_VENDA, VALOR_VENDA, DESCONTO, ACRESCIMO, "
                "VALOR_FINAL, VALOR_RECEBIDO, TROCO, VALOR_CANCELADO, DATA_VENDA) values (?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?)",
                {Id, Movimento, Status, Valor, Valor, Recebido, Troco, QString(Status) == "C" ? Valor : "0",
                 QDate(2024, 3, 15)});
    }
    // Returns undecoded bytes, so comparisons also cover the decimal signs and the CR LF at the
    // line ends.
    QByteArray Script(const QString& Arquivo) { return TesteAmbiente::LeArquivo(PastaPrograma() + "Script/" + Arquivo); }
};

TEST_P(Movimento, EncerraMovimentoGravaTotaisELinha)
{
    InsereMovimento(7, "A");
    Executa("insert into ECF_SUPRIMENTO (ID_ECF_MOVIMENTO, DATA_SUPRIMENTO, VALOR) values (7, '2024-03-15', 100)");
    Executa("insert into ECF_SANGRIA (ID_ECF_MOVIMENTO, DATA_SANGRIA, VALOR) values (7, '2024-03-15', 20)");
    InsereVenda(1, 7, "F", "12.5", "20", "7.5");
    // The controller finds the open movement and the test completes it with closing date, time and
    // status; the totals are left for EncerraMovimento to work out from the supply, withdrawal and
    // sale rows.
    std::optional<TMovimentoVO> m = TMovimentoController::VerificaMovimento();
    ASSERT_TRUE(m.has_value());
    ASSERT_EQ(m->Id, 7);
    m->DataFechamento = "15/03/2024";
    m->HoraFechamento = "18:00:00";
    m->Status = "F";
    TMovimentoController::EncerraMovimento(*m);

    // The key ends in the clock, 15032024180005, while the closing field says 18:00:00. The sale
    // of 12.5 paid with 20 gives change of 7.5. Some totals are written with a point and others
    // with a comma, and the exact comparison holds each to its form.
    const QByteArray esperado =
        "MOVIMENTO|E1X01S7D15032024180005|CAIXA 01|7|1|1|1|2|1|3|15/03/2024|08:00:00|15/03/2024|18:00:00|100|20|0|12.5|"
        "0|0|12,5|20|7,5|0|F||\r\n";
    const QString golden = TesteAmbiente::PastaTemporaria() + "/Movimento.golden";
    TesteAmbiente::EscreveArquivo(golden, esperado);
    TesteAmbiente::Sh(PastaPrograma(), "cmp Script/Movimento.txt '" + golden + "'");
    // iconv stops with an error on a byte that has no cp1252 character.
    TesteAmbiente::Sh(PastaPrograma(), "iconv -f cp1252 -t utf-8 Script/Movimento.txt > /dev/null");
    EXPECT_EQ(Valor("select STATUS_MOVIMENTO, DATA_FECHAMENTO, HORA_FECHAMENTO, TOTAL_SUPRIMENTO, TOTAL_SANGRIA, "
                    "TOTAL_VENDA, TOTAL_RECEBIDO, TOTAL_TROCO from ECF_MOVIMENTO where ID = 7"),
              "F|2024-03-15|18:00:00|100|20|12.5|20|7.5");

    // A second line of the same movement, later and with the date as the day-end gives it.
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(18, 0, 9)));
    m->DataFechamento = "2024-03-15";
    TMovimentoController::EncerraMovimento(*m);
    const QList<QByteArray> linhas = Script("Movimento.txt").split('\n');
    // Two lines each ended by a line feed split into three parts, the last one empty. A file
    // overwritten instead of appended to would give two.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(linhas[1].startsWith("MOVIMENTO|E1X01S7D15032024180009|CAIXA 01|7|")) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[1].contains("|15/03/2024|18:00:00|100|"));
}

TEST_P(Movimento, VerificaMovimento)
{
    std::optional<TMovimentoVO> nenhum = TMovimentoController::VerificaMovimento();
    // Finding no movement is not a failure: the optional holds a movement with Id 0. Callers have
    // to test the Id as well as the optional.
    ASSERT_TRUE(nenhum.has_value());
    EXPECT_EQ(nenhum->Id, 0);

    InsereMovimento(7, "T");
    InsereVenda(1, 7, "F", "12.5", "20", "7.5");
    // The cancelled sale also has change, 10, which is what separates the two change totals
    // checked below.
    InsereVenda(2, 7, "C", "10", "20", "10");
    const std::optional<TMovimentoVO> aberto = TMovimentoController::VerificaMovimento();
    ASSERT_TRUE(aberto.has_value());
    EXPECT_EQ(aberto->Id, 7);
    EXPECT_EQ(aberto->Status, "T");
    EXPECT_EQ(aberto->DataAbertura, "15/03/2024");
    EXPECT_EQ(aberto->NomeCaixa, "CAIXA 01");
    EXPECT_EQ(aberto->LoginOperador, "MARIA");
    EXPECT_EQ(aberto->DescricaoTurno, "MANHA");
    EXPECT_EQ(aberto->IdentificacaoImpressora, "IMPRESSORA 1");
    EXPECT_EQ(aberto->IdGerenteSupervisor, 3);
    EXPECT_EQ(aberto->TotalSuprimento.ToString(), "100");  // as stored
    EXPECT_EQ(aberto->TotalTroco.ToString(), "0");
    // Only the finished sale counts here, 7.5; the 10 of the cancelled one is left out. TotalTroco
    // is 0 because the inserted row has no change total yet.
    EXPECT_EQ(aberto->TotalTrocoReal.ToString(), "7.5");
    // Given an Id and no status, the search takes a closed movement only; the same call succeeds
    // once the status becomes F.
    EXPECT_EQ(TMovimentoController::VerificaMovimento(7)->Id, 0);  // still open
    EXPECT_EQ(TMovimentoController::VerificaMovimento(7, "T")->Id, 7);

    const std::optional<TMovimentoVO> conferencia = TMovimentoController::EmiteConferencia(7);
    // The conference adds up the sales themselves, cancelled ones included: 7.5 + 10 = 17.5. Its
    // supply total is 0 although the movement row says 100, since no supply row exists.
    EXPECT_EQ(conferencia->TotalTroco.ToString(), "17.5");
    EXPECT_EQ(conferencia->TotalTrocoReal.ToString(), "7.5");
    EXPECT_EQ(conferencia->TotalSuprimento.ToString(), "0");
    EXPECT_EQ(conferencia->TotalCancelado.ToString(), "10");

    Executa("update ECF_MOVIMENTO set STATUS_MOVIMENTO = 'F'");
    EXPECT_EQ(TMovimentoController::VerificaMovimento(7)->Id, 7);
    // A movement whose shift row is missing is not found.
    InsereMovimento(8, "A", 99);
    // Movement 7 is closed by now, so 8 is the only candidate, and shift 99 has no row.
    EXPECT_EQ(TMovimentoController::VerificaMovimento()->Id, 0);
}

TEST_P(Movimento, AberturaSaidaERetorno)
{
    TMovimentoVO m;
    m.IdEmpresa = 1;
    m.IdTurno = 1;
    m.IdImpressora = 1;
    m.IdOperador = 2;
    m.IdCaixa = 1;
    m.IdGerenteSupervisor = 3;
    m.HoraAbertura = "08:00:00";
    m.TotalSuprimento = Currency::FromInt(50);
    m.Status = "A";
    m.Sincronizado = "N";
    // Both date forms must be stored as the same day and come back as 15/03/2024. The table is
    // emptied on each pass so that the queries without a condition see one row.
    for (const char* data : {"15/03/2024", "2024-03-15"}) {
        SCOPED_TRACE(data);
        Executa("delete from ECF_MOVIMENTO");
        m.DataAbertura = data;
        const std::optional<TMovimentoVO> aberto = TMovimentoController::IniciaMovimento(m);
        ASSERT_TRUE(aberto.has_value());
        EXPECT_GT(aberto->Id, 0);
        EXPECT_EQ(aberto->DataAbertura, "15/03/2024");
        EXPECT_EQ(Valor("select DATA_ABERTURA, TOTAL_SUPRIMENTO, TOTAL_VENDA, SINCRONIZADO from ECF_MOVIMENTO"),
                  "2024-03-15|50|0|N");
        TMovimentoController::SaidaTemporaria(*aberto);
        EXPECT_EQ(TMovimentoController::VerificaMovimento()->Status, "T");
        TMovimentoController::RetornoOperador(*aberto);
        EXPECT_EQ(TMovimentoController::VerificaMovimento()->Status, "A");
    }
    EXPECT_FALSE(TMovimentoController::PrimeiroMovimento(QDate(2024, 3, 15)));
    // The question is asked per day: the movement opened on the 15th does not count for the 16th.
    EXPECT_TRUE(TMovimentoController::PrimeiroMovimento(QDate(2024, 3, 16)));
    // 31 February matches the pattern but is no real day, so opening raises instead of storing
    // another date.
    m.DataAbertura = "31/02/2024";
    EXPECT_THROW(TMovimentoController::IniciaMovimento(m), Exception);
}

TEST_P(Movimento, SuprimentoSangriaEFechamento)
{
    InsereMovimento(7, "A");
    TSuprimentoVO s;
    s.IdMovimento = 7;
    s.DataSuprimento = "2024-03-15";
    s.Valor = Currency::FromString("30.5");
    s.Descricao = "TROCO";
    // The call fills in s.Id, which the later checks and the integration line rely on.
    ASSERT_TRUE(TMovimentoController::Suprimento(s));
    TSangriaVO g;
    g.IdMovimento = 7;
    g.DataSangria = "2024-03-15";
    g.Valor = Currency::FromInt(20);
    ASSERT_TRUE(TMovimentoController::Sangria(g));
    EXPECT_EQ(Linhas("select ID, ID_ECF_MOVIMENTO, DATA_SUPRIMENTO, VALOR, DESCRICAO, INTEGRA from ECF_SUPRIMENTO"),
              QStringList(QString::number(s.Id) + "|7|2024-03-15|30.5|TROCO|0"));
    g.DataSangria = "ontem";
    // An unreadable date is reported here by returning false, unlike the opening of a movement,
    // which raises.
    EXPECT_FALSE(TMovimentoController::Sangria(g));

    TMovimentoController::IntegracaoSuprimento(s.Id, 7, s.DataSuprimento, s.Valor);
    // The 4 is simply the Id passed in; it appears both in the key after S and as the field after
    // the desk name.
    TMovimentoController::IntegracaoSangria(4, 7, "2024-03-15", Currency::FromInt(20));
    EXPECT_EQ(Script("Suprimento.txt"), "SUPRIMENTO|E1X01S" + QByteArray::number(s.Id) +
                                            "M7D15032024180005|CAIXA 01|" + QByteArray::number(s.Id) +
                                            "|7|2024-03-15|30,5|\r\n");
    EXPECT_EQ(Script("Sangria.txt"), "SANGRIA|E1X01S4M7D15032024180005CAIXA 01|4|7|2024-03-15|20|\r\n");

    TFechamentoVO f;
    f.IdMovimento = 7;
    f.TipoPagamento = "DINHEIRO";
    f.Valor = Currency::FromString("112.5");
    ASSERT_TRUE(TFechamentoController::GravaFechamento(f));
    TFechamentoController::IntegracaoFechamento(f.Id, f);
    // Only the Id is passed, yet the line carries movement, type and value, so the row must still
    // exist. That is why the deletion comes last, and why Id 999 writes nothing.
    TFechamentoController::IntegracaoExcluiFechamento(f.Id);
    TFechamentoController::IntegracaoExcluiFechamento(999);  // no such row: nothing
    // Both closing lines share this key, whose date and time keep their dashes and colons, unlike
    // the supply and withdrawal keys.
    const QByteArray chave = "E1X01S" + QByteArray::number(f.Id) + "D2024-03-15H18:00:05CAIXA 01|";
    EXPECT_EQ(Script("Fechamento.txt"), "FECHAMENTO|" + chave + QByteArray::number(f.Id) + "|7|DINHEIRO|112,5|\r\n" +
                                            "EXCLUIFECHAMENTO|" + chave + QByteArray::number(f.Id) +
                                            "|7|DINHEIRO|112,5|\r\n");
    EXPECT_TRUE(TFechamentoController::ExcluiFechamento(f.Id));
    EXPECT_EQ(Valor("select count(*) from ECF_FECHAMENTO"), "0");
}

TEST_P(Movimento, GravaCargaTurno)
{
    struct Caso {
        const char* Registro;
        bool Gravou;
        const char* Linha;  // the row of ID 5 afterwards
    };
    // Fields are split at bars and the last bar is optional. Texts must be in quotes, [#] stands
    // for a bar inside a text, and a doubled quote for a single one. The cases run in order on the
    // same ID 5, so each accepted record replaces the row, and the two refused ones must leave
    // D'AGUA in place.
    const Caso casos[] = {
        {"5|'NOITE'|'18:00'|'23:59'", true, "5|NOITE|18:00|23:59"},
        {"5|'MADRUGADA[#]1'|'00:00'|'06:00'|", true, "5|MADRUGADA|1|00:00|06:00"},
        {"5|'D''AGUA'|'00:00'|'06:00'|", true, "5|D'AGUA|00:00|06:00"},
        {"X|'A'|'1'|'2'", false, "5|D'AGUA|00:00|06:00"},
        {"5|NOITE|'1'|'2'|", false, "5|D'AGUA|00:00|06:00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Registro);
        EXPECT_EQ(TTurnoController::GravaCargaTurno(c.Registro), c.Gravou);
        EXPECT_EQ(Valor("select ID, DESCRICAO, HORA_INICIO, HORA_FIM from ECF_TURNO where ID = 5"), c.Linha);
    }
    EXPECT_TRUE(TTurnoController::ConsultaIdTurno(5));
    EXPECT_FALSE(TTurnoController::ConsultaIdTurno(6));
    // The fixture's shift 1 and the loaded shift 5: repeated loads updated one row and added no
    // others.
    EXPECT_EQ(Valor("select count(*) from ECF_TURNO"), "2");
}

PDV_TESTE_NOS_BANCOS(Movimento);

}  // namespace
