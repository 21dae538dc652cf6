// The data module's services: the protected-table row counts, the back-office
// settings with the scale file, the receipt printer's set-up, the management-report
// counter, the item handlers and the fiscal printer component it owns.
#include "Ambiente.h"
#include "Aplicacao.h"
#include "BibliotecaBanco.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "DispositivoFalso.h"
#include "Exception.h"
#include "Globais.h"
#include "IniFile.h"
#include "ImpressaoQt.h"
#include "ParametrosConexao.h"
#include "ProgramaTeste.h"
#include "TerminalTeste.h"
#include "UDataModule.h"
#include "ZIVoECF.h"
#include "ZIVoECFVirtual.h"
#include "ZIVoPosPrinter.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <termios.h>

namespace {

// ---------------------------------------------------------------------------
// Protected-table row counts

class Verificacao : public TesteTerminal {
protected:
    // Tipo is placed in the SQL text as it stands, so pass only plain literal codes without
    // quotes.
    qint64 Guardada(const char* Tipo)
    {
        return Valor(QStringLiteral("select QTDE from VERIFICACAO where TIPO = '%1'").arg(QLatin1String(Tipo))).toLongLong();
    }
    // The table is counted on the local connection. Codes whose table lives in the back office,
    // such as DVC and DVT, need ExisteVerificao called directly with ConexaoBalcao.
    bool Confere(const char* Tipo, const char* Tabela)
    {
        return FDataModule->ExisteVerificao(QLatin1String(Tipo), QLatin1String(Tabela), Conexao);
    }
};

// The starter data leaves every stored count equal to its table.
TEST_P(Verificacao, CargaInicialConfere)
{
    // The table names are given in mixed case on purpose: comanda_detalhe must find the same table
    // as COMANDA_DETALHE.
    const char* casos[][2] = {{"PRD", "PRODUTO"}, {"R01", "R01"},        {"R04", "ECF_VENDA_CABECALHO"},
                              {"R07", "ECF_TOTAL_TIPO_PGTO"}, {"S2", "COMANDA_CABECALHO"}, {"S3", "comanda_detalhe"},
                              {"H2", "REGISTROH2"}, {"U1", "ECF_EMPRESA"}};
    for (const auto& [tipo, tabela] : casos)
        EXPECT_TRUE(Confere(tipo, tabela)) << tipo;
    // All the codes are counted here, not only the eight pairs above, so starter data that gains
    // or loses a code must change this number.
    EXPECT_EQ(Valor("select count(*) from VERIFICACAO").toInt(), 17);
    EXPECT_EQ(Guardada("PRD"), Valor("select count(*) from PRODUTO").toLongLong());
}

// Each sale inserted makes the stored count stale until the next refresh: one row against the
// starting count fails, the refresh stores 1, and a second row fails again as 2 against 1.
TEST_P(Verificacao, AtualizaEConfereAVenda)
{
    Executa("insert into ECF_VENDA_CABECALHO (ID, STATUS_VENDA) values (1, 'F')");
    EXPECT_FALSE(Confere("R04", "ecf_venda_cabecalho"));
    FDataModule->AtualizaQtdeTotais();
    EXPECT_TRUE(Confere("R04", "ecf_venda_cabecalho"));
    EXPECT_EQ(Guardada("R04"), 1);
    Executa("insert into ECF_VENDA_CABECALHO (ID, STATUS_VENDA) values (2, 'F')");
    EXPECT_FALSE(Confere("R04", "ecf_venda_cabecalho"));
    // The table is counted on the connection passed in (the back office's PRODUTO is
    // empty), the stored count read on the local one.
    EXPECT_TRUE(Confere("PRD", "PRODUTO"));
    EXPECT_FALSE(FDataModule->ExisteVerificao("PRD", "PRODUTO", ConexaoBalcao));
}

// S2 and S3 add the restaurant tabs; back-office codes count there; U1 and D4 stay.
TEST_P(Verificacao, AtualizaCadaCodigoNoSeuBanco)
{
    // Together with the two tabs below this makes 1 + 2 = 3 for S2, so counting either table alone
    // would give a different number.
    Executa("insert into S2 (ID) values (1)");
    Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA) values (1, 'MESA', 1)");
    Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA) values (2, 'MESA', 1)");
    Executa("insert into COMANDA_DETALHE (ID) values (1)");
    Executa("insert into R01 (ID) values (1)");
    // 99 matches neither table's row count in this test, so finding it again after the refresh
    // shows that these two codes were not rewritten.
    Executa("update VERIFICACAO set QTDE = 99 where TIPO in ('U1', 'D4')");
    // The IDs 7 and 8 differ from the expected counts 1 and 2, so a maximum ID taken for a row
    // count would show.
    ExecutaBalcao("insert into DAV_CABECALHO (ID) values (7)");
    ExecutaBalcao("insert into DAV_DETALHE (ID) values (7)");
    ExecutaBalcao("insert into DAV_DETALHE (ID) values (8)");

    // The refresh is given an arbitrary text here and no argument in the other tests; the counts
    // expected below do not depend on it.
    FDataModule->AtualizaQtdeTotais(QStringLiteral("qualquer"));
    EXPECT_EQ(Guardada("S2"), 3);
    EXPECT_EQ(Guardada("S3"), 1);
    EXPECT_EQ(Guardada("R01"), 1);
    EXPECT_EQ(Guardada("DVC"), 1);
    EXPECT_EQ(Guardada("DVT"), 2);
    EXPECT_EQ(Guardada("U1"), 99);
    EXPECT_EQ(Guardada("D4"), 99);
    EXPECT_TRUE(Confere("S2", "comanda_cabecalho"));  // S2 and the tabs together
    EXPECT_FALSE(Confere("S2", "S2"));                // S2 alone is 1
    EXPECT_TRUE(Confere("S3", "Comanda_Detalhe"));
    // Two connections meet in this check: the two DAV_DETALHE rows are counted in the back office
    // and compared with the 2 stored locally by the refresh.
    EXPECT_TRUE(FDataModule->ExisteVerificao("DVT", "DAV_DETALHE", ConexaoBalcao));
}

// A refresh writes only the counts that changed, all in one transaction of its own (or
// in the one open on the connection, which takes them with it when rolled back): a
// refresh that changes nothing writes no row.
TEST_P(Verificacao, GravaSoAsContagensMudadasNumaTransacao)
{
    if (Tipo() != BancoDados::bdFirebird)
        GTEST_SKIP() << "the rows' record versions are Firebird's";
    // This first refresh settles any count that is still out of date, so the second one has
    // nothing left to write.
    FDataModule->AtualizaQtdeTotais();
    // Each line reads like R01=1@812, where the part after the @ is the number of the transaction
    // that wrote the row's current version. A row rewritten with the same count would still get a
    // new number, which comparing QTDE alone would miss.
    const auto versoes = [this] {
        return Linhas("select TIPO || '=' || QTDE || '@' || RDB$RECORD_VERSION from VERIFICACAO order by TIPO");
    };
    const QStringList antes = versoes();
    FDataModule->AtualizaQtdeTotais();
    EXPECT_EQ(versoes(), antes);

    Executa("insert into ECF_VENDA_CABECALHO (ID, STATUS_VENDA) values (1, 'F')");
    Executa("insert into R01 (ID) values (1)");
    FDataModule->AtualizaQtdeTotais();
    EXPECT_EQ(Guardada("R04"), 1);
    EXPECT_EQ(Guardada("R01"), 1);
    const QStringList depois = versoes();
    QSet<QString> transacoes;
    // The two lists are compared by position. That holds because both are ordered by TIPO and a
    // refresh only updates existing rows, so neither list gains or loses an entry.
    for (qsizetype i = 0; i < depois.size(); ++i)
        if (depois[i] != antes[i])
            transacoes.insert(depois[i].section(u'@', 1));
    // R04 and R01 both changed, so two lines differ; the set keeps one entry only if both carry
    // the same transaction number.
    EXPECT_EQ(transacoes.size(), 1) << depois.join(' ').toStdString();
    // Exactly the two changed rows carry that number, so no other row was rewritten along with
    // them.
    EXPECT_EQ(Valor("select count(*) from VERIFICACAO where RDB$RECORD_VERSION = " + *transacoes.begin()), "2");

    // With a transaction already open, the refresh must join it and not commit. It sees the
    // uncommitted second sale and stores 2, and the rollback takes back both the sale and the
    // count, leaving 1.
    ASSERT_TRUE(Conexao.transaction());
    Executa("insert into ECF_VENDA_CABECALHO (ID, STATUS_VENDA) values (2, 'F')");
    FDataModule->AtualizaQtdeTotais();
    EXPECT_EQ(Guardada("R04"), 2);
    ASSERT_TRUE(Conexao.rollback());
    EXPECT_EQ(Guardada("R04"), 1);
}

// A code without a row compares 0 with the table.
TEST_P(Verificacao, CodigoSemLinhaValeZero)
{
    // The starter data has no REGISTROH2 rows, so without its row the code still agrees, 0 against
    // 0; the insert below makes it 0 against 1.
    Executa("delete from VERIFICACAO where TIPO = 'H2'");
    EXPECT_TRUE(Confere("H2", "REGISTROH2"));
    Executa("insert into REGISTROH2 (ID) values (1)");
    EXPECT_FALSE(Confere("H2", "REGISTROH2"));
    FDataModule->AtualizaQtdeTotais();
    EXPECT_FALSE(Confere("H2", "REGISTROH2"));  // only existing rows are refreshed
}

// Table names come only from the fixed list; anything else raises before a statement runs.
TEST_P(Verificacao, TabelaForaDaListaLevanta)
{
    const qint64 produtos = Valor("select count(*) from PRODUTO").toLongLong();
    // The name must match a listed one as a whole: a trailing space or a clause after a valid name
    // is refused, as is a real table that is not on the list.
    for (const char* tabela : {"PRODUTO; DELETE FROM PRODUTO", "ECF_CONFIGURACAO", "", "PRODUTO ", "R01 where 1=0"})
        EXPECT_THROW(Confere("R04", tabela), Exception) << tabela;
    // The first name above carries a DELETE on this table, so an unchanged count shows that it
    // never ran.
    EXPECT_EQ(Valor("select count(*) from PRODUTO").toLongLong(), produtos);
}

// A database error stops the refresh at that code and reaches the caller.
TEST_P(Verificacao, ErroParaNoCodigo)
{
    // R01 and R03 each get a row so that the counts on both sides of the dropped R02 have
    // something to change.
    Executa("insert into R01 (ID) values (1)");
    Executa("insert into R03 (ID) values (1)");
    Executa("drop table R02");
    EXPECT_THROW(FDataModule->AtualizaQtdeTotais(), Exception);
    // The count reached before the error is kept although the refresh raised, while R03, which
    // comes after R02, still has its old 0.
    EXPECT_EQ(Guardada("R01"), 1);
    EXPECT_EQ(Guardada("R03"), 0);
    EXPECT_THROW(Confere("R02", "R02"), Exception);

    // A closed connection must raise. Were it counted as 0 rows, an unreachable back office would
    // look like an empty table.
    ConexaoBalcao.close();
    EXPECT_THROW(FDataModule->ExisteVerificao("DVC", "DAV_CABECALHO", ConexaoBalcao), Exception);
}

// gtest runs the TEST_P cases above only through an instantiation, so a new fixture of this kind
// needs its own line like this one.
PDV_TESTE_NOS_BANCOS(Verificacao);

// ---------------------------------------------------------------------------
// Back-office settings

class ConfiguracoesSistema : public TesteTerminal {
protected:
    void SetUp() override
    {
        TesteTerminal::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure is checked
        // here before the inserts use connections that may not be there.
        if (HasFatalFailure())
            return;
        // These globals outlive a test. Known values set here let a later check tell a setting
        // that was left alone from one that was written.
        gRetVendedorCodigo = "anterior";
        gRetVendedorNome = "ANTERIOR";
        gRetSALTO1.clear();
        gRetGRID = QColor();
        TesteAmbiente::Apaga(Balanca());
        InsereBalcao("TBVENDEDORES", {"ID", "NOME"}, {5, "MARIA DAS DORES"});
        // One till carries this computer's name and the next one another name, with otherwise
        // equal values, so an update that forgets to filter by computer shows in the second row.
        InsereBalcao("TBTODOCAIXA", {"ID", "COMPUTADOR", "GAVETA", "VELOCIDADE", "USAGAVETA"},
                     {1, Biblioteca::NomeComputador(), "ppTexto", "4800", "N"});
        InsereBalcao("TBTODOCAIXA", {"ID", "COMPUTADOR", "GAVETA", "VELOCIDADE", "USAGAVETA"},
                     {2, "OUTRO-PC", "ppTexto", "4800", "N"});
    }
    void TearDown() override
    {
        TesteAmbiente::Apaga(Balanca());
        TesteTerminal::TearDown();
    }
    static QString Balanca() { return CaminhoLocal(TFDataModule::ArquivoBalanca); }
    // Replaces the settings row with a single new one. The three arguments are the values the
    // tests vary; the others are fixed, and LeOsParametrosECopiaABalanca checks them one by one.
    void Parametros(const QVariant& Vendedor, const QVariant& Salto, const QVariant& Grid)
    {
        ExecutaBalcao("delete from TBPARAMETROS");
        InsereBalcao("TBPARAMETROS",
                     {"ID", "TOUCH", "PERGPDV", "MOSTRACONSUMO", "BLOQMESA", "COUVERART", "SALTO1", "PESQUISA", "CONSUMACAO",
                      "DIVGRUPO", "IMPD", "PERGDIVIDE", "PERGDESCONTO", "PERGTAXA", "PERGCOUVER", "GRID", "VENDEDOR"},
                     {1, "SIM", "NAO", "SIM", "NAO", "12.5", Salto, "1 - inicio", "123.4567", "SIM", "1", "S1", "S2", "S3",
                      "S4", Grid, Vendedor});
    }
    // Gives one text per till in ID order, such as OUTRO-PC|ppTexto|4800|N, so a single comparison
    // covers both rows.
    QStringList Caixas()
    {
        QStringList r;
        QSqlQuery q(ConexaoBalcao);
        q.exec("select COMPUTADOR, GAVETA, VELOCIDADE, USAGAVETA from TBTODOCAIXA order by ID");
        while (q.next())
            r << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join('|');
        return r;
    }
};

TEST_P(ConfiguracoesSistema, LeOsParametrosECopiaABalanca)
{
    Parametros(5, "", "");
    // Modelo, Velocidade and Usa end up in the GAVETA, VELOCIDADE and USAGAVETA columns of this
    // computer's till. All three differ from the inserted values, so a column that is not copied
    // is noticed.
    TesteAmbiente::EscreveArquivo(Balanca(), "[Balanca]\r\nModelo=ppEscDaruma\r\nVelocidade=9600\r\nUsa=S\r\n");
    FDataModule->ConfiguracoesdoSistema();

    EXPECT_EQ(gRetVendedorCodigo, "5");
    // The parameters hold only the code 5; the name comes from the TBVENDEDORES row with that ID.
    EXPECT_EQ(gRetVendedorNome, "MARIA DAS DORES");
    EXPECT_EQ(gRetTOUCH, "SIM");
    EXPECT_EQ(gRetPERGPDV, "NAO");
    EXPECT_EQ(gRetMOSTRACONSUMO, "SIM");
    EXPECT_EQ(gRetBLOQMESA, "NAO");
    EXPECT_DOUBLE_EQ(gRetCOUVERART, 12.5);
    EXPECT_EQ(gRetSALTO1, "0");
    // The stored text is "1 - inicio"; only the leading 1 reaches the global.
    EXPECT_EQ(gRetPESQUISA, "1");
    // All four decimals must survive, so the value is compared as Currency and not as a double.
    EXPECT_EQ(gRetCONSUMACAO, Currency::FromString("123.4567"));
    EXPECT_EQ(gRetDIVGRUPO, "SIM");
    EXPECT_EQ(gRetIMPD, "1");
    // Four different texts, so two settings read from each other's column would fail.
    EXPECT_EQ(QStringList({gRetPERGDIVIDE, gRetPERGDESCONTO, gRetPERGTAXA, gRetPERGCOUVER}),
              QStringList({"S1", "S2", "S3", "S4"}));
    EXPECT_EQ(gRetGRID, QColor(232, 243, 255));

    EXPECT_EQ(Caixas(), QStringList({Biblioteca::NomeComputador() + "|ppEscDaruma|9600|S", "OUTRO-PC|ppTexto|4800|N"}));
    // The file is used up by the copy, while a run that finds no settings row leaves it in place,
    // as the next test shows.
    EXPECT_FALSE(QFile::exists(Balanca()));
}

TEST_P(ConfiguracoesSistema, VendedorZeroGridESemLinha)
{
    // The palette belongs to the whole application, so it is saved here and put back after the
    // loop; otherwise later tests would run with the changed button colour.
    const QPalette anterior = QGuiApplication::palette();
    QPalette paleta = anterior;
    paleta.setColor(QPalette::Active, QPalette::Button, QColor(10, 20, 30));
    QGuiApplication::setPalette(paleta);
    struct Caso {
        QVariant Grid;
        QColor Cor;
    };
    // Red sits in the lowest byte: 255 is 0000FF in hex and gives pure red, while 16744448 is
    // FF8000, that is blue 255, green 128 and red 0. The negative value is no such triple and is
    // answered with the palette's Button colour set above.
    const Caso casos[] = {{"255", QColor(255, 0, 0)}, {"16744448", QColor(0, 128, 255)}, {"-16777201", QColor(10, 20, 30)}};
    for (const Caso& c : casos) {
        // Seller 0 means no lookup, so the seller's code and name keep what SetUp put there.
        Parametros(0, "3", c.Grid);
        FDataModule->ConfiguracoesdoSistema();
        EXPECT_EQ(gRetGRID, c.Cor) << c.Grid.toString().toStdString();
        EXPECT_EQ(gRetSALTO1, "3");
        EXPECT_EQ(gRetVendedorCodigo, "anterior");
        EXPECT_EQ(gRetVendedorNome, "ANTERIOR");
    }
    QGuiApplication::setPalette(anterior);

    // A GRID that is not a number reaches the caller.
    Parametros(0, "3", "azul");
    EXPECT_THROW(FDataModule->ConfiguracoesdoSistema(), EConvertError);

    // No row: nothing changes, the scale file stays.
    ExecutaBalcao("delete from TBPARAMETROS");
    TesteAmbiente::EscreveArquivo(Balanca(), "[Balanca]\r\nModelo=ppTexto\r\n");
    // Differs from the 3 of the earlier rows, so a value left over from the last load cannot pass
    // for an untouched one.
    gRetSALTO1 = "7";
    FDataModule->ConfiguracoesdoSistema();
    EXPECT_EQ(gRetSALTO1, "7");
    EXPECT_TRUE(QFile::exists(Balanca()));

    // The back office out of reach.
    ConexaoBalcao.close();
    EXPECT_THROW(FDataModule->ConfiguracoesdoSistema(), Exception);
}

PDV_TESTE_NOS_BANCOS(ConfiguracoesSistema);

// ---------------------------------------------------------------------------
// The receipt printer

class ImpressoraPedidos : public ::testing::Test {
protected:
    // The page-code test writes to this file. A PAGINACODIGO left behind would change the default
    // that CarregaConfigImpressaoAtivaNaPorta expects, so the file is removed before and after
    // each test.
    void SetUp() override { TesteAmbiente::Apaga(Ini()); }
    void TearDown() override { TesteAmbiente::Apaga(Ini()); }
    static QString Ini() { return ParametrosConexao::ArquivoIni(); }
    // Fixture members are built before SetUp runs, so the module exists before the file is
    // deleted. The tests can still change the page code afterwards because CarregaConfigImpressao
    // reads it at each call.
    TFDataModule Modulo;
};

// These are the values before any load. CarregaConfigImpressao later changes several of them,
// among them CortaPapel and LinhasEntreCupons.
TEST_F(ImpressoraPedidos, ValoresDoModulo)
{
    const TZIVoPosPrinter& p = *Modulo.ZIVoPosPrinter1;
    EXPECT_EQ(p.Modelo(), ppEscBematech);
    EXPECT_EQ(p.Porta(), "COM5");
    EXPECT_EQ(p.ConfigQRCode()->Tipo(), 2);
    EXPECT_EQ(p.ConfigQRCode()->LarguraModulo(), 4);
    EXPECT_EQ(p.LinhasEntreCupons, 1);
    EXPECT_FALSE(p.CortaPapel);
    EXPECT_TRUE(p.ControlePorta);
    EXPECT_FALSE(p.Ativo());
}

TEST_F(ImpressoraPedidos, CarregaConfigImpressaoAtivaNaPorta)
{
    SerialFalsa impressora;
    TZIVoPosPrinter& p = *Modulo.ZIVoPosPrinter1;
    // Values the load must overwrite: the module width goes from 9 back to 4 and the logo factor
    // from 3 to 1. Without them, the checks below would pass even if the load left both alone.
    p.ConfigQRCode()->SetLarguraModulo(9);
    p.ConfigLogo()->FatorX = 3;
    Modulo.CarregaConfigImpressao(impressora.Caminho(), "ppEscElgin", "9600");
    EXPECT_TRUE(p.Ativo());
    // The name ppEscElgin selects the model ppEscVox. The name ppEscVox itself is not recognised
    // and keeps the current model, as the list below shows.
    EXPECT_EQ(p.Modelo(), ppEscVox);
    EXPECT_EQ(p.Porta(), impressora.Caminho());
    EXPECT_EQ(p.Device()->Baud(), 9600);
    // Read from the fake device's side, so the speed is known to have reached the port and not
    // just the component's property.
    const termios t = impressora.Configuracao();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(p.PaginaDeCodigo, pc852);
    EXPECT_EQ(p.ColunasFonteNormal, 48);
    EXPECT_EQ(p.LinhasEntreCupons, 0);
    EXPECT_TRUE(p.CortaPapel);
    EXPECT_TRUE(p.ControlePorta);
    EXPECT_TRUE(p.TraduzirTags);
    EXPECT_FALSE(p.IgnorarTags);
    EXPECT_EQ(p.ConfigQRCode()->LarguraModulo(), 4);
    EXPECT_EQ(p.ConfigQRCode()->ErrorLevel(), 0);
    EXPECT_EQ(p.ConfigLogo()->FatorX, 1);
    EXPECT_EQ(p.ConfigLogo()->KeyCode1, 32);
    EXPECT_FALSE(p.ConfigBarras()->MostrarCodigo);

    // Models by name; an unknown name keeps the current one.
    const struct {
        const char* Nome;
        TZIVoPosPrinterModelo Modelo;
    } casos[] = {{"ppTexto", ppTexto},     {"ppEscDaruma", ppEscDaruma}, {"Desconhecida", ppEscDaruma},
                 {"ppEscDiebold", ppEscDiebold}, {"ppEscVox", ppEscDiebold}, {"ppEscPosEpson", ppEscPosEpson}};
    // a Daruma printer tells its firmware, model and columns at each activation
    for (int i = 0; i < 2; ++i)
        impressora.Quando(QByteArray::fromHex("1B C7"), ":1\r")
            .Quando(QByteArray::fromHex("1B C3"), ":10000\r")
            .Quando(QByteArray::fromHex("1B E5"), QByteArray(45, '0') + "\r");
    // The order of the list matters: an unknown name expects the model of the entry before it.
    // Daruma is therefore active for two entries in a row, which is why its replies are queued
    // twice above.
    for (const auto& c : casos) {
        Modulo.CarregaConfigImpressao(impressora.Caminho(), c.Nome, "19200");
        EXPECT_EQ(p.Modelo(), c.Modelo) << c.Nome;
        EXPECT_TRUE(p.Ativo());
    }
}

TEST_F(ImpressoraPedidos, PaginaDeCodigoDoConexaoIni)
{
    SerialFalsa impressora;
    const struct {
        const char* Valor;
        TZIVoPosPaginaCodigo Pagina;
    } casos[] = {{"850", pc850}, {"1252", pc1252}, {"0", pcNone}, {"1251", pc852}, {"x", pc852}};
    for (const auto& c : casos) {
        // Written before the load, which picks it up. A number outside the supported pages (1251)
        // and a text that is no number (x) both fall back to pc852.
        TIniFile(Ini()).WriteString("IMPRESSORA", "PAGINACODIGO", c.Valor);
        Modulo.CarregaConfigImpressao(impressora.Caminho(), "ppEscBematech", "9600");
        EXPECT_EQ(Modulo.ZIVoPosPrinter1->PaginaDeCodigo, c.Pagina) << c.Valor;
    }
}

TEST_F(ImpressoraPedidos, VelocidadeOuPortaInvalidaLevanta)
{
    SerialFalsa impressora;
    // A good load first, so that the printer is active and the check after the bad speed proves it
    // was switched off.
    Modulo.CarregaConfigImpressao(impressora.Caminho(), "ppEscBematech", "9600");
    EXPECT_THROW(Modulo.CarregaConfigImpressao(impressora.Caminho(), "ppEscBematech", "abc"), EConvertError);
    EXPECT_FALSE(Modulo.ZIVoPosPrinter1->Ativo());
    // The speed is valid here and the port does not exist, so the error comes from the device and
    // not from the conversion.
    EXPECT_THROW(Modulo.CarregaConfigImpressao("/dev/nao-existe/ttyPOS", "ppEscBematech", "9600"), EZIVoDeviceErro);
    EXPECT_FALSE(Modulo.ZIVoPosPrinter1->Ativo());
}

// ---------------------------------------------------------------------------
// The fiscal printer component of the data module

class ImpressoraFiscal : public ::testing::Test {
protected:
    // The state file is removed first, so no reports or counters from an earlier test are found.
    // The virtual printer is then attached, model and port are set, and activation comes last, so
    // the tests start with an active printer.
    void SetUp() override
    {
        TesteAmbiente::Apaga(Estado());
        Virtual.SetECF(Modulo.ZIVoECF.get());
        Modulo.ZIVoECF->SetModelo(ecfECFVirtual);
        Modulo.ZIVoECF->SetPorta("VIRTUAL");
        Modulo.ZIVoECF->Ativar();
    }
    void TearDown() override { TesteAmbiente::Apaga(Estado()); }
    static QString Estado() { return PastaPrograma() + "zivoecf001.ini"; }
    // Modulo must stay declared before Virtual. Members are destroyed in reverse order, so the
    // virtual printer goes first, while the ZIVoECF whose raw pointer it was given still exists.
    TFDataModule Modulo;
    TZIVoECFVirtual Virtual;
};

TEST_F(ImpressoraFiscal, ConfiguradaComoOModuloPede)
{
    // A second module is used because SetUp has already changed the model and port of the
    // fixture's one and activated it.
    TFDataModule m;
    TZIVoECF& ecf = *m.ZIVoECF;
    EXPECT_FALSE(ecf.ReTentar());
    EXPECT_EQ(ecf.MsgAguarde(), "Aguardando a resposta da Impressora: %d segundos");
    EXPECT_EQ(ecf.MsgTrabalhando(), "Impressora está trabalhando");
    EXPECT_EQ(ecf.MsgRelatorio(), "Imprimindo %s  %dª Via ");
    EXPECT_EQ(ecf.MsgPausaRelatorio(), "Destaque a %dª via, <ENTER> proxima, %d seg.");
    EXPECT_EQ(ecf.MaxLinhasBuffer(), 3);
    EXPECT_EQ(ecf.PaginaDeCodigo(), 28591);
    EXPECT_EQ(ecf.Device()->HandShake(), hsRTS_CTS);
    EXPECT_TRUE(ecf.Device()->HardFlow());
    EXPECT_TRUE(ecf.ConfigBarras()->MostrarCodigo);
    EXPECT_EQ(ecf.ConfigBarras()->LarguraLinha, 3);
    EXPECT_EQ(ecf.ConfigBarras()->Altura, 10);
    EXPECT_FALSE(ecf.InfoRodapeCupom()->Imposto.ModoCompacto);
    EXPECT_FALSE(ecf.QuebraLinhaRodape());
    // Fatal if no handler is set, because the next line calls it.
    ASSERT_TRUE(bool(ecf.OnMsgPoucoPapel()));
    ecf.OnMsgPoucoPapel()(&ecf);  // the handler does nothing (no message box)
}

// The accessors of the configuration and the stock copy read this component.
TEST_F(ImpressoraFiscal, AcessoresLeemOComponente)
{
    // The serial number is compared with the virtual printer itself, the two dates with what the
    // component answers.
    EXPECT_EQ(Modulo.ECFNumSerie(), Virtual.NumSerie());
    EXPECT_EQ(Modulo.ECFDataHora(), Modulo.ZIVoECF->DataHora());
    EXPECT_EQ(Modulo.ECFDataHoraUltimaReducaoZ(), Modulo.ZIVoECF->DataHoraUltimaReducaoZ());
}

TEST_F(ImpressoraFiscal, NumCERDoRelatorioDeRGDESC)
{
    {
        TIniFile ini(Estado());
        // Each entry holds a code, a description and a counter: 01|DIVERSOS|3 makes NumCER answer
        // 3 when RGDESC is DIVERSOS. The inner block ends the ini object before the reports are
        // read.
        ini.WriteString("Relatorios_Gerenciais", "00", "01|DIVERSOS|3");
        ini.WriteString("Relatorios_Gerenciais", "01", "02|CONTA MESA|4");
    }
    struct Caso {
        const char* Descricao;
        int Contador;
    };
    // The description must match exactly, including case: diversos does not find DIVERSOS and
    // gives 0, as does a description with no report.
    for (const Caso& c : {Caso{"DIVERSOS", 3}, Caso{"CONTA MESA", 4}, Caso{"OUTRO", 0}, Caso{"diversos", 0}, Caso{"", 0}}) {
        Modulo.RGDESC = c.Descricao;
        EXPECT_EQ(Modulo.NumCER(), c.Contador) << c.Descricao;
    }
    // Two reports of one description: the last one counts; reloaded at every call.
    TIniFile(Estado()).WriteString("Relatorios_Gerenciais", "02", "03|DIVERSOS|9");
    Modulo.RGDESC = "DIVERSOS";
    EXPECT_EQ(Modulo.NumCER(), 9);
}

// The start-up cancelled at the connection dialog deactivates the fiscal printer.
class InicioCancelado : public TesteInicio {};

// Both databases point to paths that do not exist, so the start-up cannot connect and opens the
// connection dialog, which the script rejects; the program then ends and the printer is released.
TEST_F(InicioCancelado, DesativaAImpressoraFiscal)
{
    EscreveIni("FIREBIRD", "FIREBIRD");
    Escreve("Firebird_DBExpress_conn.txt", "Database=" + Arquivo("nao-existe/PDV.FDB").toUtf8() + "\r\nUser_Name=SYSDBA\r\n");
    Escreve("Firebird_Balcao_conn.txt", "Database=" + Arquivo("nao-existe/BALCAO.FDB").toUtf8() + "\r\nUser_Name=SYSDBA\r\n");
    FDataModule = new TFDataModule;
    TZIVoECFVirtual impressora;
    impressora.SetECF(FDataModule->ZIVoECF.get());
    FDataModule->ZIVoECF->SetModelo(ecfECFVirtual);
    FDataModule->ZIVoECF->SetPorta("VIRTUAL");
    // Active before DataModuleCreate, so finding it inactive at the end shows that the cancelled
    // start-up switched it off.
    FDataModule->ZIVoECF->Ativar();
    TDialogosRoteiro dialogos;
    // The answer must be scripted before DataModuleCreate, which opens the dialog during its own
    // run.
    dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFConfigConexao");
    FDataModule->DataModuleCreate();
    EXPECT_TRUE(TAplicacao::Terminated());
    EXPECT_FALSE(FDataModule->ZIVoECF->Ativo());
}

// ---------------------------------------------------------------------------
// Item handlers

TEST(ItensDoModulo, CDSNFBeforePostCalculaOTotal)
{
    TFDataModule m;
    ASSERT_EQ(m.CDSNF->columnCount(), 30);
    // The CDSNF constants are column positions. Checking header names at two of them catches a
    // column inserted or moved without its constant.
    EXPECT_EQ(m.CDSNF->headerData(TFDataModule::CDSNF_VALOR_TOTAL, Qt::Horizontal).toString(), "VALOR_TOTAL");
    EXPECT_EQ(m.CDSNF->headerData(TFDataModule::CDSNF_MOVIMENTA_ESTOQUE, Qt::Horizontal).toString(), "MOVIMENTA_ESTOQUE");
    QList<QStandardItem*> linha;
    // The row gets an item for each of the 30 columns, so the handler finds a cell wherever it
    // reads or writes.
    for (int c = 0; c < 30; ++c)
        linha << new QStandardItem;
    m.CDSNF->appendRow(linha);
    // Money, not binary products: 0.1 x 3 is 0.3; no invoice screen open, the total still computed.
    m.CDSNF->setData(m.CDSNF->index(0, TFDataModule::CDSNF_VALOR_UNITARIO), 0.1);
    m.CDSNF->setData(m.CDSNF->index(0, TFDataModule::CDSNF_QUANTIDADE), 3);
    m.CDSNFBeforePost(0);
    // The comparison is exact: multiplied as doubles, 0.1 x 3 gives 0.30000000000000004 and would
    // fail.
    EXPECT_EQ(m.CDSNF->index(0, TFDataModule::CDSNF_VALOR_TOTAL).data().toDouble(), 0.3);
}

TEST(ItensDoModulo, QuitacaoTotalLinha)
{
    // The record starts with two fields and no TotalLinha; the handler adds it as the third. One
    // amount is text and the other a double, and both must be read as money: 10.3000 - 0.1 = 10.2.
    QSqlRecord r;
    r.append(QSqlField("VALOR"));
    r.append(QSqlField("VALORQ"));
    r.setValue("VALOR", "10.3000");
    r.setValue("VALORQ", 0.1);
    TFDataModule::cdsQuitacaoCalcFields(r);
    ASSERT_TRUE(r.contains("TotalLinha"));
    EXPECT_EQ(r.value("TotalLinha").value<Currency>(), Currency::FromString("10.2"));
    // A null VALORQ counts as 0, so the total becomes the full 10.3.
    r.setNull("VALORQ");
    TFDataModule::cdsQuitacaoCalcFields(r);
    // Still three fields after the second call: the existing TotalLinha is overwritten and no
    // second one is appended.
    EXPECT_EQ(r.count(), 3);
    EXPECT_EQ(r.value("TotalLinha").value<Currency>(), Currency::FromString("10.3"));
}

}  // namespace
