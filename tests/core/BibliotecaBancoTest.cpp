/*
 * Checks the shared routines of BibliotecaBanco against real databases and the real system. The
 * tests of the BibliotecaBanco fixture run once per engine: they fill the back-office tables with
 * ExecutaBalcao or InsereTBProduto, call a routine and read back the result, local rows with
 * Linhas and Valor, back-office rows with LinhasBalcao. Normaliza evens out the way the engines
 * write numbers. The BibliotecaSistema tests need no database and work on processes, desktop
 * shortcuts and text files; those that change environment variables or globals put them back at
 * the end.
 */
#include "Ambiente.h"
#include "BibliotecaBanco.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Exception.h"
#include "Globais.h"
#include "TerminalTeste.h"
#include "UDataModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Biblioteca;

namespace {

// The shared database routines on both engines: a fresh local database with its
// starter rows and a fresh back-office database behind the data module.
class BibliotecaBanco : public TesteTerminal {
protected:
    // Returns each row as one text, its fields joined by '|' and SQL nulls written as "<null>", so
    // that a null and an empty text stay distinct.
    QStringList LinhasBalcao(const QString& Sql)
    {
        QStringList linhas;
        QSqlQuery q(ConexaoBalcao);
        // Asks the driver for decimals as text instead of double, which avoids binary rounding
        // before the comparison.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i)
                campos << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            linhas << campos.join(u'|');
        }
        return linhas;
    }
    // A back-office product with the columns the copy reads.
    void InsereTBProduto(int Id, const QString& Codigo, const QString& Unidade, const QString& TECF, const QString& CFOPV)
    {
        // The parameters vary what the tests map: unit, printer rate and CFOPV. The rest is fixed,
        // so the expected row can be written out, for instance a price of 22.9 and a minimum
        // promotion quantity of 3.
        ExecutaBalcao(QStringLiteral(
                          "INSERT INTO TBPRODUTO (ID, CODIGO, CODLOJA, DESCRICAO, UNIDADE, VENDA, ESTOQUE, MINIMO, MAXIMO, "
                          "CLASSIFICACAO, CSTPIS, PIS, COFINS, CST, TECF, CFOPV, ACIMA, PROMOCAO, PROMO, APARTIR, ATE, PRAZO) "
                          "VALUES (?, ?, ?, ?, ?, 22.9, 10.5, 1, 50, ?, ?, 1.65, 7.6, ?, ?, ?, 3, 19.9, 'S', ?, ?, 'S')"),
                      {Id, Codigo, QStringLiteral("INT-000042-X"), QStringLiteral("ARROZ TIPO 1 5KG"), Unidade,
                       QStringLiteral("10063021"), QStringLiteral("01"), QStringLiteral("0102"), TECF, CFOPV,
                       QDate(2024, 3, 1), QDate(2024, 3, 31)});
    }
    // The stored product's columns that the copy fills.
    QString Produto(int Id)
    {
        // The column order is that of the expected text in ImportaProdutoRetaguardaCopiaEMapeia;
        // change both together. Without a row the result is an empty text, which fails the
        // comparison instead of crashing.
        const QStringList l = Linhas(QStringLiteral(
            "SELECT ID, ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, NOME, DESCRICAO_PDV, VALOR_VENDA, QTD_ESTOQUE, "
            "QTD_ESTOQUE_ANTERIOR, IAT, IPPT, NCM, TIPO_ITEM_SPED, DATA_ESTOQUE, TAXA_PIS, CST, CSOSN, TOTALIZADOR_PARCIAL, "
            "TAXA_ICMS, ECF_ICMS_ST, PAF_P_ST, CODIGO_BALANCA, HASH_TRIPA, HASH, HASH_INCREMENTO, CFOPV, IMPOSTO, ACIMA, "
            "PROMOCAO, PROMO, APARTIR, ATE, PRAZO FROM PRODUTO WHERE ID = %1").arg(Id));
        return l.value(0);
    }
};

// Numbers as each engine gives them ("22.9000", "22.9", "7"): compared by value.
QString Normaliza(const QString& Linha)
{
    // "22.9" and "22.9000" both become "22.9000", while dates and names stay as they are. Leading
    // zeros vanish too ("010" turns into "10.0000"), so both sides must pass through here, and
    // codes whose zeros matter need another comparison.
    QStringList campos = Linha.split(u'|');
    for (QString& c : campos) {
        bool numero = false;
        const double v = c.toDouble(&numero);
        if (numero)
            c = QString::number(v, 'f', 4);
    }
    return campos.join(u'|');
}

TEST_P(BibliotecaBanco, ImportaProdutoRetaguardaCopiaEMapeia)
{
    // An older local copy of the product is replaced.
    Insere(QStringLiteral("PRODUTO"), {"ID", "GTIN", "NOME", "VALOR_VENDA"}, {7, QStringLiteral("ANTIGO"), QStringLiteral("VELHO"), 1});
    // Counted with the old copy already in place; the same number afterwards means that the row
    // was replaced and not added.
    const int produtos = Valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTO")).toInt();
    // The rates for the product's classification: 13.45 + 18 = 31.45 % of 22.9 is 7.20205, stored
    // as the 7.2021 of the expected row.
    ExecutaBalcao(QStringLiteral("INSERT INTO TBIBPTAX (CODIGO, ALIQNAC, ESTADUAL) VALUES ('10063021', 13.45, 18)"));
    InsereTBProduto(7, QStringLiteral("7891234567895"), QStringLiteral("KG"), QStringLiteral("03"), QStringLiteral("102"));

    ImportaProdutoRetaguarda(QStringLiteral("7891234567895"));

    // Some values are cut or mapped on the way: "INT-000042-X" to its first eight characters, CST
    // "0102" to "010", rate code "03" to 18. KG gives unit 1 and the first eight digits of the
    // code as CODIGO_BALANCA. The stock date is that of the fixed clock.
    EXPECT_EQ(Normaliza(Produto(7)).toStdString(),
              Normaliza(QStringLiteral(
                  "7|1|7891234567895|INT-0000|ARROZ TIPO 1 5KG|ARROZ TIPO 1 5KG|22.9|10.5|0.0|A|T|10063021|01|2024-03-15|"
                  "1.65|010||0|18.0|18|T|78912345||742d44a6f7221b6a324dbcbd37bf875c|0|102|7.2021|3|19.9|S|"
                  "2024-03-01|2024-03-31|S")).toStdString());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTO")).toInt(), produtos);

    // Units and printer rates: other units keep CODIGO_BALANCA 0, unknown codes take the defaults.
    struct Caso {
        const char* Unidade;
        const char* TECF;
        const char* Esperado;  // ID_UNIDADE_PRODUTO|TAXA_ICMS|ECF_ICMS_ST|CODIGO_BALANCA
    };
    // LT behaves like KG and fills CODIGO_BALANCA. An unknown unit such as XX becomes 2, the same
    // as UN; the unknown rate code ZZ becomes FF with rate 0, while II and NN are kept as they
    // are.
    const Caso casos[] = {{"LT", "01", "1|7|07|78912346"}, {"UN", "II", "2|0|II|0"}, {"CX", "ZZ", "7|0|FF|0"},
                          {"PC", "05", "6|30|30|0"},       {"XX", "NN", "2|0|NN|0"}, {"MT", "04", "3|25|25|0"}};
    int id = 100;
    for (const Caso& c : casos) {
        ++id;
        // Each case has its own code, such as 78912346101 for the first, whose first eight digits
        // are the expected 78912346.
        const QString codigo = QStringLiteral("78912346%1").arg(id);
        InsereTBProduto(id, codigo, QString::fromLatin1(c.Unidade), QString::fromLatin1(c.TECF), QStringLiteral("5102"));
        ImportaProdutoRetaguarda(codigo);
        const QStringList l = Linhas(QStringLiteral("SELECT ID_UNIDADE_PRODUTO, TAXA_ICMS, ECF_ICMS_ST, CODIGO_BALANCA FROM PRODUTO WHERE ID = %1").arg(id));
        QStringList campos = l.value(0).split(u'|');
        // Only the rate is reduced to a plain number, since the engines write it differently.
        // Normaliza would also turn the "07" of ECF_ICMS_ST into a number and lose its zero. The
        // size test guards the index when no row came back.
        if (campos.size() == 4)
            campos[1] = QString::number(campos[1].toDouble());
        EXPECT_EQ(campos.join(u'|'), QString::fromLatin1(c.Esperado)) << c.Unidade << " " << c.TECF;
    }
}

TEST_P(BibliotecaBanco, ImportaProdutoRetaguardaComFalhaOuSemProdutoNaoMudaNada)
{
    Insere(QStringLiteral("PRODUTO"), {"ID", "GTIN", "NOME"}, {7, QStringLiteral("ANTIGO"), QStringLiteral("VELHO")});
    // A CFOPV of "abc" cannot be converted to a number, which makes the copy fail while an older
    // row with the same ID exists.
    InsereTBProduto(7, QStringLiteral("7891234567895"), QStringLiteral("UN"), QStringLiteral("03"), QStringLiteral("abc"));
    const QStringList antes = Linhas(QStringLiteral("SELECT * FROM PRODUTO"));

    EXPECT_THROW(ImportaProdutoRetaguarda(QStringLiteral("7891234567895")), EConvertError);
    // The whole table is compared: the older row must survive a replacement that fails.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT * FROM PRODUTO")), antes);

    // A code unknown to the back office is no error; the call returns and changes nothing.
    ImportaProdutoRetaguarda(QStringLiteral("0000000000000"));
    EXPECT_EQ(Linhas(QStringLiteral("SELECT * FROM PRODUTO")), antes);
}

// Fixed clock: 15/03/2024.
TEST_P(BibliotecaBanco, ConsultaPromocaoProduto)
{
    struct Caso {
        const char* Nome;
        QVariant APartir, Ate, Acima;
        const char* Prazo;
        double Quantidade;
        const char* Preco;
    };
    // Nulls that carry a type, so that the parameter is bound as an empty date or integer.
    const QVariant semData(QMetaType::fromType<QDate>());
    const QVariant semNumero(QMetaType::fromType<int>());
    // The normal price is 10 and the promotional one 7.5. The quantity must reach the minimum:
    // 4.999 of 5 is not enough, 5 is, and an empty minimum accepts 0.5. The dates count only when
    // PRAZO is a capital "S", and the last day is included: an end on 15/03 still applies, one on
    // 14/03 does not.
    const Caso casos[] = {
        {"sem datas, abaixo do mínimo", semData, semData, 5, "S", 4.999, "10"},
        {"sem datas, no mínimo", semData, semData, 5, "S", 5, "7.5"},
        {"datas em vigor, prazo, no mínimo", QDate(2024, 3, 1), QDate(2024, 3, 31), 3, "S", 3, "7.5"},
        {"prazo vencido", QDate(2024, 3, 1), QDate(2024, 3, 14), 3, "S", 3, "10"},
        {"prazo ainda não começou", QDate(2024, 3, 16), QDate(2024, 3, 31), 0, "S", 1, "10"},
        {"último dia", QDate(2024, 3, 1), QDate(2024, 3, 15), 0, "S", 1, "7.5"},
        {"vencido sem prazo", QDate(2024, 3, 1), QDate(2024, 3, 14), 3, "N", 3, "7.5"},
        {"prazo minúsculo", QDate(2024, 3, 1), QDate(2024, 3, 14), 3, "s", 3, "7.5"},
        {"mínimo vazio", semData, semData, semNumero, "S", 0.5, "7.5"},
    };
    int id = 0;
    for (const Caso& c : casos) {
        ++id;
        const QString gtin = QStringLiteral("789000000%1").arg(id);
        Insere(QStringLiteral("PRODUTO"), {"ID", "GTIN", "VALOR_VENDA", "PROMOCAO", "PROMO", "APARTIR", "ATE", "ACIMA", "PRAZO"},
               {id, gtin, QStringLiteral("10"), QStringLiteral("7.5"), QStringLiteral("S"), c.APartir, c.Ate, c.Acima,
                QString::fromLatin1(c.Prazo)});
        EXPECT_EQ(ConsultaPromocaoProduto(gtin, c.Quantidade), Currency::FromString(QString::fromLatin1(c.Preco))) << c.Nome;
    }
    // An unknown code gives a default Currency and no exception.
    EXPECT_EQ(ConsultaPromocaoProduto(QStringLiteral("nenhum"), 1), Currency());
}

TEST_P(BibliotecaBanco, VerificaPermissao)
{
    // One user with a capital and a small letter: only "S" grants the permission.
    ExecutaBalcao(QStringLiteral("INSERT INTO TBPERMISSOES (IDUSUARIO, CK173, CK176) VALUES (5, 'S', 's')"));
    // Set to the opposite of the expected result, so the check after the call shows that the
    // routine writes the global itself.
    PermissaoConcedida = false;
    EXPECT_TRUE(VerificaPermissao(5, QStringLiteral("CK173")));
    EXPECT_TRUE(PermissaoConcedida);
    EXPECT_FALSE(VerificaPermissao(5, QStringLiteral("CK176")));
    EXPECT_FALSE(PermissaoConcedida);
    PermissaoConcedida = true;
    EXPECT_FALSE(VerificaPermissao(6, QStringLiteral("CK173")));  // no row
    EXPECT_FALSE(PermissaoConcedida);

    // Only a CK column of the table ever reaches the statement.
    PermissaoConcedida = true;
    // The column name becomes part of the SQL and cannot be a parameter, so it has to match
    // exactly: "CK999" looks right but is no column, and "ck173" differs in case.
    for (const char* coluna : {"CK173 OR 1=1", "CK999", "IDUSUARIO", "ck173", "CK", ""})
        EXPECT_THROW(VerificaPermissao(5, QString::fromLatin1(coluna)), Exception) << coluna;
    // The refusal comes before the global is touched, so the value set above is still there.
    EXPECT_TRUE(PermissaoConcedida);
}

// The first argument chooses the table: 1 writes the coupon and the till to INTEGRACAO, 2 writes
// only the coupon to CANCELADOS, and 0 and 3 write nothing. New rows start with ENVIADO "N".
TEST_P(BibliotecaBanco, GravaIntegracaoCupom)
{
    GravaIntegracaoCupom(3, 99, 1);
    GravaIntegracaoCupom(0, 99, 1);
    GravaIntegracaoCupom(2, 123, 1);
    GravaIntegracaoCupom(1, 45, 2);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT COO, ENVIADO FROM CANCELADOS")), QStringList{"123|N"});
    EXPECT_EQ(Linhas(QStringLiteral("SELECT CUPOM, CAIXA, ENVIADO FROM INTEGRACAO")), QStringList{"45|2|N"});
}

TEST_P(BibliotecaBanco, MesasDoRestaurante)
{
    EXPECT_EQ(TotalAntecipadoMesa(4), Currency());
    for (const char* linha : {"4, 10.25, 'A'", "4, 5.10, 'A'", "4, 100, 'F'", "5, 7, 'A'"})
        ExecutaBalcao(QStringLiteral("INSERT INTO TBANTECIPADO (MESA, VALOR, STATUS) VALUES (%1)").arg(QLatin1String(linha)));
    // 10.25 + 5.10; the 100 with status "F" and the 7 of table 5 are left out.
    EXPECT_EQ(TotalAntecipadoMesa(4), Currency::FromString(QStringLiteral("15.35")));

    for (const char* linha : {"4, 'A'", "4, 'F'", "5, 'A'"})
        ExecutaBalcao(QStringLiteral("INSERT INTO TBCOMANDA_DETALHE (MESA, STATUS) VALUES (%1)").arg(QLatin1String(linha)));
    // The arguments do not follow the column order: after the table come TAXA, TAXACOUVERT,
    // DIVIDIR, DESC1 and NUMCOUVERT. Only the row of table 4 with status "A" changes; the others
    // keep their nulls.
    AtualizaComandaMesa(4, QStringLiteral("SIM"), QStringLiteral("NAO"), 3, Currency::FromString(QStringLiteral("2.5")), 2);
    QStringList linhas;
    for (const QString& l : LinhasBalcao(QStringLiteral(
             "SELECT MESA, STATUS, DIVIDIR, DESC1, TAXA, NUMCOUVERT, TAXACOUVERT FROM TBCOMANDA_DETALHE ORDER BY ID")))
        linhas << Normaliza(l);
    EXPECT_EQ(linhas, QStringList({Normaliza("4|A|3|2.5|SIM|2|NAO"), Normaliza("4|F|<null>|<null>|<null>|<null>|<null>"),
                                   Normaliza("5|A|<null>|<null>|<null>|<null>|<null>")}));

    // The suffix "1" stands for TBADICIONAIS itself, without a digit.
    GravaAdicionalItem(QStringLiteral("1"), QStringLiteral("I"), QStringLiteral("QUEIJO"), Currency::FromString(QStringLiteral("3.5")),
                       12, QStringLiteral("7"));
    QStringList adicionais;
    for (const QString& l : LinhasBalcao(QStringLiteral("SELECT TIPO, CODIGO, VALOR, IDITEM, CODSABOR FROM TBADICIONAIS")))
        adicionais << Normaliza(l);
    EXPECT_EQ(adicionais, QStringList{Normaliza("I|QUEIJO|3.5|12|7")});
    // Another table only by a digit suffix: the table "TBADICIONAIS2" does not exist here.
    EXPECT_THROW(GravaAdicionalItem(QStringLiteral("2"), QStringLiteral("E"), QStringLiteral("X"), Currency(), 1, QString()),
                 Exception);
    // The suffix goes into the table name, so an empty one, a letter, or a digit followed by
    // anything else is refused; the count below confirms that no row was added.
    for (const char* sufixo : {"", "1 ", "1;DELETE FROM TBPERMISSOES", "A"})
        EXPECT_THROW(GravaAdicionalItem(QString::fromLatin1(sufixo), QStringLiteral("E"), QStringLiteral("X"), Currency(), 1,
                                        QString()),
                     Exception)
            << sufixo;
    EXPECT_EQ(LinhasBalcao(QStringLiteral("SELECT COUNT(*) FROM TBADICIONAIS")), QStringList{"1"});
}

TEST_P(BibliotecaBanco, ConsultasDeUmValorEExistencia)
{
    Insere(QStringLiteral("PRODUTO"), {"ID", "GTIN", "NOME", "VALOR_VENDA"}, {3, QStringLiteral("789"), QStringLiteral("CAFÉ"), QStringLiteral("12.5")});
    EXPECT_DOUBLE_EQ(ConsultaValorSQL("SELECT VALOR_VENDA FROM PRODUTO WHERE ID = ?", {3}), 12.5);
    EXPECT_EQ(ConsultaInteiroSQL("SELECT COUNT(*) FROM PRODUTO WHERE GTIN = ?", {QStringLiteral("789")}), 1);
    EXPECT_EQ(ConsultaTextoSQL("SELECT NOME FROM PRODUTO WHERE ID = ?", {3}), "CAFÉ");
    // Without a row the text query gives an empty text and the numeric one 0. A caller cannot tell
    // this from a stored empty or zero value, whereas a statement that fails raises an exception.
    EXPECT_EQ(ConsultaTextoSQL("SELECT NOME FROM PRODUTO WHERE ID = ?", {4}), "");
    EXPECT_EQ(ConsultaValorSQL("SELECT VALOR_VENDA FROM PRODUTO WHERE ID = ?", {4}), 0);
    EXPECT_THROW(ConsultaInteiroSQL("SELECT NADA FROM PRODUTO"), Exception);

    EXPECT_TRUE(ExisteProduto(3));
    EXPECT_FALSE(ExisteProduto(4));
    EXPECT_TRUE(ExisteTipoPagamento(QStringLiteral("01")));
    // The quotes are compared as part of the value and do not change the query, so no payment type
    // matches.
    EXPECT_FALSE(ExisteTipoPagamento(QStringLiteral("01' OR '1'='1")));
}

TEST_P(BibliotecaBanco, ExecutaScriptSql)
{
    // Removes the starter rows, so the rows and the count expected below come from the scripts
    // alone.
    Executa(QStringLiteral("DELETE FROM ECF_RESOLUCAO"));
    const QString arquivo = CaminhoLocal(QStringLiteral("script.sql"));
    // Literal with ';', a statement over two lines, the last one without ';' (Windows-1252 text).
    TesteAmbiente::EscreveArquivo(
        arquivo, CodificaPagina(QStringLiteral("INSERT INTO ECF_RESOLUCAO (ID, RESOLUCAO_TELA) VALUES (1, 'a;b');\r\n"
                                               "INSERT INTO ECF_RESOLUCAO (ID, RESOLUCAO_TELA)\r\n"
                                               "VALUES (2, 'Resolução')"),
                                cpSistema));
    // The script is named without a folder and found where CaminhoLocal put it.
    ExecutaScriptSql(QStringLiteral("script.sql"));
    EXPECT_EQ(Linhas(QStringLiteral("SELECT ID, RESOLUCAO_TELA FROM ECF_RESOLUCAO ORDER BY ID")),
              QStringList({"1|a;b", "2|Resolução"}));

    // A failing statement raises; the ones before it stay.
    TesteAmbiente::EscreveArquivo(arquivo, "INSERT INTO ECF_RESOLUCAO (ID) VALUES (3);\nINSERT INTO NADA VALUES (1);\n \n");
    EXPECT_THROW(ExecutaScriptSql(QStringLiteral("script.sql")), Exception);
    // Two rows from the first script and the one inserted before the failing statement: there is
    // no rollback of the script as a whole.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ECF_RESOLUCAO")).toInt(), 3);
    EXPECT_THROW(ExecutaScriptSql(QStringLiteral("nao-existe.sql")), EFOpenError);
}

// Creates the runs of the TEST_P tests above for each engine; without an instantiation they would
// not be executed.
PDV_TESTE_NOS_BANCOS(BibliotecaBanco);

TEST(BibliotecaSistema, ProcessosPorNome)
{
    // A copy of sleep under a name no other process has.
    QTemporaryDir pasta(TesteAmbiente::PastaTemporaria() + QStringLiteral("/processo-XXXXXX"));
    // The process id makes the name unique even when several test programs run at the same time.
    const QString nome = QStringLiteral("pdvDorme%1").arg(QCoreApplication::applicationPid());
    const QString programa = pasta.filePath(nome);
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), programa));
    QFile(programa).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Checked before the start, so a true result later can only come from the process started
    // here.
    EXPECT_FALSE(ProcessoEmExecucao(nome));

    QProcess processo;
    // Sixty seconds is far longer than the checks take, so the process does not end by itself in
    // the middle of them.
    processo.start(programa, {QStringLiteral("60")});
    ASSERT_TRUE(processo.waitForStarted(5000));
    EXPECT_TRUE(ProcessoEmExecucao(nome));
    // Upper and lower case do not matter, neither here nor in FinalizaProcesso below.
    EXPECT_TRUE(ProcessoEmExecucao(nome.toUpper()));
    EXPECT_FALSE(ProcessoEmExecucao(programa));  // the base name only

    EXPECT_TRUE(FinalizaProcesso(nome.toLower()));
    EXPECT_TRUE(processo.waitForFinished(5000));
    EXPECT_EQ(processo.exitStatus(), QProcess::CrashExit);  // ended by the signal

    EXPECT_FALSE(ProcessoEmExecucao(QStringLiteral("nenhum-processo-assim")));
    // False tells the caller that there was no process to end; it is not an error.
    EXPECT_FALSE(FinalizaProcesso(QStringLiteral("nenhum-processo-assim")));
}

TEST(BibliotecaSistema, FinalizaProcessoPeloCaminho)
{
    QTemporaryDir pasta(TesteAmbiente::PastaTemporaria() + QStringLiteral("/processo-XXXXXX"));
    const QString programa = pasta.filePath(QStringLiteral("pdvCaminho%1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), programa));
    QFile(programa).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QProcess processo;
    processo.start(programa, {QStringLiteral("60")});
    ASSERT_TRUE(processo.waitForStarted(5000));
    // Unlike ProcessoEmExecucao, which finds nothing for a full path, FinalizaProcesso also
    // accepts one.
    EXPECT_TRUE(FinalizaProcesso(programa));
    EXPECT_TRUE(processo.waitForFinished(5000));
}

TEST(BibliotecaSistema, AtalhosNaAreaDeTrabalho)
{
    QTemporaryDir casa(TesteAmbiente::PastaTemporaria() + QStringLiteral("/casa-XXXXXX"));
    const QByteArray casaAnterior = qgetenv("HOME");
    const QByteArray configAnterior = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(casa.path()));
    // The desktop folder can be configured in a file below XDG_CONFIG_HOME. Without the variable
    // the search stays inside the temporary HOME, where nothing is configured, and gives its
    // Desktop folder.
    qunsetenv("XDG_CONFIG_HOME");

    const QString desktop = casa.filePath(QStringLiteral("Desktop"));
    EXPECT_EQ(PastaDesktop(), desktop);
    // The arguments are the target, its parameters, the working folder and the name shown, which
    // also names the file. The folder Desktop does not exist yet; the routine has to create it.
    EXPECT_EQ(CriaAtalhoDesktop(QStringLiteral("/opt/pdv/pdv"), QStringLiteral("--caixa 1"), QStringLiteral("/opt/pdv"),
                                QStringLiteral("PDV Caixa")),
              "OK");
    const QString arquivo = desktop + QStringLiteral("/PDV Caixa.desktop");
    const QByteArray texto = TesteAmbiente::LeArquivo(arquivo);
    EXPECT_TRUE(texto.startsWith("[Desktop Entry]\n")) << texto.constData();
    EXPECT_TRUE(texto.contains("\nType=Application\n"));
    EXPECT_TRUE(texto.contains("\nName=PDV Caixa\n"));
    EXPECT_TRUE(texto.contains("\nExec=/opt/pdv/pdv --caixa 1\n")) << texto.constData();
    EXPECT_TRUE(texto.contains("\nPath=/opt/pdv\n"));
    // The shortcut is marked as executable.
    EXPECT_TRUE(QFileInfo(arquivo).isExecutable());

    // A target with blanks is quoted.
    CriaAtalhoDesktop(QStringLiteral("/opt/meu pdv/pdv"), QString(), QStringLiteral("/opt/meu pdv"), QStringLiteral("Outro"));
    EXPECT_TRUE(TesteAmbiente::LeArquivo(desktop + QStringLiteral("/Outro.desktop")).contains("\nExec=\"/opt/meu pdv/pdv\"\n"));

    ApagaAtalhoDesktop(QStringLiteral("PDV Caixa.desktop"));
    EXPECT_FALSE(QFileInfo::exists(arquivo));
    // A name ending in ".lnk" removes the ".desktop" file of the same base name.
    ApagaAtalhoDesktop(QStringLiteral("Outro.lnk"));
    EXPECT_FALSE(QFileInfo::exists(desktop + QStringLiteral("/Outro.desktop")));
    // Removing a shortcut that does not exist raises nothing.
    ApagaAtalhoDesktop(QStringLiteral("nao-existe.desktop"));

    qputenv("HOME", casaAnterior);
    // Restored only if it was set before: a null array means that the variable did not exist, and
    // setting it would not bring back that state.
    if (!configAnterior.isNull())
        qputenv("XDG_CONFIG_HOME", configAnterior);
}

TEST(BibliotecaSistema, GravaLinhaArquivoEVersao)
{
    // Longer than the new line, so a file that was not emptied first would show the remains of the
    // old text.
    TesteAmbiente::EscreveArquivo(CaminhoLocal(QStringLiteral("baixar.txt")), "conteúdo antigo mais longo\r\n");
    GravaLinhaArquivo(QStringLiteral("baixar.txt"), QStringLiteral("15/03/2024 10:00:00 ação"));
    // The text is written in Windows-1252, one byte per letter (0xE7 and 0xE3 here), and the line
    // end is added by the routine.
    EXPECT_EQ(TesteAmbiente::LeArquivo(PastaPrograma() + QStringLiteral("baixar.txt")), "15/03/2024 10:00:00 a\xe7\xe3o\r\n");
    EXPECT_THROW(GravaLinhaArquivo(QStringLiteral("nao-existe/baixar.txt"), QStringLiteral("x")), EFOpenError);

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(VersaoExecutavel()).hasMatch())
        << VersaoExecutavel().toStdString();

    // No destination: nothing is written anywhere.
    gDestinoCortaPapel.clear();
    CortaPapel();
    gDestinoCortaPapel = QStringLiteral("corte.prn");
    // The destination comes from the global alone; the text passed as argument does not show up in
    // the file.
    CortaPapel(QStringLiteral("ignorado"));
    gDestinoCortaPapel.clear();
    // The file holds a single cut command, ESC and "m" with a line end, from the second call.
    EXPECT_EQ(TesteAmbiente::LeArquivo(PastaPrograma() + QStringLiteral("corte.prn")), "\x1bm\r\n");
}

}  // namespace
