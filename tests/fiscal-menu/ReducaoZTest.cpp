/*
 * Runs the day-end bookkeeping of UPAF against a test database of either engine and compares the
 * stored rows as text. The scripted driver supplies the counters, clock and totals;
 * UPAF::GravaR02R03 turns them into R02, R03, SINTEGRA_60M and SINTEGRA_60A rows, and
 * UPAF::GravaDocumentoR06 into R06 rows. Till, operator and pending-Z data come from process-wide
 * globals, so SetUp resets them before each test and a test sets what it needs before calling
 * UPAF. The cases cover a first Z, a repeated one, a pending one, refused counters and a failure
 * halfway, then the manual-note checks and the R06 register.
 */
#include "ECFGravador.h"
#include "Exception.h"
#include "MovimentoVO.h"
#include "RelogioTeste.h"
#include "TesteFiscal.h"
#include "UPAF.h"

namespace {

// The Redução Z bookkeeping and the R06 register on the recording driver, serial
// BE0123456789, printer clock and counters scripted.
class ReducaoZ : public TesteFiscal {
protected:
    void SetUp() override
    {
        TesteFiscal::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so this one
        // has to stop by itself before it touches FDataModule.
        if (HasFatalFailure())
            return;
        // The engine is passed on as text, and it has to agree with the database this run of the
        // parameterised test uses.
        FDataModule->basedados = Tipo() == BancoDados::bdMySQL ? "MYSQL" : "FIREBIRD";
        ECF().SetModelo(ecfTeste);
        ECF().Ativar();
        G = &Gravador(ECF());
        // Activating the printer may already have made calls. Clearing them here lets the tests
        // count just what the code under test reads.
        G->LimpaChamadas();
        // These globals outlive a test. Without the reset, a pending Z or an open movement left by
        // one test would change the rows of the next.
        gMovimento = TMovimentoVO();
        gIdCaixa = 0;
        gIdOperador = 0;
        gReducaoZPendente.clear();
        gDataMovimentoZPendente = QDate();
        gHoraUltimoRelatorio.clear();
        // The counters stand as they are before the Z is issued. The rows are expected to carry
        // the next numbers: NumCRZ 41 gives CRZ 42 and NumCupom 1520 gives COO 1521.
        G->Responde("NumSerie", "BE0123456789")
            .Responde("NumECF", "001")
            .Responde("NumCOOInicial", "1490")
            .Responde("NumCupom", "1520")
            .Responde("NumCRZ", "41")
            .Responde("NumCRO", "1")
            .Responde("DataMovimento", QDateTime(QDate(2024, 3, 15), QTime(0, 0)))
            .Responde("DataHora", QDateTime(QDate(2024, 3, 15), QTime(22, 10, 0)))
            .Responde("VendaBruta", 350.0)
            .Responde("GrandeTotal", 98765.43);
        // The Z data: ICMS 01 18 % 100, 02 7 % 0, ISSQN 03 5 % 20; the other totals and
        // the gross sale VendaBrutaZ set at its last reading.
        G->Tabela("Aliquotas", {"1|01|18|T|100|", "2|02|7|T|0|", "3|03|5|S|20|"});
        // The callback fills the driver's Z data when TotalTroco is read, so a caller that skips
        // that reading would not find these totals. It captures this, so it sees the value
        // VendaBrutaZ has at the time of the call and a test may change it after SetUp.
        G->Ao("TotalTroco", [this] {
            TZIVoECFDadosRZ& z = *ECF().DadosReducaoZClass();
            z.ValorVendaBruta = VendaBrutaZ;
            z.SubstituicaoTributariaICMS = 10;
            z.IsentoICMS = z.NaoTributadoICMS = z.SubstituicaoTributariaISSQN = z.IsentoISSQN = z.NaoTributadoISSQN = 0;
            z.TotalOperacaoNaoFiscal = 5;
            z.DescontoICMS = 1.5;
            z.DescontoISSQN = z.AcrescimoICMS = z.CancelamentoISSQN = 0;
            z.AcrescimoISSQN = -1;  // not informed: stored as 0
            z.CancelamentoICMS = 2;
        });
    }
    TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }
    // The open movement of till 1, operator 2, printer 1.
    static void MovimentoDoDia()
    {
        gMovimento.IdCaixa = 1;
        gMovimento.IdOperador = 2;
        gMovimento.IdImpressora = 1;
    }
    // Rows come back as text with the fields joined by a bar, in order of ID. The order of the
    // columns here is the order of the fields in the expected strings.
    QStringList R02() { return Linhas("select CRZ, COO, CRO, DATA_MOVIMENTO, DATA_EMISSAO, HORA_EMISSAO, VENDA_BRUTA, "
                                      "GRANDE_TOTAL, ID_ECF_CAIXA, ID_OPERADOR, ID_IMPRESSORA from R02 order by ID"); }
    // The join leaves out an R03 row whose ID_R02 matches no R02 row, so a full list also proves
    // that the totals hang on a stored Z.
    QStringList R03() { return Linhas("select R03.TOTALIZADOR_PARCIAL, R03.VALOR_ACUMULADO, R03.CRZ, R03.ID_OPERADOR "
                                      "from R03 join R02 on R02.ID = R03.ID_R02 order by R03.ID"); }
    // Gives the row counts in the order R02/R03/SINTEGRA_60M/SINTEGRA_60A, so "1/15/1/8" means
    // fifteen totals under a single Z.
    QString Contagens()
    {
        return QStringList{Valor("select count(*) from R02"), Valor("select count(*) from R03"),
                           Valor("select count(*) from SINTEGRA_60M"), Valor("select count(*) from SINTEGRA_60A")}
            .join(u'/');
    }

    TRegistroGravador Registro;
    TECFGravador* G = nullptr;
    // Gross sale placed in the Z data, kept apart from the driver's VendaBruta answer of 350 so
    // that a test can tell which of the two was stored.
    double VendaBrutaZ = 0;
};

TEST_P(ReducaoZ, ReducaoOrdinariaUmaVezPorCRZ)
{
    MovimentoDoDia();
    UPAF::GravaR02R03();
    // The emission time is the printer clock plus three seconds, 22:10:00 giving 22:10:03.
    // VENDA_BRUTA is 350, the VendaBruta answer, although the Z data holds 0.
    EXPECT_EQ(R02(), QStringList("42|1521|1|2024-03-15|2024-03-15|22:10:03|350|98765.43|1|2|1"));
    // These thirteen totals are stored even when they are zero, whereas a tax rate without
    // movement gets no row: 02 at 7 % is missing from the list below. The rate rows are named by
    // index, type and percentage with two decimals, so 01, T and 18 give 01T1800.
    const QStringList fixos{"F1|10|42|2", "I1|0|42|2",  "N1|0|42|2", "FS1|0|42|2",  "IS1|0|42|2",
                            "NS1|0|42|2", "OPNF|5|42|2", "DT|1.5|42|2", "DS|0|42|2", "AT|0|42|2",
                            "AS|0|42|2",  "Can-T|2|42|2", "Can-S|0|42|2"};
    EXPECT_EQ(R03(), QStringList({"01T1800|100|42|2", "03S0500|20|42|2"}) + fixos);
    EXPECT_EQ(Valor("select CRZ from SINTEGRA_60M"), "42");
    // The 15 is the two rates with an amount plus the thirteen fixed totals.
    EXPECT_EQ(Contagens(), "1/15/1/8");
    EXPECT_EQ(G->Contagem("TotalTroco"), 1);  // the Z data is read once

    // A retried Z of the same serial and CRZ replaces the earlier rows.
    UPAF::GravaR02R03();
    EXPECT_EQ(Contagens(), "1/15/1/8");
    EXPECT_EQ(R02().size(), 1);
}

// With no open movement, till and operator come from gIdCaixa and gIdOperador. A pending Z takes
// its movement day from gDataMovimentoZPendente, its time from DataHoraUltimaReducaoZ and its
// gross sale from the Z data, while the ordinary one keeps the printer's own day and VendaBruta.
TEST_P(ReducaoZ, ReducaoPendenteSemMovimentoEPertoDaMeiaNoite)
{
    // Each row scripts just what differs. In the midnight case 23:59:58 plus three seconds has to
    // wrap to 00:00:01, not become an invalid time such as 23:59:61.
    struct {
        const char* Caso;
        bool Pendente;
        QTime HoraImpressora;
        double VendaBrutaZ;
        QString Esperado;
    } casos[] = {
        {"pendente", true, QTime(22, 10, 0), 123.45, "42|1521|1|2024-03-14|2024-03-15|08:01:02|123.45|98765.43|4|5|1"},
        {"meia-noite", false, QTime(23, 59, 58), 0, "42|1521|1|2024-03-15|2024-03-15|00:00:01|350|98765.43|4|5|1"},
    };
    gIdCaixa = 4;
    gIdOperador = 5;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        // Each case its own Z (the same CRZ on another day would be another Z's).
        for (const char* tabela : {"R03", "R02", "SINTEGRA_60A", "SINTEGRA_60M"})
            Executa(QStringLiteral("delete from ") + tabela);
        // The day set on the next line is the same in both cases. With the flag at "N" it must be
        // ignored, which is why the second row expects 2024-03-15.
        gReducaoZPendente = c.Pendente ? "S" : "N";
        gDataMovimentoZPendente = QDate(2024, 3, 14);
        VendaBrutaZ = c.VendaBrutaZ;
        G->Responde("DataHora", QDateTime(QDate(2024, 3, 15), c.HoraImpressora))
            .Responde("DataHoraUltimaReducaoZ", QDateTime(QDate(2024, 3, 15), QTime(8, 1, 2)));
        UPAF::GravaR02R03();
        EXPECT_EQ(R02(), QStringList(c.Esperado));
    }
}

// A retried Z drops only its own earlier rows: the same printer, CRZ and movement day.
// The Z before it and another printer's Z of the same number stay with their totals.
TEST_P(ReducaoZ, RetentativaApagaSoAMesmaReducao)
{
    MovimentoDoDia();
    UPAF::GravaR02R03();
    // The serial is read back from the stored row, so the row made by hand below matches it
    // exactly as the bookkeeping wrote it.
    const QString serie = Valor("select SERIE_ECF from R02");
    // Row 900 shares the printer but has the previous CRZ and day. Row 901 shares CRZ 42 and the
    // day but belongs to another printer. A delete that compared too few of the three keys would
    // take one of them.
    Executa("insert into R02 (ID, SERIE_ECF, CRZ, DATA_MOVIMENTO, HASH_INCREMENTO) values (900, ?, 41, ?, -1)",
            {serie, QDate(2024, 3, 14)});
    Executa("insert into R02 (ID, SERIE_ECF, CRZ, DATA_MOVIMENTO, HASH_INCREMENTO) values (901, 'OUTRA001', 42, ?, -1)",
            {QDate(2024, 3, 15)});
    for (int id : {900, 901})
        Executa("insert into R03 (ID_R02, CRZ, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO) values (?, 1, 'F1', 7)", {id});
    Executa("insert into SINTEGRA_60M (DATA_EMISSAO, NUMERO_SERIE_ECF, CRZ) values (?, 'BE0123456789', 41)",
            {QDate(2024, 3, 14)});
    Executa("insert into SINTEGRA_60M (DATA_EMISSAO, NUMERO_SERIE_ECF, CRZ) values (?, 'OUTRA001', 42)",
            {QDate(2024, 3, 15)});
    UPAF::GravaR02R03();
    EXPECT_EQ(Linhas("select ID, CRZ, DATA_MOVIMENTO from R02 where ID in (900, 901) order by ID"),
              QStringList({"900|41|2024-03-14", "901|42|2024-03-15"}));
    // Rows 900 and 901 plus the Z just written again. A count of 4 would mean that the earlier
    // copy of Z 42 had stayed.
    EXPECT_EQ(Valor("select count(*) from R02"), "3");
    EXPECT_EQ(Valor("select count(*) from R03 where ID_R02 in (900, 901)"), "2");
    EXPECT_EQ(Linhas("select NUMERO_SERIE_ECF, CRZ from SINTEGRA_60M order by NUMERO_SERIE_ECF, CRZ"),
              QStringList({"BE0123456789|41", "BE0123456789|42", "OUTRA001|42"}));
}

// A counter that cannot number the coming Z stops it before anything is deleted or
// stored: none given by the printer (never taken for 0, which would make a Z 1 of every
// day), or one whose Z is already recorded for another day, or behind a later Z.
TEST_P(ReducaoZ, ContadorQueNaoNumeraAReducao)
{
    MovimentoDoDia();
    // This first Z serves to learn the serial as it is stored. Its rows are then removed, the
    // SINTEGRA ones included, because the counts at the end of each case expect zero there.
    UPAF::GravaR02R03();
    const QString serie = Valor("select SERIE_ECF from R02");
    Executa("delete from R03");
    Executa("delete from R02");
    Executa("delete from SINTEGRA_60A");
    Executa("delete from SINTEGRA_60M");
    const QString semContador = QStringLiteral(
        "A impressora fiscal não informou o contador de Reduções Z (CRZ).\rA Redução Z não foi emitida e nenhum "
        "registro foi apagado: verifique a impressora fiscal.");
    // NumCRZ is the counter before the coming Z, so "41" announces 42. A recorded 42 of another
    // day clashes with it and a recorded 45 lies ahead of it. The cases without a number hold a
    // recorded CRZ 1: a counter read as 0 would announce 1 and bring the wrong message, not
    // semContador.
    struct Caso {
        const char* Nome;
        const char* NumCRZ;
        int CRZGravado;
        QDate Dia;
        QString Mensagem;
    } casos[] = {
        {"sem contador", "", 1, QDate(2024, 3, 14), semContador},
        {"contador que nao e numero", "ABC", 1, QDate(2024, 3, 14), semContador},
        {"a mesma reducao de outro dia", "41", 42, QDate(2024, 3, 14),
         "A impressora fiscal informa o contador de Reduções Z 41, mas a Redução Z 42 do dia 14/03/2024 desta "
         "impressora (série " + serie + ") já está registrada.\rA Redução Z não foi emitida e nenhum registro foi "
         "apagado: verifique a impressora fiscal."},
        {"uma reducao posterior", "41", 45, QDate(2024, 3, 10),
         "A impressora fiscal informa o contador de Reduções Z 41, mas a Redução Z 45 do dia 10/03/2024 desta "
         "impressora (série " + serie + ") já está registrada.\rA Redução Z não foi emitida e nenhum registro foi "
         "apagado: verifique a impressora fiscal."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Executa("delete from R03");
        Executa("delete from R02");
        Executa("insert into R02 (ID, SERIE_ECF, CRZ, DATA_MOVIMENTO, HASH_INCREMENTO) values (900, ?, ?, ?, -1)",
                {serie, c.CRZGravado, c.Dia});
        Executa("insert into R03 (ID_R02, CRZ, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO) values (900, ?, 'F1', 7)",
                {c.CRZGravado});
        G->Responde("NumCRZ", QString::fromLatin1(c.NumCRZ));
        // Stays empty when nothing is thrown, so a Z that is wrongly accepted fails the comparison
        // as well.
        QString mensagem;
        try {
            UPAF::GravaR02R03();
        } catch (const UPAF::EContadorReducaoZ& e) {
            mensagem = e.Message();
        }
        EXPECT_EQ(mensagem, c.Mensagem);
        // The check before the day-end's first step says the same.
        mensagem.clear();
        try {
            // Takes the counter as the printer gives it, not the number of the coming Z, together
            // with the movement day. That day equals the scripted DataMovimento, so both paths
            // judge the same facts.
            UPAF::ConfereContadorReducaoZ(QString::fromLatin1(c.NumCRZ), QDate(2024, 3, 15));
        } catch (const UPAF::EContadorReducaoZ& e) {
            mensagem = e.Message();
        }
        EXPECT_EQ(mensagem, c.Mensagem);
        // The refusal must come before the deletes: the row made by hand is still there with its
        // total, and nothing was added beside it.
        EXPECT_EQ(Linhas("select ID, CRZ from R02"), QStringList(QString("900|%1").arg(c.CRZGravado)));
        EXPECT_EQ(Contagens(), "1/1/0/0");
    }
}

TEST_P(ReducaoZ, FalhaNaoDeixaNada)
{
    // Without the table, a statement on R03 fails in the middle of the bookkeeping. The exception
    // has to reach the caller and the other three tables must end up empty, so the writes stand or
    // fall together.
    Executa("drop table R03");
    EXPECT_THROW(UPAF::GravaR02R03(), Exception);
    EXPECT_EQ(Valor("select count(*) from R02"), "0");
    EXPECT_EQ(Valor("select count(*) from SINTEGRA_60M"), "0");
    EXPECT_EQ(Valor("select count(*) from SINTEGRA_60A"), "0");
}

// ExisteMovimentoData answers false when the day has sales but no R02 row of that same day. A day
// without sales gives true even with no Z, and a Z of the day before does not count for today's
// sales.
TEST_P(ReducaoZ, NotasManuaisDoDia)
{
    // The clock stands at 15/03/2024.
    struct {
        const char* Caso;
        QDate DataZ;
        bool Venda;
        bool Esperado;
    } casos[] = {
        {"Z de hoje e vendas", QDate(2024, 3, 15), true, true},
        {"vendas sem Z", QDate(), true, false},
        {"Z de ontem e vendas", QDate(2024, 3, 14), true, false},
        {"sem vendas", QDate(), false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Executa("delete from R02");
        Executa("delete from ECF_VENDA_CABECALHO");
        if (c.DataZ.isValid())
            Executa("insert into R02 (DATA_MOVIMENTO, CRZ) values (?, 1)", {c.DataZ});
        if (c.Venda)
            Executa("insert into ECF_VENDA_CABECALHO (ID, DATA_VENDA, STATUS_VENDA) values (1, ?, 'F')", {QDate(2024, 3, 15)});
        EXPECT_EQ(UPAF::ExisteMovimentoData(), c.Esperado);
    }

    // The match is exact and case-sensitive: "Reducao" stores S, while "reducao" and other moments
    // store N.
    const struct {
        const char* Momento;
        const char* Esperado;
    } flags[] = {{"Reducao", "S|-1"}, {"reducao", "N|-1"}, {"Inicio", "N|-1"}};
    for (const auto& f : flags) {
        // The starting values are ones the call never leaves behind, so an update that did not
        // happen shows up as "X|0".
        Executa("update ECF_CONFIGURACAO set NOTAMANUAL = 'X', INCREMENT = 0");
        UPAF::GravaFlagNotaManual(f.Momento);
        EXPECT_EQ(Valor("select NOTAMANUAL, INCREMENT from ECF_CONFIGURACAO where ID = 1"), f.Esperado) << f.Momento;
    }
}

TEST_P(ReducaoZ, DocumentoR06)
{
    G->Responde("NumCupom", "1600").Responde("NumGNF", "12").Responde("NumGRG", "7").Responde("NumCDC", "9");
    // Used in place of the printer's time when the second argument is "S". The cases with "N" must
    // ignore it although it is set.
    gHoraUltimoRelatorio = "23:59:50";
    const QDateTime tarde(QDate(2024, 3, 15), QTime(10, 20, 30));
    const QDateTime madrugada(QDate(2024, 3, 16), QTime(0, 0, 5));
    // The till is taken from the movement (5), else from gIdCaixa (2), else it is 1. The rows with
    // MFD store gIdImpressora, 4, and those without it store 6, even when gIdImpressora is 4. A
    // serial that matches no registered printer, XX999, leaves the last two columns empty. COO is
    // the NumCupom answer unchanged, unlike in the Z.
    struct {
        const char* Denominacao;
        const char* UsaHora;
        const char* Serie;
        bool MFD;
        QDateTime Relogio;
        TMovimentoVO Movimento;
        int IdImpressora;
        int IdCaixa;
        const char* Esperado;
        int LeiturasGRG;
        int LeiturasCDC;
    } casos[] = {
        {"CN", "N", "BE0123456789", false, tarde, {}, 0, 0, "1|3|6|1600|12|0|0|CN|2024-03-15|10:20:30|S|MP-4000 TH FI", 0, 0},
        {"CC", "N", "BE0123456789", true, tarde, {}, 4, 0, "1|3|4|1600|12|0|9|CC|2024-03-15|10:20:30|S|MP-4000 TH FI", 0, 1},
        {"RG", "S", "XX999", true, madrugada, {}, 4, 2, "2|3|4|1600|12|7|9|RG|2024-03-16|23:59:50|<null>|<null>", 1, 1},
        {"RG", "N", "BE0123456789", false, tarde, TMovimentoVO{1, 1, 1, 0, 0, 5}, 4, 2,
         "5|3|6|1600|12|7|0|RG|2024-03-15|10:20:30|S|MP-4000 TH FI", 1, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.Denominacao, c.UsaHora, c.Serie).toStdString());
        Executa("delete from R06");
        G->Responde("NumSerie", c.Serie).Responde("DataHora", c.Relogio);
        G->MudaMFD(c.MFD);
        gMovimento = c.Movimento;
        gIdImpressora = c.IdImpressora;
        gIdCaixa = c.IdCaixa;
        // The driver keeps adding up calls through the loop, so the counts are compared as
        // differences. NumGRG is read for RG documents alone, and NumCDC in the cases where the
        // printer has an MFD.
        const int grg = G->Contagem("NumGRG"), cdc = G->Contagem("NumCDC");
        UPAF::GravaDocumentoR06(c.Denominacao, c.UsaHora);
        // For the XX999 row an engine with empty text gives a line ending in "23:59:50||". The
        // first replacement below makes it "23:59:50|<null>|" and the pattern then fills the last
        // field, so both engines compare equal.
        const QString linha = Valor("select ID_ECF_CAIXA, ID_OPERADOR, ID_IMPRESSORA, COO, GNF, GRG, CDC, DENOMINACAO, "
                                    "DATA_EMISSAO, HORA_EMISSAO, MF_ADICIONAL, MODELO_ECF from R06");
        // An empty text column reads as empty on one engine and NULL on the other.
        EXPECT_EQ(QString(linha).replace("||", "|<null>|").replace(QRegularExpression("\\|$"), "|<null>"), c.Esperado);
        EXPECT_EQ(G->Contagem("NumGRG") - grg, c.LeiturasGRG);
        EXPECT_EQ(G->Contagem("NumCDC") - cdc, c.LeiturasCDC);
    }
}

TEST_P(ReducaoZ, ContagemDoR06NoMysql)
{
    if (Tipo() != BancoDados::bdMySQL)
        GTEST_SKIP() << "the row count of R06 is refreshed on MySQL only";
    G->Responde("NumGNF", "12").Responde("NumGRG", "7");
    Executa("delete from VERIFICACAO where TIPO = 'R06'");
    // The count starts at 0, a wrong value once a document is stored, so the 2 at the end can only
    // come from the refresh made by the two calls.
    Executa("insert into VERIFICACAO (TIPO, QTDE) values ('R06', 0)");
    UPAF::GravaDocumentoR06("RG", "N");
    UPAF::GravaDocumentoR06("CN", "N");
    EXPECT_EQ(Valor("select QTDE from VERIFICACAO where TIPO = 'R06'"), Valor("select count(*) from R06"));
    EXPECT_EQ(Valor("select QTDE from VERIFICACAO where TIPO = 'R06'"), "2");
}

PDV_TESTE_NOS_BANCOS(ReducaoZ);

}  // namespace
