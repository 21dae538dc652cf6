/*
 * Calls the configuration controller and the load-record routines directly, with no screen. The
 * reading tests prepare rows by SQL and compare the value object that PegaConfiguracao returns.
 * The stock stamp tests put functions in FDataModule in place of the printer and set globals such
 * as gFlagReducaoZ before a call, because the result depends on them. The load tests pass
 * bar-separated literals to the GravaCarga functions and check both the returned flag and the rows
 * left in the database.
 */
#include "Biblioteca.h"
#include "ComponentesController.h"
#include "ConfiguracaoController.h"
#include "DialogosTeste.h"
#include "Exception.h"
#include "Globais.h"
#include "ImpressaoQt.h"
#include "RegistroCarga.h"
#include "ResolucaoController.h"
#include "TerminalTeste.h"
#include "UDataModule.h"

#include <QSqlQuery>

namespace {

class Configuracao : public TesteTerminal {};

// The packed texts: fields each followed by "|", the whole text trimmed, a
// missing or non-numeric integer taking its default.
TEST_P(Configuracao, PegaConfiguracaoDesempacotaOsTextos)
{
    struct Caso {
        const char* Nome;
        const char* Balanca;
        const char* Diversos;
        const char* Indice;
        // A function and not a list of values, because the cases look at different fields of the
        // object.
        std::function<void(const TConfiguracaoVO&)> Confere;
    };
    const Caso casos[] = {
        {"diversos vazio", "", "", "", [](const TConfiguracaoVO& c) {
             // These two fields default to 8 when their text is missing; the numbers in the loop
             // below default to 0.
             EXPECT_EQ(c.TimerIntegracao, 8);
             EXPECT_EQ(c.DavEmitidos, 8);
             for (int v : {c.PedeCPFCupom, c.UsaIntegracao, c.GavetaDinheiro, c.SinalInvertido, c.QtdeMaximaParcelas,
                           c.ImprimeParcelas, c.TecladoReduzido, c.UsaLeitorSerial, c.ParidadeLeitorSerial,
                           c.HardFlowLeitorSerial, c.SoftFlowLeitorSerial, c.HandShakeLeitorSerial, c.StopLeitorSerial,
                           c.FilaLeitorSerial, c.ExcluiSufixoLeitorSerial, c.LancamentoNotasManuais, c.BalancaModelo,
                           c.BalancaBaudRate, c.BalancaTimeOut, c.GerencialX, c.Relatorio})
                 EXPECT_EQ(v, 0);
             EXPECT_EQ(c.PortaLeitorSerial, "");
         }},
        {"índice com dois campos", "", "", "1|2|", [](const TConfiguracaoVO& c) {
             // Two fields are present and read as 1 and 2. DavEmitidos and IdentificacaoPaf lie
             // beyond the end of the text and take their defaults, 8 and 0.
             EXPECT_EQ(c.GerencialX, 1);
             EXPECT_EQ(c.MeiosDePagamento, 2);
             EXPECT_EQ(c.DavEmitidos, 8);
             EXPECT_EQ(c.IdentificacaoPaf, 0);
         }},
        {"último campo sem separador", "", "", "5|6", [](const TConfiguracaoVO& c) {
             // A field counts only once its bar is found: in "5|6" the 5 is read, but the 6 has no
             // bar after it and gives the default 0.
             EXPECT_EQ(c.GerencialX, 5);
             EXPECT_EQ(c.MeiosDePagamento, 0);
             EXPECT_EQ(c.DavEmitidos, 8);
         }},
        {"balança com branco final", "  1|2|2|0|0|7|4800|COM2|2000|2CCCC0TTTTTTDV |  ", "", "", [](const TConfiguracaoVO& c) {
             // Trimming removes the blanks around the whole text but not the one before the last
             // bar, which stays part of the final field, as its check below shows.
             EXPECT_EQ(c.ConfiguracaoBalanca, "1|2|2|0|0|7|4800|COM2|2000|2CCCC0TTTTTTDV |");
             EXPECT_EQ(c.BalancaModelo, 1);
             EXPECT_EQ(c.BalancaIdentificadorBalanca, "2");
             EXPECT_EQ(c.BalancaHandShaking, 2);
             EXPECT_EQ(c.BalancaParity, 0);
             EXPECT_EQ(c.BalancaStopBits, 0);
             EXPECT_EQ(c.BalancaDataBits, 7);
             EXPECT_EQ(c.BalancaBaudRate, 4800);
             EXPECT_EQ(c.BalancaPortaSerial, "COM2");
             EXPECT_EQ(c.BalancaTimeOut, 2000);
             EXPECT_EQ(c.BalancaTipoConfiguracaoBalanca, "2CCCC0TTTTTTDV ");
         }},
        {"diversos completo, textos e inteiros inválidos",
         "", "1|1|x|2|1|12|1|1|1|LPT1|9600|#|50|8|2|1|0|3|2|1|1|1|", "", [](const TConfiguracaoVO& c) {
             EXPECT_EQ(c.PedeCPFCupom, 1);
             EXPECT_EQ(c.UsaIntegracao, 1);
             // An invalid number spoils its own field alone: the fields after it are still read
             // from their places.
             EXPECT_EQ(c.TimerIntegracao, 8);  // "x"
             EXPECT_EQ(c.GavetaDinheiro, 2);
             EXPECT_EQ(c.QtdeMaximaParcelas, 12);
             EXPECT_EQ(c.PortaLeitorSerial, "LPT1");
             // Speed, suffix, interval and data bits of the serial reader are kept as text, so
             // they are compared with strings, unlike the parity below.
             EXPECT_EQ(c.BaudLeitorSerial, "9600");
             EXPECT_EQ(c.SufixoLeitorSerial, "#");
             EXPECT_EQ(c.IntervaloLeitorSerial, "50");
             EXPECT_EQ(c.DataLeitorSerial, "8");
             EXPECT_EQ(c.ParidadeLeitorSerial, 2);
             EXPECT_EQ(c.HardFlowLeitorSerial, 1);
             EXPECT_EQ(c.HandShakeLeitorSerial, 3);
             EXPECT_EQ(c.StopLeitorSerial, 2);
             EXPECT_EQ(c.LancamentoNotasManuais, 1);
         }},
    };
    FDataModule->EmpresaID = 3;
    for (const Caso& c : casos) {
        QSqlQuery q(Conexao);
        // Binding passes the bars, blanks and # signs without any quoting. There is no WHERE
        // clause, so the update does not depend on the row's ID.
        ASSERT_TRUE(q.prepare("update ECF_CONFIGURACAO set CONFIGURACAO_BALANCA = ?, PARAMETROS_DIVERSOS = ?, INDICE_GERENCIAL = ?"));
        q.addBindValue(QString::fromUtf8(c.Balanca));
        q.addBindValue(QString::fromUtf8(c.Diversos));
        q.addBindValue(QString::fromUtf8(c.Indice));
        ASSERT_TRUE(q.exec());
        // Placed before the check runs, so that failures inside the lambda carry the name of the
        // case.
        SCOPED_TRACE(c.Nome);
        c.Confere(TConfiguracaoController::PegaConfiguracao());
    }
}

TEST_P(Configuracao, PegaConfiguracaoLeAsColunasDaJuncao)
{
    Executa("update ECF_CONFIGURACAO set ID_ECF_EMPRESA = 1, PORTA_ECF = 'COM2', MARKETING_ATIVO = 'S', "
            "SINCRONIZADO = 'S', DATA_ATUALIZACAO_ESTOQUE = '2024-03-14', HORA_AT = '23:59:58', LAUDO = 'ABC123'");
    Executa("update ECF_IMPRESSORA set SERIE = 'BE0123456789', MODELO_ZIVO = 'ecfBematech'");
    // Differs from the ID_ECF_EMPRESA of 1 written above, so the check on IdEmpresa can tell which
    // of the two was used.
    FDataModule->EmpresaID = 3;
    const TConfiguracaoVO c = TConfiguracaoController::PegaConfiguracao();
    EXPECT_EQ(c.IdEmpresa, 3);  // Conexao.ini's company, not ID_ECF_EMPRESA
    // This read leaves Id, IdResolucao, Sincronizado and the resolution's Id at zero or empty even
    // though the row has values, such as the 'S' written above. Code that receives the object
    // cannot take the keys from it.
    EXPECT_EQ(c.Id, 0);
    EXPECT_EQ(c.IdResolucao, 0);
    EXPECT_EQ(c.Sincronizado, "");
    EXPECT_EQ(c.ResolucaoVO.Id, 0);
    EXPECT_EQ(c.IdImpressora, 1);
    EXPECT_EQ(c.IdCaixa, 1);
    EXPECT_EQ(c.PortaECF, "COM2");  // CHAR(10) without its padding
    EXPECT_EQ(c.MarketingAtivo, "S");
    EXPECT_EQ(c.PesquisaParte, "0");
    // The object carries the date as day/month/year, while ConsultaDataAtualizacaoEstoque returns
    // it as year-month-day.
    EXPECT_EQ(c.DataAtualizacaoEstoque, "14/03/2024");
    EXPECT_EQ(c.HoraAtualizacaoEstoque, "23:59:58");
    EXPECT_EQ(c.Laudo, "ABC123");
    EXPECT_EQ(c.DecimaisQuantidade, 3);
    EXPECT_EQ(c.DecimaisValor, 2);
    EXPECT_EQ(c.NomeCaixa, "CAIXA 001");
    EXPECT_EQ(c.ModeloImpressora, "ecfBematech");
    EXPECT_EQ(c.NumSerieECF, "BE0123456789");
    EXPECT_EQ(c.ResolucaoVO.ResolucaoTela, "1024x768");
    EXPECT_EQ(c.ResolucaoVO.Largura, 1024);
    EXPECT_EQ(c.ResolucaoVO.EditFontName, "Tahoma");
    EXPECT_EQ(c.VENDA_ESTOQUE_ZERADO, "SIM");
    EXPECT_EQ(c.RamoEmpresa, 1);
}

TEST_P(Configuracao, SemLinhaOuSemTabela)
{
    Executa("delete from ECF_CONFIGURACAO");
    FDataModule->EmpresaID = 3;
    // Without a row nothing is unpacked, so the timer stays 0 and does not take the default of 8,
    // and the company stays 0 although EmpresaID is 3.
    const TConfiguracaoVO vazia = TConfiguracaoController::PegaConfiguracao();
    EXPECT_EQ(vazia.IdEmpresa, 0);
    EXPECT_EQ(vazia.TimerIntegracao, 0);
    EXPECT_EQ(vazia.NomeCaixa, "");
    EXPECT_EQ(TConfiguracaoController::ConsultaDataAtualizacaoEstoque(), "2000-01-01");
    EXPECT_FALSE(TConfiguracaoController::ConsultaIdConfiguracao(1));

    Executa("drop table ECF_CONFIGURACAO");
    // With the table gone, PegaConfiguracao is the call that throws; the queries after it answer
    // with a fallback date, false or no value. ADD_FAILURE is reached only when the expected
    // exception did not come.
    try {
        TConfiguracaoController::PegaConfiguracao();
        ADD_FAILURE() << "sem exceção";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Ocorreu um erro ao tentar ler as configurações: ")) << e.what();
    }
    EXPECT_EQ(TConfiguracaoController::ConsultaDataAtualizacaoEstoque(), "2000-01-01");
    // No value stands for a failed query, which a caller can tell apart from a list without
    // components.
    EXPECT_FALSE(TConfiguracaoController::VerificaPosicaoTamanho().has_value());
    TConfiguracaoController::GravaUltimaExclusao(5);  // swallowed
}

TEST_P(Configuracao, DataDoEstoqueUltimaExclusaoEPosicoes)
{
    Executa("update ECF_CONFIGURACAO set DATA_ATUALIZACAO_ESTOQUE = '2024-03-15'");
    EXPECT_EQ(TConfiguracaoController::ConsultaDataAtualizacaoEstoque(), "2024-03-15");
    EXPECT_TRUE(TConfiguracaoController::ConsultaIdConfiguracao(1));
    EXPECT_FALSE(TConfiguracaoController::ConsultaIdConfiguracao(2));

    // A second row shows that GravaUltimaExclusao has no filter: both rows get 7 and both get
    // INCREMENT -1.
    Insere("ECF_CONFIGURACAO", {"ID", "ID_ECF_RESOLUCAO", "ULTIMA_EXCLUSAO"}, {2, 9, 0});
    TConfiguracaoController::GravaUltimaExclusao(7);
    EXPECT_EQ(Linhas("select ID, ULTIMA_EXCLUSAO, INCREMENT from ECF_CONFIGURACAO order by ID"),
              QStringList({"1|7|-1", "2|7|-1"}));

    const QStringList colunas = {"ID", "ID_ECF_RESOLUCAO", "NOME", "ALTURA", "LARGURA", "TOPO", "ESQUERDA", "TAMANHO_FONTE", "TEXTO"};
    // ID 12 goes in before 11, so finding 11 first proves that the result is sorted. Component 13
    // belongs to resolution 2 and must be left out.
    Insere("ECF_POSICAO_COMPONENTES", colunas, {12, 1, "labelTotal", 40, 300, 500, 10, 20, "TOTAL"});
    Insere("ECF_POSICAO_COMPONENTES", colunas, {11, 1, "editCodigo", 25, 200, 100, 10, 12, QString::fromUtf8("Código")});
    Insere("ECF_POSICAO_COMPONENTES", colunas, {13, 2, "outra", 1, 1, 1, 1, 1, "x"});
    // Removes the second configuration, which points to resolution 9, so that a single row decides
    // which positions are read.
    Executa("delete from ECF_CONFIGURACAO where ID = 2");
    const auto posicoes = TConfiguracaoController::VerificaPosicaoTamanho();
    ASSERT_TRUE(posicoes.has_value());
    ASSERT_EQ(posicoes->size(), 2);
    const TPosicaoComponentesVO& p = posicoes->at(0);
    EXPECT_EQ(p.Id, 11);
    // The resolution is not copied into the object, although the row read here has 1.
    EXPECT_EQ(p.IdResolucao, 0);
    EXPECT_EQ(p.NomeComponente, "editCodigo");
    EXPECT_EQ(QList<int>({p.Altura, p.Largura, p.Topo, p.Esquerda, p.TamanhoFonte}), QList<int>({25, 200, 100, 10, 12}));
    EXPECT_EQ(p.TextoComponente, QString::fromUtf8("Código"));
    EXPECT_EQ(posicoes->at(1).NomeComponente, "labelTotal");
}

// The stock stamp: the printer found by its serial number, every row stamped.
TEST_P(Configuracao, GravaDataAtualizacaoEstoque)
{
    Insere("ECF_IMPRESSORA", {"ID", "SERIE"}, {4, "BE0123456789"});
    Insere("ECF_CONFIGURACAO", {"ID"}, {2});
    struct Caso {
        const char* Nome;
        const char* Serie;
        const char* Flag;
        int Id;
        const char* Hora;
    };
    // A flag of "S" takes the time from the last Z reduction, 23:50:01, and the other flags take
    // gHoraUltimoRelatorio, 10:20:30. The date is the argument in all three cases, never the
    // reduction's own day, the 14th. An unknown serial still stamps the rows, with printer 0.
    const Caso casos[] = {
        {"relatório", "BE0123456789", "", 4, "10:20:30"},
        {"redução Z pendente", "BE0123456789", "S", 4, "23:50:01"},
        {"série desconhecida", "XX", "N", 0, "10:20:30"},
    };
    gHoraUltimoRelatorio = "10:20:30";
    FDataModule->ECFDataHoraUltimaReducaoZ = [] { return QDateTime(QDate(2024, 3, 14), QTime(23, 50, 1)); };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // Clears the stamped columns so that a case cannot pass on what the one before it wrote.
        Executa("update ECF_CONFIGURACAO set SERIE_ECF = NULL, ID_IMPRESSORA_DOCUMENTO_DIA = NULL, INCREMENT = 0");
        const QString serie = c.Serie;
        // Captures the serial by value, because FDataModule keeps the function after this pass of
        // the loop has ended.
        FDataModule->ECFNumSerie = [serie] { return serie; };
        gFlagReducaoZ = c.Flag;
        // No case expects 99, so a match below proves that the call itself set the printer.
        gIdImpressora = 99;
        EXPECT_TRUE(TConfiguracaoController::GravaDataAtulaizacaoEstoque("2024-03-15"));
        EXPECT_EQ(gIdImpressora, c.Id);
        // Both configuration rows must equal this one line; for the first case it reads
        // BE0123456789|4|2024-03-15|-1|10:20:30.
        const QString linha = QStringLiteral("%1|%2|2024-03-15|-1|%3").arg(c.Serie).arg(c.Id).arg(c.Hora);
        EXPECT_EQ(Linhas("select SERIE_ECF, ID_IMPRESSORA_DOCUMENTO_DIA, DATA_ATUALIZACAO_ESTOQUE, INCREMENT, HORA_AT "
                         "from ECF_CONFIGURACAO order by ID"),
                  QStringList({linha, linha}));
        // The configuration in memory too: the day's stock file reads the stamp from it.
        EXPECT_EQ(gConfiguracao.DataAtualizacaoEstoque + " " + gConfiguracao.HoraAtualizacaoEstoque,
                  "15/03/2024 " + QString(c.Hora));
    }
}

// When the printer cannot be identified nothing changes and the call says so.
TEST_P(Configuracao, GravaDataAtualizacaoEstoqueSemImpressora)
{
    // Starts from a printer and a date that differ from those the calls would write, so any
    // partial write would show in the final comparison.
    Executa("update ECF_CONFIGURACAO set ID_IMPRESSORA_DOCUMENTO_DIA = 3, DATA_ATUALIZACAO_ESTOQUE = '2024-01-02'");
    const QStringList antes = Linhas("select * from ECF_CONFIGURACAO");
    gIdImpressora = 3;

    // An empty function stands for a printer that cannot be asked. Each call below fails for its
    // own reason, and all have to return false.
    FDataModule->ECFNumSerie = nullptr;
    FDataModule->ECFDataHoraUltimaReducaoZ = nullptr;
    EXPECT_FALSE(TConfiguracaoController::GravaDataAtulaizacaoEstoque("2024-03-15"));  // no printer to read
    FDataModule->ECFNumSerie = [] { return QStringLiteral("BE0123456789"); };
    EXPECT_FALSE(TConfiguracaoController::GravaDataAtulaizacaoEstoque("15/03/2024"));  // not a date
    gFlagReducaoZ = "S";
    EXPECT_FALSE(TConfiguracaoController::GravaDataAtulaizacaoEstoque("2024-03-15"));  // no Z time to read
    // Without this the next call could fail for the missing Z time, and the exception from the
    // serial reader would go untested.
    gFlagReducaoZ.clear();
    FDataModule->ECFNumSerie = []() -> QString { throw Exception("Impressora não responde"); };
    EXPECT_FALSE(TConfiguracaoController::GravaDataAtulaizacaoEstoque("2024-03-15"));
    FDataModule->ECFNumSerie = [] { return QStringLiteral("BE0123456789"); };
    // Comes last because the lookup by serial needs this table, and the calls above are meant to
    // fail for other reasons.
    Executa("drop table ECF_IMPRESSORA");
    EXPECT_FALSE(TConfiguracaoController::GravaDataAtulaizacaoEstoque("2024-03-15"));

    EXPECT_EQ(gIdImpressora, 3);
    EXPECT_EQ(Linhas("select * from ECF_CONFIGURACAO"), antes);
}

// Needs no database, so it is a plain TEST. A literal is quoted text, a number or NULL in either
// case shown. Inside quotes a doubled quote stands for one, so '''' gives a single quote, while
// ''' left open or an unpaired quote in the middle is refused. Numbers stay text and take a
// decimal point, so -3.50 passes and 1,5 does not.
TEST(RegistroCarga, DecodificaLiteral)
{
    struct Caso {
        const char* Literal;
        bool Ok;
        QVariant Valor;
    };
    const Caso casos[] = {
        {"'O''Brien | x'", true, QString("O'Brien | x")},
        {"''", true, QString("")},
        {"''''", true, QString("'")},
        {"'2024-03-15'", true, QString("2024-03-15")},
        {"NULL", true, QVariant()},
        {"null", true, QVariant()},
        {"12", true, QString("12")},
        {"-3.50", true, QString("-3.50")},
        {"", false, QVariant()},
        {"'aberto", false, QVariant()},
        {"'a'b'", false, QVariant()},
        {"'", false, QVariant()},
        {"abc", false, QVariant()},
        {"1,5", false, QVariant()},
        {"1; DROP TABLE X", false, QVariant()},
    };
    for (const Caso& c : casos) {
        // Starts with other content so that an accepted literal has to overwrite it. For a refused
        // literal the content is not checked, so callers should look at the returned flag first.
        QVariant valor(QStringLiteral("antes"));
        EXPECT_EQ(DecodificaLiteral(QString::fromUtf8(c.Literal), valor), c.Ok) << c.Literal;
        if (c.Ok) {
            // Checked apart from the text, because NULL and '' both turn into an empty string.
            EXPECT_EQ(valor.isNull(), c.Valor.isNull()) << c.Literal;
            EXPECT_EQ(valor.toString(), c.Valor.toString()) << c.Literal;
        }
    }
}

// A "CONFIGURACAO" record of 38 literals; Id, Mensagem and the two last fields vary.
QString RegistroConfiguracao(const QString& Id, const QString& Mensagem, const QString& Sincronizado, const QString& Data)
{
    // The arguments go in as they are, so a caller writes the quotes around text itself and passes
    // NULL bare.
    QStringList campos = {Id, "1", "1", "1", "1", Mensagem, "'COM3'", "'10.0.0.1'", "NULL", "'DI'", "'Loja'", "'C:\\img\\'",
                          "''", "''", "'clWhite'", "'S'", "5102", "5405", "3", "0", "'SUP'", "'SANG'", "1", "5", "7", "2",
                          "3", "2", "9600", "3", "'1'", "'1[#]2[#]'", "'0[#]1[#]'", "0", "'LAUDO'", "'1[#]2[#]'",
                          Sincronizado, Data};
    // The last field closes with a bar as well. The short-record case relies on this: chopped(13)
    // removes '2024-03-15' with its quotes and bar, which leaves 37 fields.
    return campos.join(u'|') + u'|';
}

// One table of load records, run on both engines.
TEST_P(Configuracao, RegistrosDeCarga)
{
    // This row and the component below already exist, so records with IDs 50 and 7 take the update
    // path, while 60 is inserted.
    Insere("ECF_RESOLUCAO", {"ID", "RESOLUCAO_TELA", "LARGURA"}, {50, "antiga", 640});
    Insere("ECF_POSICAO_COMPONENTES", {"ID", "NOME", "TEXTO"}, {7, "labelAntigo", "antigo"});
    struct Caso {
        const char* Nome;
        std::function<bool(const QString&)> Grava;
        QString Registro;
        bool Esperado;
        const char* Consulta;  // its rows after the record
        QStringList Linhas;
    };
    // The record without its ID, which each case puts in front. Inside a literal [#] stands for a
    // bar, so the first field is stored as O'Brien | x; the bare NULL leaves IMAGEM_TELA null.
    const QString resolucao =
        "'O''Brien [#] x'|1366|768|NULL|'menup.jpg'|'menu.jpg'|'sub.jpg'|'clRed'|'Tahoma'|'clBlack'|'clBlue'|'clGreen'|"
        "'fsBold'|'clWindow'|'clBlack'|'clGray'|'Arial'|'fsItalic'|";
    // The cases share one database and their order matters: the counts expected further down
    // include the rows stored by earlier cases. The refused ones either reuse an existing ID, to
    // show that the old row is unchanged, or count rows, to show that none was added.
    const Caso casos[] = {
        {"resolução nova", &TResolucaoController::GravaCargaResolucao, "60|" + resolucao, true,
         "select ID, RESOLUCAO_TELA, LARGURA, IMAGEM_TELA, EDITS_FONT_STYLE from ECF_RESOLUCAO where ID = 60",
         {"60|O'Brien | x|1366|<null>|fsItalic"}},
        {"resolução existente", &TResolucaoController::GravaCargaResolucao, "50|" + resolucao, true,
         "select ID, RESOLUCAO_TELA, LARGURA, IMAGEM_TELA from ECF_RESOLUCAO where ID = 50", {"50|O'Brien | x|1366|<null>"}},
        {"componente existente", &TComponentesController::GravaCargaComponentes,
         "7|2|'labelTotal'|40|300|500|10|20|'TOTAL: R$'|", true,
         "select ID, ID_ECF_RESOLUCAO, NOME, ALTURA, TAMANHO_FONTE, TEXTO from ECF_POSICAO_COMPONENTES",
         {"7|2|labelTotal|40|20|TOTAL: R$"}},
        {"campo a mais (dois registros numa linha)", &TComponentesController::GravaCargaComponentes,
         "7|3|'outro'|41|300|500|10|20|'x'|COMPONENTES|8|", false,
         "select ID, ID_ECF_RESOLUCAO, NOME, ALTURA, TAMANHO_FONTE, TEXTO from ECF_POSICAO_COMPONENTES",
         {"7|2|labelTotal|40|20|TOTAL: R$"}},
        {"configuração nova", &TConfiguracaoController::GravaCargaConfiguracao,
         RegistroConfiguracao("2", "'Volte ''sempre'''", "'S'", "'2024-03-15'"), true,
         "select ID, MENSAGEM_CUPOM, PORTA_ECF, IP_SITEF, CAMINHO_IMAGENS_PRODUTOS, CONFIGURACAO_BALANCA, SINCRONIZADO, "
         "DATA_ATUALIZACAO_ESTOQUE from ECF_CONFIGURACAO where ID = 2",
         {"2|Volte 'sempre'|COM3|<null>|C:\\img\\|1|2||S|2024-03-15"}},
        {"configuração existente", &TConfiguracaoController::GravaCargaConfiguracao,
         RegistroConfiguracao("1", "NULL", "'N'", "NULL"), true,
         "select ID, MENSAGEM_CUPOM, SINCRONIZADO, DATA_ATUALIZACAO_ESTOQUE from ECF_CONFIGURACAO where ID = 1",
         {"1|<null>|N|<null>"}},
        {"ID não numérico", &TResolucaoController::GravaCargaResolucao, "'x'|" + resolucao, false,
         "select count(*) from ECF_RESOLUCAO", {"9"}},  // the 7 of the starter data and 2
        {"registro curto", &TConfiguracaoController::GravaCargaConfiguracao,
         RegistroConfiguracao("3", "''", "'S'", "'2024-03-15'").chopped(13), false,
         "select count(*) from ECF_CONFIGURACAO", {"2"}},
        {"campo que não é literal", &TComponentesController::GravaCargaComponentes,
         "8|2|labelTotal|40|300|500|10|20|'x'|", false, "select count(*) from ECF_POSICAO_COMPONENTES", {"1"}},
        {"id que não é número", &TComponentesController::GravaCargaComponentes,
         "8|'dois'|'labelTotal'|40|300|500|10|20|'x'|", false, "select count(*) from ECF_POSICAO_COMPONENTES", {"1"}},
        {"erro do banco", &TComponentesController::GravaCargaComponentes,
         "8|2|'labelTotal'|'dois'|300|500|10|20|'x'|", false, "select count(*) from ECF_POSICAO_COMPONENTES", {"1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        EXPECT_EQ(c.Grava(c.Registro), c.Esperado);
        // Queried after refused records too, since returning false is not enough: the rows must
        // also be as they were.
        EXPECT_EQ(Linhas(c.Consulta), c.Linhas);
    }
    EXPECT_EQ(Valor("select count(*) from ECF_RESOLUCAO").toInt(), 9);

    // The record is valid, as the cases above show, so the refusal comes from the database name
    // alone, and the count stays at 9.
    FDataModule->BancoPAF = "ORACLE";
    EXPECT_FALSE(TResolucaoController::GravaCargaResolucao("9|" + resolucao));
    EXPECT_EQ(Valor("select count(*) from ECF_RESOLUCAO").toInt(), 9);
}

PDV_TESTE_NOS_BANCOS(Configuracao);

}  // namespace
