#include "Aplicacao.h"
#include "Ambiente.h"
#include "BibliotecaBanco.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "Exception.h"
#include "Globais.h"
#include "ProgramaTeste.h"
#include "RelogioTeste.h"
#include "TerminalTeste.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "USplash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString ArquivoReferencia() { return CaminhoLocal(TFDataModule::ArquivoBancoMaster); }

// The reference database of the upgrade in the product folder: the local schema of
// db/ with the statements of Extra run on it.
void CriaReferencia(const QStringList& Extra = {})
{
    {
        QSqlDatabase r = BancoTeste::Abre(BancoDados::bdFirebird, QStringLiteral("local"), QStringLiteral("referencia"));
        for (const QString& sql : Extra) {
            QSqlQuery q(r);
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
    }
    const QString arquivo = BancoTeste::Parametros(QStringLiteral("referencia")).value(0).mid(9);
    BancoTeste::Fecha(QStringLiteral("referencia"));
    QDir().mkpath(QFileInfo(ArquivoReferencia()).path());
    TesteAmbiente::Apaga(ArquivoReferencia());
    ASSERT_TRUE(QFile::copy(arquivo, ArquivoReferencia()));
}

void EscreveLayout(const QString& Nome, const QByteArray& Texto)
{
    TesteAmbiente::EscreveArquivo(CaminhoLocal(QStringLiteral("C:\\QuellvarPDV\\imgLayout\\")) + Nome, Texto);
}

// The upgrade on the splash screen, over a local database with its starter rows.
class AtualizaBanco : public TesteTerminal {
protected:
    void SetUp() override
    {
        TesteTerminal::SetUp();
        FSplash = new TFSplash;
    }
    void TearDown() override
    {
        delete FSplash;
        TesteAmbiente::Apaga(ArquivoReferencia());
        TesteAmbiente::Apaga(CaminhoLocal(QStringLiteral("C:\\QuellvarPDV\\imgLayout")));
        TesteTerminal::TearDown();
    }
    void GravaVersao(const QString& Versao)
    {
        Executa(QStringLiteral("DELETE FROM VERSAO"));
        Insere(QStringLiteral("VERSAO"), {"VBANCO"}, {Versao});
    }
    // What isql-fb, another process, sees in the local database.
    QString Isql(const QByteArray& Script) { return BancoTeste::Isql(QStringLiteral("Conexao"), Script); }
    // The lines of isql-fb's output that the script marked ("NAME:value"), trimmed.
    static QStringList LinhasMarcadas(const QString& Saida)
    {
        QStringList linhas;
        for (const QString& l : Saida.split(u'\n'))
            if (l.contains(u':') && !l.contains(QLatin1String("Statement")))
                linhas << l.trimmed();
        return linhas;
    }
};

class AtualizaBancoFirebird : public AtualizaBanco {};
class AtualizaBancoMysql : public AtualizaBanco {};

TEST_P(AtualizaBancoFirebird, AcrescentaTabelasEColunasEGravaAVersao)
{
    CriaReferencia({QStringLiteral("CREATE TABLE T_NOVA (ID INTEGER, NOME VARCHAR(40), DT TIMESTAMP)"),
                    QStringLiteral("ALTER TABLE ECF_IMPRESSORA ALTER COLUMN SERIE TYPE VARCHAR(40)"),
                    QStringLiteral("CREATE TABLE T_TIPOS (CODIGO VARCHAR(10), V DECIMAL(15,2), D DOUBLE PRECISION, "
                                   "B BLOB SUB_TYPE 1, C CHAR(3), DT DATE, S SMALLINT, G BIGINT, H TIME, I INTEGER)"),
                    QStringLiteral("ALTER TABLE ECF_CAIXA ADD NOVA_DATA DATE")});
    Executa(QStringLiteral("ALTER TABLE ECF_CAIXA ADD SO_LOCAL VARCHAR(5)"));
    GravaVersao(QStringLiteral("0.0.0.1"));

    FSplash->AtualizaBanco();

    const QString saida = Isql(
        "SELECT 'COLUNA:' || TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ':' || TRIM(T.RDB$TYPE_NAME) || ':' ||\n"
        "  F.RDB$FIELD_LENGTH || ':' || COALESCE(F.RDB$FIELD_PRECISION, 0) || ':' || F.RDB$FIELD_SCALE || ':' ||\n"
        "  COALESCE(RF.RDB$NULL_FLAG, 0) || ':' || COALESCE(TRIM(CS.RDB$CHARACTER_SET_NAME), '-') || ':' ||\n"
        "  COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) AS C\n"
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
        "JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND T.RDB$TYPE = F.RDB$FIELD_TYPE\n"
        "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID\n"
        "WHERE RF.RDB$RELATION_NAME IN ('T_NOVA', 'T_TIPOS') OR (RF.RDB$RELATION_NAME IN ('ECF_IMPRESSORA', 'ECF_CAIXA')\n"
        "  AND RF.RDB$FIELD_NAME IN ('SERIE', 'SO_LOCAL', 'NOVA_DATA'))\n"
        "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION;\n"
        "SELECT 'GERADOR:' || TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME STARTING WITH 'T_';\n"
        "SELECT 'GATILHO:' || TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME STARTING WITH 'T_';\n"
        "SELECT 'CHAVE:' || TRIM(RC.RDB$RELATION_NAME) || ':' || TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC\n"
        "  JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME\n"
        "  WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND RC.RDB$RELATION_NAME STARTING WITH 'T_';\n"
        "INSERT INTO T_NOVA (NOME) VALUES ('novo');\n"
        "SELECT 'NOVO:' || ID || ':' || NOME FROM T_NOVA;\n"
        "SELECT 'VERSAO:' || VBANCO FROM VERSAO;\n");
    const QStringList linhas = LinhasMarcadas(saida);
    // Collation 6 is WIN_PTBR of WIN1252; 0 the character set's default.
    EXPECT_EQ(linhas.join(u'\n').toStdString(), QStringList({
                          "COLUNA:ECF_CAIXA.SO_LOCAL:VARYING:5:0:0:0:WIN1252:0",
                          "COLUNA:ECF_CAIXA.NOVA_DATA:DATE:4:0:0:0:-:0",
                          "COLUNA:ECF_IMPRESSORA.SERIE:VARYING:40:0:0:0:WIN1252:0",
                          "COLUNA:T_NOVA.ID:LONG:4:0:0:1:-:0",
                          "COLUNA:T_NOVA.NOME:VARYING:40:0:0:0:WIN1252:6",
                          "COLUNA:T_TIPOS.CODIGO:VARYING:10:0:0:0:WIN1252:6",
                          "COLUNA:T_TIPOS.V:INT64:8:15:-2:0:-:0",
                          "COLUNA:T_TIPOS.D:DOUBLE:8:0:0:0:-:0",
                          "COLUNA:T_TIPOS.B:BLOB:8:0:0:0:WIN1252:0",
                          "COLUNA:T_TIPOS.C:VARYING:3:0:0:0:WIN1252:6",
                          "COLUNA:T_TIPOS.DT:DATE:4:0:0:0:-:0",
                          "COLUNA:T_TIPOS.I:LONG:4:0:0:0:-:0",
                          "GERADOR:T_NOVA_ID_GEN7",
                          "GATILHO:BI_T_NOVA_ID",
                          "CHAVE:T_NOVA:ID",
                          "NOVO:1:novo",
                          "VERSAO:" + Biblioteca::VersaoExecutavel(),
                      }).join(u'\n').toStdString())
        << saida.toStdString();

    // The splash showed the tables in lower case, one step of the bar and 45 ms each.
    EXPECT_EQ(FSplash->lbMensagem->text(), "Atualizando Banco de Dados: versao");
    EXPECT_EQ(FSplash->ProgressBar1->maximum(), FSplash->ProgressBar1->value());
    EXPECT_EQ(RelogioTeste().TempoDormido(), 45 * FSplash->ProgressBar1->maximum());
    EXPECT_TRUE(FSplash->ProgressBar1->isHidden());
    EXPECT_FALSE(FDataModule->ConexaoExt().isOpen());
}

// Views follow the reference: one that changed there is altered (a view that uses it
// too), one that is missing is created, and one the reference has not is kept.
TEST_P(AtualizaBancoFirebird, VisoesSeguemAReferencia)
{
    CriaReferencia({QStringLiteral("CREATE VIEW V_BASE (ID, SERIE) AS SELECT ID, SERIE FROM ECF_IMPRESSORA"),
                    QStringLiteral("CREATE VIEW V_DEPENDE (ID, SERIE) AS SELECT ID, SERIE FROM V_BASE"),
                    QStringLiteral("CREATE VIEW V_NOVA (N) AS SELECT COUNT(*) FROM ECF_IMPRESSORA")});
    Executa(QStringLiteral("CREATE VIEW V_BASE (ID) AS SELECT ID FROM ECF_IMPRESSORA"));
    Executa(QStringLiteral("CREATE VIEW V_DEPENDE (ID) AS SELECT ID FROM V_BASE"));
    Executa(QStringLiteral("CREATE VIEW V_SO_LOCAL (ID) AS SELECT ID FROM ECF_IMPRESSORA"));
    GravaVersao(QStringLiteral("0.0.0.1"));

    FSplash->AtualizaBanco();

    const QString saida = Isql(
        "SELECT 'COLUNA:' || TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) AS C FROM RDB$RELATION_FIELDS\n"
        "  WHERE RDB$RELATION_NAME STARTING WITH 'V_' ORDER BY RDB$RELATION_NAME, RDB$FIELD_POSITION;\n"
        "SELECT 'VERSAO:' || VBANCO FROM VERSAO;\n");
    const QStringList linhas = LinhasMarcadas(saida);
    EXPECT_EQ(linhas, QStringList({"COLUNA:V_BASE.ID", "COLUNA:V_BASE.SERIE", "COLUNA:V_DEPENDE.ID", "COLUNA:V_DEPENDE.SERIE",
                                   "COLUNA:V_NOVA.N", "COLUNA:V_SO_LOCAL.ID", "VERSAO:" + Biblioteca::VersaoExecutavel()}))
        << saida.toStdString();
}

// The reference's own indexes that the local database lacks are created (unique and
// descending ones as such); an index the local database already has is kept.
TEST_P(AtualizaBancoFirebird, IndicesSeguemAReferencia)
{
    CriaReferencia({QStringLiteral("CREATE INDEX IX_NOVO ON ECF_IMPRESSORA (SERIE, ID)"),
                    QStringLiteral("CREATE UNIQUE DESCENDING INDEX IX_UNICO ON ECF_IMPRESSORA (ID)"),
                    QStringLiteral("CREATE INDEX IX_JA_HA ON ECF_IMPRESSORA (SERIE)")});
    Executa(QStringLiteral("CREATE INDEX IX_JA_HA ON ECF_IMPRESSORA (ID)"));
    GravaVersao(QStringLiteral("0.0.0.1"));

    FSplash->AtualizaBanco();

    const QString saida = Isql(
        "SELECT 'INDICE:' || TRIM(I.RDB$INDEX_NAME) || ':' || TRIM(I.RDB$RELATION_NAME) || ':' || "
        "COALESCE(I.RDB$UNIQUE_FLAG, 0) || COALESCE(I.RDB$INDEX_TYPE, 0) || ':' || TRIM(S.RDB$FIELD_NAME) AS C\n"
        "  FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME\n"
        "  WHERE I.RDB$INDEX_NAME STARTING WITH 'IX_' ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION;\n");
    EXPECT_EQ(LinhasMarcadas(saida), QStringList({"INDICE:IX_JA_HA:ECF_IMPRESSORA:00:ID",
                                                  "INDICE:IX_NOVO:ECF_IMPRESSORA:00:SERIE",
                                                  "INDICE:IX_NOVO:ECF_IMPRESSORA:00:ID",
                                                  "INDICE:IX_UNICO:ECF_IMPRESSORA:11:ID"}))
        << saida.toStdString();
}

TEST_P(AtualizaBancoFirebird, VersaoAtualSemReferenciaNaoMudaNada)
{
    GravaVersao(Biblioteca::VersaoExecutavel());
    EscreveLayout(QStringLiteral("ecf_resolucao.sql"), "INSERT INTO ECF_RESOLUCAO (ID) VALUES (9);");
    const QStringList antes = Linhas(QStringLiteral("SELECT * FROM ECF_RESOLUCAO"));

    FSplash->AtualizaBanco();

    EXPECT_EQ(Linhas(QStringLiteral("SELECT * FROM ECF_RESOLUCAO")), antes);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT VBANCO FROM VERSAO")), QStringList{Biblioteca::VersaoExecutavel()});
    EXPECT_EQ(RelogioTeste().TempoDormido(), 0);
    EXPECT_FALSE(FDataModule->ConexaoExt().isOpen());
    EXPECT_FALSE(QFileInfo::exists(ArquivoReferencia()));  // the engine did not create it
}

TEST_P(AtualizaBancoFirebird, SemReferenciaNaoGravaAVersao)
{
    GravaVersao(QStringLiteral("0.0.0.1"));
    EXPECT_THROW(FSplash->AtualizaBanco(), Exception);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT VBANCO FROM VERSAO")), QStringList{"0.0.0.1"});
    EXPECT_TRUE(FSplash->ProgressBar1->isHidden());
}

// A group that fails is rolled back and the others go on, but the version stays: the
// splash names the table, and the next start, once the cause is gone, completes.
TEST_P(AtualizaBancoFirebird, GrupoQueFalhaNaoGravaAVersao)
{
    // The reference narrows a column the local table holds wider: the engine refuses it.
    Executa(QStringLiteral("CREATE TABLE T_ESTREITA (C VARCHAR(40))"));
    CriaReferencia({QStringLiteral("CREATE TABLE T_ESTREITA (C VARCHAR(10), D DATE)"),
                    QStringLiteral("CREATE TABLE T_OUTRA (ID INTEGER)")});
    GravaVersao(QStringLiteral("0.0.0.1"));

    FSplash->AtualizaBanco();
    EXPECT_EQ(Linhas(QStringLiteral("SELECT VBANCO FROM VERSAO")), QStringList{"0.0.0.1"});
    EXPECT_EQ(FSplash->lbMensagem->text(), "Falha ao atualizar as tabelas: T_ESTREITA");
    // The other groups went through, the new column of the failing table too.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM T_OUTRA")), QStringList{"0"});
    EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(D) FROM T_ESTREITA")), QStringList{"0"});

    // The cause gone, the next start records the version.
    CriaReferencia({QStringLiteral("CREATE TABLE T_ESTREITA (C VARCHAR(40), D DATE)"),
                    QStringLiteral("CREATE TABLE T_OUTRA (ID INTEGER)")});
    FSplash->AtualizaBanco();
    EXPECT_EQ(Linhas(QStringLiteral("SELECT VBANCO FROM VERSAO")), QStringList{Biblioteca::VersaoExecutavel()});
}

// A table name of the reference that is no plain identifier (a quote, a space) is
// refused before any DDL runs.
TEST_P(AtualizaBancoFirebird, NomeDeTabelaInseguroRecusadoAntesDeQualquerDDL)
{
    for (const char* nome : {"\"T X\"", "\"T'Q\""}) {
        SCOPED_TRACE(nome);
        CriaReferencia({QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(QLatin1String(nome)),
                        QStringLiteral("CREATE TABLE A_ANTES (ID INTEGER)")});
        GravaVersao(QStringLiteral("0.0.0.1"));
        EXPECT_THROW(FSplash->AtualizaBanco(), Exception);
        EXPECT_EQ(Linhas(QStringLiteral("SELECT VBANCO FROM VERSAO")), QStringList{"0.0.0.1"});
        EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'A_ANTES'")),
                  QStringList{"0"});
    }
}

TEST_P(AtualizaBancoFirebird, GatilhosDeItensDaNotaECargaDoLayout)
{
    CriaReferencia();
    Executa(QStringLiteral("CREATE TABLE TBITENSNOTAFISCAL (ID INTEGER, QTDE INTEGER CHECK (QTDE > 0))"));
    for (const char* gatilho : {"TBITENS_ID", "TBITENS_AU"})
        Executa(QStringLiteral("CREATE TRIGGER %1 FOR TBITENSNOTAFISCAL ACTIVE BEFORE UPDATE POSITION 0 AS BEGIN "
                               "NEW.QTDE = NEW.QTDE; END")
                    .arg(QLatin1String(gatilho)));
    // No row in VERSAO: the upgrade runs and inserts it.
    Executa(QStringLiteral("DELETE FROM VERSAO"));
    EscreveLayout(QStringLiteral("ecf_resolucao.sql"),
                  "INSERT INTO ECF_RESOLUCAO (ID, RESOLUCAO_TELA, LARGURA)\r\n"
                  "VALUES (5, 'a;b', 800);\r\nINSERT INTO ECF_RESOLUCAO (ID, RESOLUCAO_TELA) VALUES (6, '1366x768');\r\n");
    EscreveLayout(QStringLiteral("ECF_POSICAO.sql"),
                  "INSERT INTO ECF_POSICAO_COMPONENTES (ID, ID_ECF_RESOLUCAO, NOME) VALUES (1, 5, 'editCodigo')");
    Executa(QStringLiteral("INSERT INTO ECF_POSICAO_COMPONENTES (ID, ID_ECF_RESOLUCAO, NOME) VALUES (7, 1, 'velho')"));

    FSplash->AtualizaBanco();

    EXPECT_EQ(Linhas(QStringLiteral("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = 'TBITENSNOTAFISCAL' "
                                    "AND RDB$SYSTEM_FLAG = 0")),
              QStringList{"TBITENS_ID"});
    EXPECT_EQ(Linhas(QStringLiteral("SELECT ID, RESOLUCAO_TELA, LARGURA FROM ECF_RESOLUCAO ORDER BY ID")),
              QStringList({"5|a;b|800", "6|1366x768|<null>"}));
    EXPECT_EQ(Linhas(QStringLiteral("SELECT ID, NOME FROM ECF_POSICAO_COMPONENTES")), QStringList{"1|editCodigo"});
    EXPECT_EQ(Linhas(QStringLiteral("SELECT VBANCO FROM VERSAO")), QStringList{Biblioteca::VersaoExecutavel()});
}

INSTANTIATE_TEST_SUITE_P(Firebird, AtualizaBancoFirebird, ::testing::Values(BancoDados::bdFirebird));

// MariaDB as the local database: no system-table comparison (and no reference
// database), the version recorded and the layout reloaded.
TEST_P(AtualizaBancoMysql, GravaAVersaoSemTabelasDoSistema)
{
    Executa(QStringLiteral("DELETE FROM VERSAO"));
    EscreveLayout(QStringLiteral("ecf_resolucao.sql"), "INSERT INTO ECF_RESOLUCAO (ID, RESOLUCAO_TELA) VALUES (5, 'a;b')\n\n");

    FSplash->AtualizaBanco();

    EXPECT_EQ(Linhas(QStringLiteral("SELECT VBANCO FROM VERSAO")), QStringList{Biblioteca::VersaoExecutavel()});
    EXPECT_EQ(Linhas(QStringLiteral("SELECT ID, RESOLUCAO_TELA FROM ECF_RESOLUCAO")), QStringList{"5|a;b"});

    // Next start: the same version, nothing runs.
    Executa(QStringLiteral("DELETE FROM ECF_RESOLUCAO"));
    FSplash->AtualizaBanco();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ECF_RESOLUCAO")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Mysql, AtualizaBancoMysql, ::testing::Values(BancoDados::bdMySQL));

TEST(TipoColunaAtualizacao, TextosDosTipos)
{
    struct Caso {
        const char* Tipo;
        int Tamanho, Precisao, Decimais;
        const char* Nova;
        const char* Tamanho_;
        const char* Tipo_;
    };
    const Caso casos[] = {
        {"LONG", 4, 0, 0, "INTEGER", "INTEGER", "INTEGER"},
        {"LONG", 4, 9, 2, "DECIMAL(9,2)", "DECIMAL(9,2)", "DECIMAL(9,2)"},
        {"INT64", 8, 18, 4, "DECIMAL(18,4)", "DECIMAL(18,4)", "DECIMAL(18,4)"},
        {"INT64", 8, 0, 0, "", "", ""},
        {"BLOB", 8, 0, 0, "BLOB SUB_TYPE 1", "BLOB SUB_TYPE 1", "BLOB SUB_TYPE 1"},
        {"VARYING", 40, 0, 0, "VARCHAR(40)  character set WIN1252 collate WIN_PTBR", "VARCHAR(40)  character set WIN1252",
         "VARCHAR(40)  character set WIN1252"},
        {"TEXT", 3, 0, 0, "VARCHAR(3)  character set WIN1252 collate WIN_PTBR", "", "VARCHAR(3)  character set WIN1252"},
        {"DATE", 4, 0, 0, "DATE", "DATE", "DATE"},
        {"DOUBLE", 8, 0, 0, "DOUBLE PRECISION DEFAULT 0.0", "", "DOUBLE PRECISION"},
        {"SHORT", 2, 0, 0, "", "", ""},
        {"FLOAT", 4, 0, 0, "", "", ""},
        {"TIMESTAMP", 8, 0, 0, "", "", ""},
        {"TIME", 4, 0, 0, "", "", ""},
    };
    for (const Caso& c : casos) {
        const QString tipo = QString::fromLatin1(c.Tipo);
        EXPECT_EQ(TipoColunaAtualizacao(tipo, c.Tamanho, c.Precisao, c.Decimais, mtColunaNova), c.Nova) << c.Tipo;
        EXPECT_EQ(TipoColunaAtualizacao(tipo, c.Tamanho, c.Precisao, c.Decimais, mtTamanhoDifere), c.Tamanho_) << c.Tipo;
        EXPECT_EQ(TipoColunaAtualizacao(tipo, c.Tamanho, c.Precisao, c.Decimais, mtTipoDifere), c.Tipo_) << c.Tipo;
    }
}

// The upgrade inside the start-up: it records the version before the sale screen,
// and its failure ends the start-up with the error shown.
class AtualizaBancoInicio : public TesteInicio {
protected:
    void TearDown() override
    {
        TesteAmbiente::Apaga(ArquivoReferencia());
        TesteInicio::TearDown();
    }
    void Prepara(const QString& Banco)
    {
        EscreveIni("FIREBIRD", "FIREBIRD");
        Escreve(QStringLiteral("Firebird_DBExpress_conn.txt"), "Database=" + Banco.toUtf8() + "\r\nUser_Name=SYSDBA\r\n");
    }
};

TEST_F(AtualizaBancoInicio, FalhaEncerraAntesDaCaixa)
{
    TesteAmbiente::Apaga(ArquivoReferencia());
    Prepara(BancoFirebird());
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk);
    FDataModule = new TFDataModule;
    FDataModule->DataModuleCreate();

    ASSERT_EQ(dialogos.Mostrados().size(), 1);
    EXPECT_TRUE(dialogos.Mostrados()[0].Texto.contains(QStringLiteral("banco de dados de atualização")))
        << dialogos.Mostrados()[0].Texto.toStdString();
    EXPECT_TRUE(TAplicacao::Terminated());
    EXPECT_EQ(TAplicacao::ExitCode(), 1);
    EXPECT_EQ(FCaixa, nullptr);
}

TEST_F(AtualizaBancoInicio, GravaAVersaoEMostraACaixa)
{
    CriaReferencia();
    const QString banco = BancoFirebird();
    Prepara(banco);
    TDialogosRoteiro dialogos;
    CaixaSemImpressora(dialogos);
    dialogos.Form([](QDialog&) { return int(QDialog::Accepted); }, "TFCaixa");
    FDataModule = new TFDataModule;
    FDataModule->DataModuleCreate();

    EXPECT_NE(FCaixa, nullptr);
    EXPECT_FALSE(TAplicacao::Terminated());
    QSqlQuery q(FDataModule->Conexao());
    ASSERT_TRUE(q.exec("SELECT VBANCO FROM VERSAO"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), Biblioteca::VersaoExecutavel());
}

}  // namespace
