// The back-office load file (job 0 and 4), the export day file (jobs 1 to 3), the
// import log screen and the pen-drive transfer, on both engines.

#include "AliquotasController.h"
#include "BibliotecaBanco.h"
#include "Globais.h"
#include "Ambiente.h"
#include "ArquivosDoPrograma.h"
#include "CaixaTeste.h"
#include "CodePage.h"
#include "DialogosTeste.h"
#include "LogCapturado.h"
#include "LogImportacaoController.h"
#include "PortasDoPrograma.h"
#include "Relogio.h"
#include "RelogioTeste.h"
#include "ReservaDocumento.h"
#include "UCargaPDV.h"
#include "ULogImportacao.h"
#include "UPenDrive.h"
#include "ZIVoDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// A product record ("PRODUTO" fields after the kind): GTIN 78912 and the ID in eight
// digits (one product a GTIN), price 12.5, rate 18.
QString RegistroProduto(int Id, const QString& Gtin = QString())
{
    return QString::number(Id) + "|2|" + (Gtin.isEmpty() ? QStringLiteral("78912%1").arg(Id, 8, 10, QChar(u'0')) : Gtin) +
           "|INT10|ARROZ|ARROZ 5KG|ARROZ PDV|12.5|8|10|1|50|A|T|10063021|00|2024-03-10|0|0|1.65|7.6|18|"
           "000|101|99T9999|18|0|T|TRIPA|5|";
}

// A customer record ("CLIENTE" fields after the kind) named Nome.
QString RegistroCliente(int Id, const QString& Nome)
{
    return QString::number(Id) + "|1|'" + Nome +
           "'|'FULANO ME'|'f@x.com'|'12345678909'|'123'|'SSP'|'2001-05-09'|'M'|'ISENTO'|NULL|'F'|"
           "'2024-03-15'|'RUA A'|'1'|NULL|'70000000'|'CENTRO'|'BRASILIA'|'DF'|'61'|'62'|'63'|'BELTRANO'|5300108|53|";
}

// A configuration record ("CONFIGURACAO" fields after the kind) with the printer's port
// and the packed scale (CONFIGURACAO_BALANCA) and miscellaneous (PARAMETROS_DIVERSOS)
// fields given as literals.
QString RegistroConfiguracao(const QString& Id, const QString& Porta = "'COM3'", const QString& Balanca = "'1[#]2[#]'",
                             const QString& Diversos = "'0[#]1[#]'")
{
    const QStringList campos = {Id, "1", "1", "1", "1", "'Volte sempre'", Porta, "'10.0.0.1'", "NULL", "'DI'",
                                "'Loja'", "'C:\\img\\'", "''", "''", "'clWhite'", "'S'", "5102", "5405", "3", "0",
                                "'SUP'", "'SANG'", "1", "5", "7", "2", "3", "2", "9600", "3", "'1'", Balanca,
                                Diversos, "0", "'LAUDO'", "'1[#]2[#]'", "'S'", "'2024-03-15'"};
    return campos.join(u'|') + u'|';
}

}  // namespace

class CargaPDV : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        FConfiguracao = gConfiguracao;
        gConfiguracao.IdCaixa = 1;
        gConfiguracao.IdEmpresa = 1;
        gConfiguracao.NomeCaixa = "CAIXA 001";
        gConfiguracao.UsaIntegracao = 1;
        gConfiguracao.ImprimeParcelas = 0;
        Remota = TesteAmbiente::PastaNova("retaguarda");
        FDataModule->RemoteAppPath = Remota;
        ASSERT_TRUE(TAliquotasController::DeletaAliquota());
        ASSERT_TRUE(TAliquotasController::GravaAliquota(1, "18", "T", "01"));
        gCNPJEmpresa = "11222333000181";
    }
    void TearDown() override
    {
        if (FIni)
            TesteAmbiente::Apaga(PastaPrograma() + "Conexao.ini");
        // (Only folders this test made: an empty name would be the working folder.)
        if (!Remota.isEmpty())
            TesteAmbiente::Apaga(Remota);
        if (!PastaPrograma().isEmpty()) {
            TesteAmbiente::Apaga(PastaPrograma() + "Script");
            TesteAmbiente::Apaga(PastaPrograma() + "pendrive");
        }
        gConfiguracao = FConfiguracao;
        gCNPJEmpresa.clear();
        TesteCaixa::TearDown();
    }

    QString Carga() const { return Remota + "Caixa1/carga.txt"; }
    QString Semaforo() const { return Remota + "Caixa1/semaforo"; }
    // Writes the load file (Windows-1252, CR LF) and, when asked, the semaphore.
    void EscreveCarga(const QStringList& Linhas, bool ComSemaforo = true)
    {
        TesteAmbiente::EscreveArquivo(Carga(), Linhas.isEmpty() ? QByteArray() : CodificaLinhas(Linhas, 1252));
        if (ComSemaforo)
            TesteAmbiente::EscreveArquivo(Semaforo(), QByteArray());
    }
    // Runs one job as the form's timer does.
    void Tarefa(int Tipo, const QString& NomeArquivo = QString())
    {
        TFCargaPDV carga;
        carga.Tipo = Tipo;
        carga.NomeArquivo = NomeArquivo;
        EXPECT_TRUE(TFCargaPDV::Aberto());
        carga.Timer1Timer();
    }
    QStringList Log() { return Linhas("select LOG_ERRO from LOG_IMPORTACAO order by ID"); }
    // Imports Bytes as the shared folder's load file (with its semaphore) through the job
    // form, and answers what the program wrote to its log meanwhile.
    QStringList ImportaComLog(const QByteArray& Bytes)
    {
        TesteAmbiente::EscreveArquivo(Carga(), Bytes);
        TesteAmbiente::EscreveArquivo(Semaforo(), QByteArray());
        TLogCapturado capturado;
        Tarefa(0);
        return TLogCapturado::Linhas();
    }
    // Conexao.ini of the program folder with Texto, for the length of the test.
    void EscreveIni(const QByteArray& Texto)
    {
        TesteAmbiente::EscreveArquivo(PastaPrograma() + "Conexao.ini", Texto);
        FIni = true;
    }
    // One poll of the sale screen, its job form (when shown) run as its timer runs it.
    void Sonda(TFCaixa& Caixa, TDialogosRoteiro& Dialogos)
    {
        Caixa.RecebeCarga();
        EXPECT_EQ(Dialogos.Pendentes(), 0);
    }
    static std::function<int(QDialog&)> RodaTarefa()
    {
        return [](QDialog& d) {
            dynamic_cast<TFCargaPDV&>(d).Timer1Timer();
            return int(QDialog::Accepted);
        };
    }

    QString Remota;

private:
    TConfiguracaoVO FConfiguracao;
    bool FIni = false;
};

// Every known kind stores its row (the fiscal operation codes and the technical sheets
// too); a line of an unknown kind is logged without its kind; a rejected line is logged
// with its number, its kind and the reason (the database's, without the line's values),
// and the import goes on; both files go.
TEST_P(CargaPDV, ImportaOsTiposERegistraAsRejeitadas)
{
    TFCaixa& caixa = Inicia();
    caixa.labelMensagens->setText("Aguarde, Importando Dados");
    // A name longer than its column.
    const QString clienteLongo = "CLIENTE|" + RegistroCliente(8, QString(200, u'N'));
    EscreveCarga({
        "UNIDADE|8|'LT'|'LITRO'|'S'|",
        "PRODUTO|" + RegistroProduto(10),
        "SITUACAO_CLI|4|'OK'|'EM [#] DIA'|",
        "CLIENTE|6|1|'O''Brien'|'FULANO ME'|'f@x.com'|'12345678909'|'123'|'SSP'|'2001-05-09'|'M'|'ISENTO'|NULL|'F'|"
        "'2024-03-15'|'RUA A'|'1'|NULL|'70000000'|'CENTRO'|'BRASILIA'|'DF'|'61'|'62'|'63'|'BELTRANO'|5300108|53|",
        "EMPRESA|5|7|'D''Ávila'|'FANTASIA'|'11222333000181'|'ISENTO'|NULL|''|'JC'|'2019-05-10'|'F'|'2024-01-02'|"
        "'2019-06-01'|NULL|'a@b.com'|NULL|'3'|'1'|0.65|3.0|'RUA DOIS'|'200'|NULL|'70000001'|'SUL'|'BRASILIA'|'DF'|"
        "'6133334444'|NULL|'JOAO'|5300108|53|",
        "CONTADOR|7|1|'12345678909'|NULL|'JOSE SILVA'|'GO-012345'|'6232221100'|NULL|'RUA 1'|10|NULL|'CENTRO'|"
        "'74000000'|5208707|'GO'|'contador@exemplo.com.br'|",
        "CFOP|3|5405|'VENDA [#] ST'|'SAIDA'|",
        "XYZ|1|'nada'|",
        clienteLongo,
        "TURNO|5|'NOITE'|'18:00'|'23:59'|",
        "FUNCIONARIO|9|'PEDRO'|'6133'|'6199'|'p@x.com'|2.5|1.25|'S'|",
        "OPERADOR|7|1|'ana'|'1234'|",
        "BANCO|17|'341'|'x''); DROP TABLE PRODUTO;--'|'http://x'|",
        "FICHA|4|10|'ARROZ KIT'|8|2.5|",
        "PROMOCAO|4|10|'2024-03-01'|'2024-03-31'|100|2|9.99|",
        "RESOLUCAO|6|'1366x768'|1366|768|NULL|'menup.jpg'|'menu.jpg'|'sub.jpg'|'clRed'|'Tahoma'|'clBlack'|'clBlue'|"
        "'clGreen'|'fsBold'|'clWindow'|'clBlack'|'clGray'|'Arial'|'fsItalic'|",
        "COMPONENTES|9|6|'labelTotal'|40|300|500|10|20|'TOTAL: R$'|",
        "IMPRESSORA|3|3|'C3'|'S3'|'ID3'|'01'|'02'|'03'|'ECF-IF'|'EPSON'|'TM-T81'|'ecfEpson'|'2D'|'1.0'|'S'|'S'|'S'|"
        "'N'|'NF'|'2015-01-02'|'08:00:00'|'003'|",
        "CONFIGURACAO|" + RegistroConfiguracao("2"),
    });
    Tarefa(0);

    EXPECT_FALSE(QFile::exists(Semaforo()));
    EXPECT_FALSE(QFile::exists(Carga()));
    // The status the till's state calls for (no movement here: queries only).
    EXPECT_EQ(caixa.labelMensagens->text(), "Terminal em Estado Somente Consulta");
    const struct {
        const char* Sql;
        const char* Linha;
    } linhas[] = {
        {"select NOME from UNIDADE_PRODUTO where ID = 8", "LT"},
        {"select DESCRICAO_PDV from PRODUTO where ID = 10", "ARROZ PDV"},
        {"select DESCRICAO from SITUACAO_CLIENTE where ID = 4", "EM | DIA"},
        {"select NOME from CLIENTE where ID = 6", "O'Brien"},
        {"select RAZAO_SOCIAL from ECF_EMPRESA where ID = 5", "D'Ávila"},
        {"select NOME from ECF_CONTADOR where ID = 7", "JOSE SILVA"},
        {"select DESCRICAO from ECF_TURNO where ID = 5", "NOITE"},
        {"select NOME from ECF_FUNCIONARIO where ID = 9", "PEDRO"},
        {"select LOGIN from ECF_OPERADOR where ID = 7", "ana"},
        {"select NOME from BANCO where ID = 17", "x'); DROP TABLE PRODUTO;--"},
        {"select ID_PRODUTO from PRODUTO_PROMOCAO where ID = 4", "10"},
        {"select LARGURA from ECF_RESOLUCAO where ID = 6", "1366"},
        {"select NOME from ECF_POSICAO_COMPONENTES where ID = 9", "labelTotal"},
        {"select MARCA from ECF_IMPRESSORA where ID = 3", "EPSON"},
        {"select PORTA_ECF from ECF_CONFIGURACAO where ID = 2", "COM3"},
        {"select count(*) from CLIENTE where ID = 8", "0"},
        {"select CFOP, DESCRICAO, APLICACAO from CFOP where ID = 3", "5405|VENDA | ST|SAIDA"},
        {"select ID_PRODUTO, DESCRICAO, ID_PRODUTO_FILHO, QUANTIDADE from FICHA_TECNICA where ID = 4",
         "10|ARROZ KIT|8|2.5"},
    };
    for (const auto& l : linhas)
        EXPECT_EQ(Valor(l.Sql), l.Linha) << l.Sql;
    // The entry: the line's number, its kind and the database's reason, nothing of the line.
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], "Linha 8: tipo de registro desconhecido");
    EXPECT_TRUE(log[1].startsWith("Linha 9: CLIENTE: ") && log[1].size() > 20) << log[1].toStdString();
    for (const char* parte : {"NNNN", "FULANO", "12345678909", "BELTRANO"})
        EXPECT_FALSE(log[1].contains(parte)) << log[1].toStdString();
    EXPECT_TRUE(caixa.GifAnimadoLogErro->isVisibleTo(&caixa));
    // The protected-table counts follow the rows.
    EXPECT_EQ(Valor("select QTDE from VERIFICACAO where TIPO = 'PRD'"), Valor("select count(*) from PRODUTO"));
    // The working copy holds the last file imported.
    EXPECT_TRUE(QFile::exists(PastaPrograma() + "Script/carga.txt"));
}

// The semaphore goes first and the load file only after it; an empty file is removed
// too; without the load file nothing happens.
TEST_P(CargaPDV, ProtocoloDosArquivos)
{
    EscreveCarga({});
    Tarefa(0);
    EXPECT_FALSE(QFile::exists(Semaforo()));
    EXPECT_FALSE(QFile::exists(Carga()));

    // A semaphore that cannot be deleted (a folder in its place) keeps the load file.
    EscreveCarga({"UNIDADE|8|'LT'|'LITRO'|'S'|"}, false);
    ASSERT_TRUE(QDir().mkpath(Semaforo() + "/x"));
    Tarefa(0);
    EXPECT_TRUE(QFile::exists(Carga()));
    EXPECT_EQ(Valor("select NOME from UNIDADE_PRODUTO where ID = 8"), "LT");
    TesteAmbiente::Apaga(Semaforo());

    // No load file: the import fails and nothing else happens.
    TesteAmbiente::Apaga(Carga());
    TFCargaPDV carga;
    EXPECT_FALSE(carga.ImportaCarga(Carga()));
    EXPECT_TRUE(Log().isEmpty());
}

// Importing the same file twice gives the same rows; the batches (500 lines here)
// commit with the counts refreshed before each commit.
TEST_P(CargaPDV, ImportaEmLotes)
{
    const int lote = TFCargaPDV::LinhasPorLote;
    TFCargaPDV::LinhasPorLote = 500;
    const std::shared_ptr<void> volta(nullptr, [lote](void*) { TFCargaPDV::LinhasPorLote = lote; });
    QStringList linhas;
    for (int i = 0; i < 1205; ++i)
        linhas << "PRODUTO|" + RegistroProduto(100 + i);
    linhas[700] = "PRODUTO|" + RegistroProduto(800).replace("|2|789", "|x|789");
    EscreveCarga(linhas);
    Tarefa(0);
    const QString produtos = Valor("select count(*) from PRODUTO where ID between 100 and 1304");
    EXPECT_EQ(produtos, "1204");
    EXPECT_EQ(Log().size(), 1);
    EscreveCarga(linhas);
    Tarefa(0);
    EXPECT_EQ(Valor("select count(*) from PRODUTO where ID between 100 and 1304"), produtos);
    EXPECT_EQ(Valor("select QTDE from VERIFICACAO where TIPO = 'PRD'"), Valor("select count(*) from PRODUTO"));
}

// A product line the database itself refuses (a value longer than its column) leaves
// nothing of it, and takes nothing of the lines before or after it, of its own kind or
// of another: a product writes with one statement, which the engine undoes whole.
TEST_P(CargaPDV, ProdutoRecusadoPeloBancoSoEle)
{
    EscreveCarga({"UNIDADE|8|'LT'|'LITRO'|'S'|", "PRODUTO|" + RegistroProduto(30),
                  "PRODUTO|" + RegistroProduto(31).replace("|10063021|", "|" + QString(40, u'9') + "|"),
                  "UNIDADE|9|'KG'|'QUILO'|'S'|", "PRODUTO|" + RegistroProduto(32),
                  "PRODUTO|" + RegistroProduto(33).replace("|10063021|", "|" + QString(40, u'9') + "|")});
    Tarefa(0);
    EXPECT_EQ(Valor("select count(*) from UNIDADE_PRODUTO where ID in (8, 9)"), "2");
    EXPECT_EQ(Valor("select count(*) from PRODUTO where ID in (30, 32)"), "2");
    EXPECT_EQ(Valor("select count(*) from PRODUTO where ID in (31, 33)"), "0");
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith("Linha 3: PRODUTO: ")) << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith("Linha 6: PRODUTO: ")) << log[1].toStdString();
}

// Every line ends stored or as a refusal in the log, whatever its bytes: the entry names
// the line, its kind and the reason, nothing else of it; the lines around a refusal and
// everything committed before stay. The kept copy has the lines stored (no password) and
// an empty line for each refused one.
TEST_P(CargaPDV, CadaLinhaGravadaOuRecusadaComNumeroEMotivo)
{
    EscreveIni("[IMPORTA]\r\nLIMITELINHACARGA=1\r\n");
    Executa("insert into UNIDADE_PRODUTO (ID, NOME, DESCRICAO, PODE_FRACIONAR) values (20, 'CX', 'CAIXA', 'N')");
    QByteArray carga;
    const auto linha = [&carga](const QString& Texto) { carga += CodificaPagina(Texto, 1252) + "\r\n"; };
    linha("UNIDADE|8|'LT'|'LITRO'|'S'|");
    // Bytes that are no character: 0x81 (undefined in Windows-1252) and NUL.
    carga += CodificaPagina("CLIENTE|" + RegistroCliente(6, "JO@O") + "\r\n", 1252).replace('@', '\x81');
    carga += CodificaPagina("CLIENTE|" + RegistroCliente(7, "MA@RIA") + "\r\n", 1252).replace('@', QByteArray(1, '\0'));
    linha("PRODUTO|" + RegistroProduto(10));
    linha("PRODUTO|" + RegistroProduto(11, "7891200000010"));
    linha("OPERADOR|x|1|'ana'|'segredo'|");
    linha("CLIENTE|" + RegistroCliente(9, QString(2000, u'N')));
    linha("XYZ|" + QString(2000, u'Z') + "|");
    linha("UNIDADE|9|'KG'|'QUILO'|'S'|");
    linha("OPERADOR|7|1|'bia'|'1234'|");
    TesteAmbiente::EscreveArquivo(Carga(), carga);
    TesteAmbiente::EscreveArquivo(Semaforo(), QByteArray());
    Tarefa(0);

    EXPECT_FALSE(QFile::exists(Carga()));
    EXPECT_EQ(Valor("select count(*) from UNIDADE_PRODUTO where ID in (8, 9, 20)"), "3");
    EXPECT_EQ(Valor("select count(*) from CLIENTE where ID in (6, 7, 9)"), "0");
    EXPECT_EQ(Valor("select GTIN from PRODUTO where ID = 10"), "7891200000010");
    EXPECT_EQ(Valor("select count(*) from PRODUTO where ID = 11"), "0");
    EXPECT_EQ(Valor("select LOGIN from ECF_OPERADOR where ID = 7"), "bia");
    const QStringList log = Log();
    EXPECT_EQ(log, QStringList({
                       "Linha 2: CLIENTE: campo 3 com o caractere de controle 0x81",
                       "Linha 3: CLIENTE: campo 3 com o caractere de controle 0x00",
                       "Linha 5: PRODUTO: GTIN 7891200000010 já pertence ao produto 10",
                       "Linha 6: OPERADOR: campo 1 não é um valor SQL",
                       "Linha 7: CLIENTE: linha maior que o limite de 1024 bytes",
                       "Linha 8: tipo de registro desconhecido",
                   }));

    // The kept copy: the lines stored, every OPERADOR password blanked, and an empty line
    // for each refused one; only its owner reads it.
    QByteArray esperada;
    for (const QByteArray& l : carga.split('\n')) {
        if (l.isEmpty())
            continue;
        const bool guardada = l.startsWith("UNIDADE|") || l.startsWith("PRODUTO|10|") || l.startsWith("OPERADOR|7|");
        esperada += (guardada ? l : QByteArray("\r")) + '\n';
    }
    esperada.replace("'bia'|'1234'|", "'bia'|''|");
    const QByteArray copia = TesteAmbiente::LeArquivo(PastaPrograma() + "Script/carga.txt");
    EXPECT_EQ(copia, esperada);
    EXPECT_EQ(QFileInfo(PastaPrograma() + "Script/carga.txt").permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

// A file whose bytes are UTF-8 is read as UTF-8; a character Windows-1252 lacks is refused
// in its line, written out in the log.
TEST_P(CargaPDV, CargaEmUtf8)
{
    EscreveCarga({});
    TesteAmbiente::EscreveArquivo(
        Carga(), QString("CLIENTE|" + RegistroCliente(6, "JOÃO D''ÁVILA €") + "\r\nCLIENTE|" + RegistroCliente(7, "ŁUKASZ") +
                         "\r\n")
                     .toUtf8());
    Tarefa(0);
    EXPECT_EQ(Valor("select NOME from CLIENTE where ID = 6"), "JOÃO D'ÁVILA €");
    EXPECT_EQ(Valor("select count(*) from CLIENTE where ID = 7"), "0");
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0], "Linha 2: CLIENTE: campo 3 com o caractere U+0141, que o banco de dados não guarda");
}

// A load the import cannot read as lines of text is refused whole, naming its encoding
// (UTF-16, with or without its byte-order mark) or its line ends (CR alone); nothing of
// it is stored and the file waits until it is replaced. Lines ended by LF alone are read.
TEST_P(CargaPDV, CargaIlegivelDizPorque)
{
    const auto utf16 = [](const QByteArray& Texto, bool Marca, bool Grande) {
        QByteArray b = Marca ? (Grande ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE")) : QByteArray();
        for (const char c : Texto)
            b += Grande ? QByteArray(1, 0) + c : QByteArray(1, c) + '\0';
        return b;
    };
    const QByteArray linhas = "UNIDADE|8|'LT'|'LITRO'|'S'|\r\nUNIDADE|9|'KG'|'QUILO'|'S'|\r\n";
    const struct {
        const char* Nome;
        QByteArray Carga;
        const char* Motivo;  // empty: read
    } casos[] = {
        {"UTF-16 com marca", utf16(linhas, true, false), "está em UTF-16; a carga é lida em UTF-8 ou Windows-1252"},
        {"UTF-16 sem marca", utf16(linhas, false, false), "está em UTF-16; a carga é lida em UTF-8 ou Windows-1252"},
        {"UTF-16 big-endian", utf16(linhas, true, true), "está em UTF-16; a carga é lida em UTF-8 ou Windows-1252"},
        {"só CR", QByteArray(linhas).replace("\r\n", "\r"),
         "tem as linhas terminadas só por CR; a carga é lida com linhas terminadas por CR LF ou LF"},
        {"só LF", QByteArray(linhas).replace("\r\n", "\n"), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        Executa("delete from LOG_IMPORTACAO");
        Executa("delete from UNIDADE_PRODUTO where ID in (8, 9)");
        TesteAmbiente::EscreveArquivo(Carga(), c.Carga);
        TesteAmbiente::EscreveArquivo(Semaforo(), QByteArray());
        TDialogosRoteiro dialogos;
        if (*c.Motivo)
            dialogos.Mensagem(Dialogs::mrOk, QStringLiteral("A carga da retaguarda não foi importada: o arquivo %1 %2\nO "
                                                            "arquivo só será lido de novo quando for substituído.")
                                                 .arg(Carga(), QString::fromUtf8(c.Motivo)));
        Tarefa(0);
        EXPECT_EQ(Valor("select count(*) from UNIDADE_PRODUTO where ID in (8, 9)"), *c.Motivo ? "0" : "2");
        EXPECT_EQ(QFile::exists(Carga()), bool(*c.Motivo));
        if (*c.Motivo) {
            EXPECT_EQ(Log(), QStringList({QStringLiteral("Carga não importada: o arquivo %1 %2")
                                              .arg(Carga(), QString::fromUtf8(c.Motivo))}));
        }
        TesteAmbiente::Apaga(Carga());
        TesteAmbiente::Apaga(Semaforo());
    }
}

// The poll's interval counts from the last poll, sales or not: on a busy day (each sale
// holding the poll, the next one begun before an interval passed since the last sale)
// the poll that fell due during a sale runs as soon as the sale ends, and the load
// written meanwhile is claimed and imported between two sales.
TEST_P(CargaPDV, CargaEntreVendasNoIntervaloDaConfiguracao)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    gConfiguracao.UsaIntegracao = 1;
    gConfiguracao.TimerIntegracao = 5;
    caixa.HabilitaControlesVenda();
    ASSERT_TRUE(caixa.TimeIntegracao->isActive());
    EXPECT_EQ(caixa.TimeIntegracao->interval(), 5000);
    EscreveCarga({"UNIDADE|8|'LT'|'LITRO'|'S'|"});
    TesteAmbiente::Apaga(Semaforo());
    // Each sale (held poll) lasts 3 s and the next begins 1 s after the one before
    // ended: the poll never reaches a whole interval between two sales.
    const auto venda = [&caixa] {
        const TFCaixa::TPausaCarga venda(caixa);
        RelogioTeste().Avanca(3000);
    };
    const auto entreVendas = [&caixa](TDialogosRoteiro& Dialogos) {
        if (caixa.TimeIntegracao->interval() == 0)
            caixa.TimeIntegracaoTimer();
        EXPECT_EQ(Dialogos.Pendentes(), 0);
        RelogioTeste().Avanca(1000);
    };
    {
        TDialogosRoteiro dialogos;
        venda();
        entreVendas(dialogos);
        venda();
        // Due: the poll runs between the sales and claims the file.
        EXPECT_EQ(caixa.TimeIntegracao->interval(), 0);
        entreVendas(dialogos);
    }
    EXPECT_TRUE(QFile::exists(Semaforo()));
    EXPECT_EQ(caixa.TimeIntegracao->interval(), 5000);
    {
        TDialogosRoteiro dialogos;
        venda();
        entreVendas(dialogos);
        venda();
        dialogos.Form(RodaTarefa(), "TFCargaPDV");
        entreVendas(dialogos);
    }
    EXPECT_EQ(Valor("select count(*) from UNIDADE_PRODUTO where ID = 8"), "1");
    EXPECT_FALSE(QFile::exists(Carga()));
    // A clock set back counts the whole interval again.
    {
        RelogioTeste().Avanca(-60000);
        const TFCaixa::TPausaCarga pausa(caixa);
    }
    EXPECT_EQ(caixa.TimeIntegracao->interval(), 5000);
}

// An import that fails says why once (message and log) and leaves the same file alone;
// the file sent again is taken.
TEST_P(CargaPDV, FalhaDitaUmaVezEEsperaOArquivoMudar)
{
    TFCaixa& caixa = Inicia();
    // The working copy cannot be made: a file where the folder Script goes.
    TesteAmbiente::Apaga(PastaPrograma() + "Script");
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "Script", "x");
    EscreveCarga({"UNIDADE|8|'LT'|'LITRO'|'S'|"});
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(RodaTarefa(), "TFCargaPDV").Mensagem(Dialogs::mrOk);
        Sonda(caixa, dialogos);
        ASSERT_EQ(dialogos.Mostrados().size(), 2);
        EXPECT_TRUE(dialogos.Mostrados()[1].Texto.startsWith("A carga da retaguarda não foi importada: "
                                                             "Não foi possível criar a pasta " +
                                                             PastaPrograma() + "Script: " + std::strerror(ENOTDIR)))
            << dialogos.Mostrados()[1].Texto.toStdString();
    }
    {
        // The same file: no job, no message, no log.
        TDialogosRoteiro dialogos;
        Sonda(caixa, dialogos);
        Sonda(caixa, dialogos);
        EXPECT_TRUE(dialogos.Mostrados().isEmpty());
    }
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("Carga não importada: Não foi possível criar a pasta ")) << log[0].toStdString();
    EXPECT_TRUE(QFile::exists(Carga()));
    EXPECT_TRUE(QFile::exists(Semaforo()));

    // Once the folder can be made and the back office sends the file again, it goes in.
    TesteAmbiente::Apaga(PastaPrograma() + "Script");
    EscreveCarga({"UNIDADE|8|'LT'|'LITRO'|'S'|", "UNIDADE|9|'KG'|'QUILO'|'S'|"});
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(RodaTarefa(), "TFCargaPDV");
        Sonda(caixa, dialogos);
    }
    EXPECT_EQ(Valor("select count(*) from UNIDADE_PRODUTO where ID in (8, 9)"), "2");
    EXPECT_FALSE(QFile::exists(Carga()));
    EXPECT_FALSE(QFile::exists(Semaforo()));
}

// Files of the shared folder that are links are never followed, and a load file above the
// size limit is moved aside (never read): each said once, nothing stored, nothing written
// outside the shared folder.
TEST_P(CargaPDV, LinksEArquivoGrandeRecusados)
{
    TFCaixa& caixa = Inicia();
    const QString fora = PastaPrograma() + "fora/";
    QDir().mkpath(fora);
    struct Caso {
        const char* Nome;
        std::function<void()> Prepara;
        bool ComTarefa;  // the job form runs (the semaphore was there)
        QString Mensagem;
    } casos[] = {
        {"semáforo que é um link",
         [&] {
             EscreveCarga({"UNIDADE|8|'LT'|'LITRO'|'S'|"}, false);
             ASSERT_TRUE(QFile::link(fora + "semaforo", Semaforo()));
         },
         false, "A carga da retaguarda não foi importada: o semáforo "},
        {"carga que é um link",
         [&] {
             TesteAmbiente::EscreveArquivo(fora + "carga.txt", "UNIDADE|8|'LT'|'LITRO'|'S'|\r\n");
             ASSERT_TRUE(QFile::link(fora + "carga.txt", Carga()));
             TesteAmbiente::EscreveArquivo(Semaforo(), QByteArray());
         },
         true, "A carga da retaguarda não foi importada: Não foi possível abrir o arquivo "},
        {"carga acima do limite",
         [&] {
             EscreveIni("[IMPORTA]\r\nLIMITECARGA=1\r\n");
             QStringList linhas;
             for (int i = 0; i < 40000; ++i)
                 linhas << "UNIDADE|8|'LT'|'LITRO'|'S'|";
             EscreveCarga(linhas);
         },
         true, "A carga da retaguarda não foi importada: o arquivo "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        TesteAmbiente::Apaga(Remota + "Caixa1");
        QDir().mkpath(Remota + "Caixa1");
        Executa("delete from LOG_IMPORTACAO");
        c.Prepara();
        {
            TDialogosRoteiro dialogos;
            if (c.ComTarefa)
                dialogos.Form(RodaTarefa(), "TFCargaPDV");
            dialogos.Mensagem(Dialogs::mrOk);
            Sonda(caixa, dialogos);
            ASSERT_FALSE(dialogos.Mostrados().isEmpty());
            EXPECT_TRUE(dialogos.Mostrados().last().Texto.startsWith(c.Mensagem))
                << dialogos.Mostrados().last().Texto.toStdString();
        }
        {
            TDialogosRoteiro dialogos;  // said once
            Sonda(caixa, dialogos);
        }
        EXPECT_EQ(Log().size(), 1);
        EXPECT_EQ(Valor("select count(*) from UNIDADE_PRODUTO where ID = 8"), "0");
        EXPECT_FALSE(QFileInfo::exists(fora + "semaforo"));
    }
    // The file above the limit went aside with its time; its semaphore went too.
    EXPECT_FALSE(QFile::exists(Carga()));
    EXPECT_FALSE(QFile::exists(Semaforo()));
    EXPECT_TRUE(QFile::exists(Remota + "Caixa1/carga-recusada-20240315-100000.txt"));
    TesteAmbiente::Apaga(fora);
}

// Speed (scripts/bench.sh): 100,000 PRODUTO lines imported by the job form against
// isql-fb, a process of its own run first, inserting the same rows (every column's value
// as the import stores it: a digest of the rows of both databases must be equal) into a
// database made from the same scripts, in one transaction, as rows per second; in three
// rounds (PDV_BANCADA_RODADAS), each adding its own rows on both sides, the figure the
// median of the rounds' ratios. Beside each side, its processor time and the pages its
// connection wrote, each a synced write under forced writes: where a line's time goes.
TEST_P(CargaPDV, DISABLED_TaxaDeImportacao)
{
    if (Tipo() != BancoDados::bdFirebird)
        GTEST_SKIP() << "isql-fb is the reference";
    // PDV_BANCADA_LINHAS gives fewer lines for a quicker look (or a profiler's).
    int n = qEnvironmentVariableIntValue("PDV_BANCADA_LINHAS");
    if (n < 1 || n > 100000)
        n = 100000;
    int rodadas = qEnvironmentVariableIntValue("PDV_BANCADA_RODADAS");
    if (rodadas < 1 || rodadas > 9)
        rodadas = 3;

    // The values the import stores that the line does not hold as they are: the printer's
    // totaliser for the rate, the product's digest and the company's CNPJ.
    const QByteArray totalizador = TAliquotasController::ConsultaAliquota("18", "T").toLatin1();
    ASSERT_FALSE(totalizador.isEmpty());
    const QByteArray cnpj = gCNPJEmpresa.toLatin1();
    const auto gtin = [](int Id) { return QStringLiteral("78912%1").arg(Id, 8, 10, QChar(u'0')); };
    // A digest of every column of a round's rows, the same text on both databases.
    QStringList colunas;
    for (const QString& c : Linhas("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
                                   "'PRODUTO' order by RDB$FIELD_POSITION"))
        colunas << "coalesce(" + c + " || '', '~')";
    const auto digesto = [&colunas](int De, int Ate) {
        return QStringLiteral("select 'DIGESTO=' || count(*) || ':' || sum(mod(hash(%1), 1000000007)) || ';' from "
                              "PRODUTO where ID between %2 and %3")
            .arg(colunas.join(" || '|' || "))
            .arg(De)
            .arg(Ate);
    };
    // The processor time of a side: the process's own (the engine's threads with it) or,
    // for isql-fb, its children's once ended.
    const auto processador = [](int Quem) {
        rusage uso{};
        getrusage(Quem, &uso);
        return uso.ru_utime.tv_sec + uso.ru_stime.tv_sec + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    };
    // The page writes of the import's connection.
    const auto escritas = [] {
        QSqlQuery q(FDataModule->Conexao());
        q.exec("select i.MON$PAGE_WRITES from MON$ATTACHMENTS a join MON$IO_STATS i on i.MON$STAT_ID = "
               "a.MON$STAT_ID where a.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
        return q.next() ? q.value(0).toLongLong() : -1;
    };

    // The reference's database, made from the same scripts.
    const QString referencia = QStringLiteral("ReferenciaIsql");
    BancoTeste::Abre(BancoDados::bdFirebird, QStringLiteral("local"), referencia).close();
    QList<double> razoes;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        const int primeiro = 100000 + rodada * n;
        const int ultimo = primeiro + n - 1;
        QByteArray script;
        script.reserve(n * 760);
        for (int id = primeiro; id <= ultimo; ++id) {
            const QString codigo = gtin(id);
            script += "INSERT INTO PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, NOME, DESCRICAO, DESCRICAO_PDV, "
                      "VALOR_VENDA, QTD_ESTOQUE, QTD_ESTOQUE_ANTERIOR, ESTOQUE_MIN, ESTOQUE_MAX, IAT, IPPT, NCM, "
                      "TIPO_ITEM_SPED, DATA_ESTOQUE, TAXA_IPI, TAXA_ISSQN, TAXA_PIS, TAXA_COFINS, TAXA_ICMS, CST, CSOSN, "
                      "TOTALIZADOR_PARCIAL, ECF_ICMS_ST, CODIGO_BALANCA, PAF_P_ST, HASH_TRIPA, HASH_INCREMENTO, HASH, "
                      "CNPJ) VALUES (" + QByteArray::number(id) + ", 2, '" + codigo.toLatin1() +
                      "', 'INT10', 'ARROZ', 'ARROZ 5KG', 'ARROZ PDV', 12.5, 10, 8, 1, 50, 'A', 'T', "
                      "'10063021', '00', '2024-03-10', 0, 0, 1.65, 7.6, 18, '000', '101', '" + totalizador +
                      "', '18', 0, 'T', 'TRIPA', -1, '" +
                      Biblioteca::HashProduto(codigo, "ARROZ 5KG", 10, "T", 18, 12.5).toLatin1() + "', '" + cnpj + "');\n";
        }
        // isql-fb's own transaction holds every insert until the COMMIT; the rows' record
        // version (the transaction that wrote them) shows it was one. The script is read
        // from a file: from its standard input isql-fb reads a byte per system call. Its
        // page writes are read from its own connection's statistics at the end.
        script += "COMMIT;\nSELECT 'LINHAS=' || COUNT(*) || ' TRANSACOES=' || COUNT(DISTINCT RDB$RECORD_VERSION) "
                  "FROM PRODUTO WHERE ID BETWEEN " + QByteArray::number(primeiro) + " AND " + QByteArray::number(ultimo) +
                  ";\n" + digesto(primeiro, ultimo).toLatin1() +
                  ";\nSELECT 'ESCRITAS=' || i.MON$PAGE_WRITES || ';' FROM MON$ATTACHMENTS a JOIN MON$IO_STATS i ON "
                  "i.MON$STAT_ID = a.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION;\n";
        const QString arquivo = PastaPrograma() + "referencia.sql";
        TesteAmbiente::EscreveArquivo(arquivo, "SET BAIL ON;\n" + script);
        script.clear();
        QElapsedTimer relogio;
        relogio.start();
        double cpu = processador(RUSAGE_CHILDREN);
        const QString saida = BancoTeste::IsqlArquivo(referencia, arquivo, 900000);
        const double isql = relogio.elapsed() / 1000.0;
        const double cpuIsql = processador(RUSAGE_CHILDREN) - cpu;
        ASSERT_TRUE(saida.contains(QStringLiteral("LINHAS=%1 TRANSACOES=1").arg(n))) << saida.right(2000).toStdString();
        const auto valor = [&saida](const char* Nome) {
            return saida.section(QString::fromLatin1(Nome) + u'=', 1).section(u';', 0, 0);
        };
        const qint64 escritasIsql = valor("ESCRITAS").toLongLong();

        QStringList linhas;
        for (int id = primeiro; id <= ultimo; ++id)
            linhas << "PRODUTO|" + RegistroProduto(id);
        EscreveCarga(linhas);
        linhas.clear();
        const qint64 escritasAntes = escritas();
        cpu = processador(RUSAGE_SELF);
        relogio.restart();
        {
            TFCargaPDV carga;
            ASSERT_TRUE(carga.ImportaCarga(Carga()));
        }
        const double programa = relogio.elapsed() / 1000.0;
        const double cpuPrograma = processador(RUSAGE_SELF) - cpu;
        const qint64 escritasPrograma = escritas() - escritasAntes;
        ASSERT_EQ(Valor(digesto(primeiro, ultimo)).section(u'=', 1).section(u';', 0, 0), valor("DIGESTO"))
            << "the reference stored other rows";
        razoes << isql / programa;
        std::printf("rodada %d: isql-fb, uma transação: %.0f linhas/s (%.2f s; processador %.2f s, %lld páginas "
                    "gravadas); importação da carga: %.0f linhas/s (%.2f s; processador %.2f s, %lld páginas gravadas); "
                    "razão %.2fx\n",
                    rodada + 1, n / isql, isql, cpuIsql, escritasIsql, n / programa, programa, cpuPrograma,
                    escritasPrograma, isql / programa);
        std::fflush(stdout);
    }
    BancoTeste::Fecha(referencia);
    std::sort(razoes.begin(), razoes.end());
    const double mediana = razoes[razoes.size() / 2];
    std::printf("razão importação / isql-fb, mediana de %d rodadas: %.2fx (meta: 1,2x ou mais)\nFIGURA carga %.2f\n",
                rodadas, mediana, mediana);
}

// Job 4 imports the pen-drive folder and tells so.
TEST_P(CargaPDV, PenDriveImporta)
{
    const QString pasta = PastaPrograma() + "pendrive";
    TFPenDrive tela;
    tela.Rotina = "IMPORTA";
    tela.show();
    EXPECT_EQ(tela.lblTitulo->text(), "Rotina de importação de dados do Pen-Drive");
    QDir().mkpath(pasta);
    {
        // A folder without carga.txt starts no job; a cancelled dialog does nothing.
        TDialogosRoteiro dialogos;
        dialogos.EntradaCancelada().Entrada(pasta);
        tela.btnPastaClick();
        tela.btnPastaClick();
        EXPECT_EQ(tela.editPath->text(), pasta);
    }
    TesteAmbiente::EscreveArquivo(pasta + "/carga.txt", "UNIDADE|8|'LT'|'LITRO'|'S'|\r\n");
    {
        TDialogosRoteiro dialogos;
        dialogos.Entrada(" " + pasta + " ")
            .Form([](QDialog& d) {
                auto& carga = dynamic_cast<TFCargaPDV&>(d);
                EXPECT_EQ(carga.Tipo, 4);
                carga.Timer1Timer();
                return int(QDialog::Accepted);
            })
            .Mensagem(Dialogs::mrOk, "Arquivo " + pasta + "/carga.txt\nImportado com sucesso!");
        tela.btnPastaClick();
    }
    EXPECT_EQ(Valor("select NOME from UNIDADE_PRODUTO where ID = 8"), "LT");
    EXPECT_TRUE(QFile::exists(pasta + "/carga.txt"));
}

// EXPORTA copies the day files "C*.txt" of Script (any case), never the working copy.
TEST_P(CargaPDV, PenDriveExporta)
{
    const QString pasta = PastaPrograma() + "pendrive";
    QDir().mkpath(pasta);
    const QString script = PastaPrograma() + "Script/";
    TesteAmbiente::EscreveArquivo(script + "C1E1-15-03-2024.txt", "A\r\n");
    TesteAmbiente::EscreveArquivo(script + "c2e1-14-03-2024.txt", "B\r\n");
    TesteAmbiente::EscreveArquivo(script + "carga.txt", "X\r\n");
    TesteAmbiente::EscreveArquivo(script + "Movimento.txt", "M\r\n");
    TFPenDrive tela;
    tela.Rotina = "EXPORTA";
    tela.show();
    EXPECT_EQ(tela.lblTitulo->text(), "Rotina de exportação de dados para Pen-Drive");
    {
        TDialogosRoteiro dialogos;
        dialogos.Entrada(pasta).Mensagem(Dialogs::mrOk, "Arquivos copiados para o Pen-Drive");
        tela.btnPastaClick();
    }
    QStringList copiados = QDir(pasta).entryList(QDir::Files);
    copiados.sort();
    EXPECT_EQ(copiados, QStringList({"C1E1-15-03-2024.txt", "c2e1-14-03-2024.txt"}));
    EXPECT_EQ(TesteAmbiente::LeArquivo(pasta + "/C1E1-15-03-2024.txt"), "A\r\n");
}

// The log screen: "Remover Todos" asks first; closing with an empty list hides the
// indicator, with rows it stays.
TEST_P(CargaPDV, TelaDoLog)
{
    TFCaixa& caixa = Inicia();
    EXPECT_FALSE(caixa.GifAnimadoLogErro->isVisibleTo(&caixa));
    TLogImportacaoController::GravaLogImportacao("CLIENTE|1|");
    TLogImportacaoController::GravaLogImportacao("CLIENTE|2|");
    TLogImportacaoController::GravaLogImportacao("CLIENTE|3|");
    EXPECT_TRUE(caixa.GifAnimadoLogErro->isVisibleTo(&caixa));
    {
        TFLogImportacao tela;
        ASSERT_EQ(tela.GridLog->rowCount(), 3);
        EXPECT_EQ(tela.GridLog->item(1, 1)->text(), "CLIENTE|2|");
        EXPECT_EQ(tela.GridLog->item(0, 0)->text(), "15/03/2024 10:00:00");
        tela.GridLog->setCurrentCell(1, 1);
        tela.btnRemoverAtualClick();
        EXPECT_EQ(Log(), QStringList({"CLIENTE|1|", "CLIENTE|3|"}));
        EXPECT_EQ(tela.GridLog->rowCount(), 2);
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrNo, "Tem Certeza Que Deseja Excluir Todos os Registros de Log?");
            tela.btnRemoverTodosClick();
            EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Exclusão de Registros");
        }
        EXPECT_EQ(Log().size(), 2);
        tela.reject();
        EXPECT_TRUE(caixa.GifAnimadoLogErro->isVisibleTo(&caixa));
    }
    {
        TFLogImportacao tela;
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk, "Dados Excluídos com Sucesso!");
        tela.btnRemoverTodosClick();
        EXPECT_TRUE(Log().isEmpty());
        EXPECT_EQ(tela.GridLog->rowCount(), 0);
        tela.accept();
        EXPECT_FALSE(caixa.GifAnimadoLogErro->isVisibleTo(&caixa));
    }
    // A failing insert is swallowed and leaves the indicator off.
    Executa("drop table LOG_IMPORTACAO");
    TLogImportacaoController::GravaLogImportacao("CLIENTE|4|");
    EXPECT_FALSE(caixa.GifAnimadoLogErro->isVisibleTo(&caixa));
    EXPECT_FALSE(TLogImportacaoController::ExcluirTodos());
}

// A fuel station's pumps, tanks, nozzles and seals and the states' PAF-ECF profiles come
// as load records too; a nozzle sent again takes the new price and keeps the till's
// totalisers.
TEST_P(CargaPDV, PostoEPerfilDoEstado)
{
    Inicia();
    EscreveCarga({
        "BOMBA|1|1|",
        "TANQUE|2|'01'|9902|",
        "BICO|3|2|1|1|NULL|NULL|'01'|5.899|",
        "PERFIL_UNIDADE|1|'SP'|'S'|",
        "BICO|4|2|1|'dois'|NULL|NULL|'02'|5.899|",
        "LACRE|1|'L0001'|",
        "LACRE|2|'INMETRO 123/45'|",
    });
    Tarefa(0);
    EXPECT_EQ(Linhas("select ID, NUMERO_LACRE from LACRE order by ID"), QStringList({"1|L0001", "2|INMETRO 123/45"}));
    EXPECT_EQ(Linhas("select B.NUMERO_BICO, B.NUMERO_LOGICO, cast(B.PRECO_BICO * 1000 as integer), T.NUMERO_TANQUE, "
                     "T.ID_PRODUTO, M.NUMERO_BOMBA from BICO B join TANQUE T on T.ID = B.ID_TANQUE "
                     "join BOMBA M on M.ID = B.ID_BOMBA"),
              QStringList("1|01|5899|01|9902|1"));
    EXPECT_EQ(Valor("select PERFIL from PERFIL_UNIDADE where UF = 'SP'"), "S");
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("Linha 5: BICO: ") && !log[0].contains("dois")) << log[0].toStdString();

    Executa("update BICO set ENCERRANTE_INICIAL = 10, ENCERRANTE_FINAL = 25.5 where ID = 3");
    EscreveCarga({"BICO|3|2|1|1|NULL|NULL|'01'|6.199|"});
    Tarefa(0);
    EXPECT_EQ(Linhas("select cast(PRECO_BICO * 1000 as integer), cast(ENCERRANTE_INICIAL * 10 as integer), "
                     "cast(ENCERRANTE_FINAL * 10 as integer) from BICO where ID = 3"),
              QStringList("6199|100|255"));
}

// No password of an OPERADOR line reaches the import log, the log screen, the program's
// log, the kept copy or a table, whatever the line's field count, byte-order marks,
// encoding or case, a damaged kind, a lost separator, or another line run into it; and
// every line ends stored or logged, a line with a field too many or too few refused.
TEST_P(CargaPDV, SenhaNuncaNoLogNaTelaNemNaCopia)
{
    Inicia();
    EscreveIni("[IMPORTA]\r\nLIMITELINHACARGA=1\r\n");
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray unidade = "UNIDADE|8|'LT'|'LITRO'|'S'|\r\n";
    const auto utf16 = [](const QString& Texto) {
        QByteArray b("\xFF\xFE");
        for (const QChar c : Texto)
            b += char(c.unicode() & 0xFF), b += char(c.unicode() >> 8);
        return b;
    };
    const struct Caso {
        const char* Nome;
        QByteArray Carga;
        int Linhas;     // lines that hold something
        bool Operador;  // the operator row is stored
        QString Log;    // the first entry, when it is to be checked
    } casos[] = {
        {"como deve vir", "OPERADOR|7|1|'bia'|'Xq7Wz9'|\r\n", 1, true, {}},
        {"um campo a menos", "OPERADOR|7|'bia'|'Xq7Wz9'|\r\n", 1, false,
         "Linha 1: OPERADOR: registro com 3 campos, esperados 4"},
        {"dois campos a menos", "OPERADOR|7|'Xq7Wz9'|\r\n", 1, false, {}},
        {"só a senha", "OPERADOR|'Xq7Wz9'|\r\n", 1, false, {}},
        {"sem o último separador", "OPERADOR|7|1|'bia'|'Xq7Wz9'\r\n", 1, false,
         "Linha 1: OPERADOR: registro com 3 campos, esperados 4"},
        {"separador dentro da senha", "OPERADOR|7|1|'bia'|'Xq7|Wz9'|\r\n", 1, false,
         "Linha 1: OPERADOR: registro com 5 campos, esperados 4"},
        {"separador perdido: a senha no login", "OPERADOR|7|1|'bia''Xq7Wz9'|''|\r\n", 1, false,
         "Linha 1: OPERADOR: campo 3: login com aspas, como fica quando se perde o separador da senha"},
        {"separador perdido e aspas", "OPERADOR|7|1|'bia'Xq7Wz9'|''|\r\n", 1, false,
         "Linha 1: OPERADOR: campo 3 não é um valor SQL"},
        {"separador a menos e dentro da senha", "OPERADOR|7|'bia'|'Xq7|Wz9'|\r\n", 1, false, {}},
        {"separador a mais", "OPERADOR|7||1|'bia'|'Xq7Wz9'|\r\n", 1, false, {}},
        {"campo a mais", "OPERADOR|7|1|'bia'|'Xq7Wz9'|'Xq7'|\r\n", 1, false,
         "Linha 1: OPERADOR: registro com 5 campos, esperados 4"},
        {"marca no começo do arquivo", bom + "OPERADOR|7|1|'bia'|'Xq7Wz9'|\r\n", 1, true, {}},
        {"marca no começo e campo a menos", bom + "OPERADOR|7|'Xq7Wz9'|\r\n" + unidade, 2, false, {}},
        {"marca no meio do arquivo", unidade + bom + "OPERADOR|7|1|'bia'|'Xq7Wz9'|\r\n", 2, true, {}},
        {"duas marcas e campo a menos", unidade + bom + bom + "OPERADOR|7|'Xq7Wz9'|\r\n", 2, false, {}},
        {"minúsculas", "operador|7|1|'bia'|'Xq7Wz9'|\r\n", 1, false, "Linha 1: tipo de registro desconhecido"},
        {"brancos no tipo", " OPERADOR |7|1|'bia'|'Xq7Wz9'|\r\n", 1, false, {}},
        {"tipo com uma letra a menos", "OPERADR|7|1|'bia'|'Xq7Wz9'|\r\n", 1, false,
         "Linha 1: tipo de registro desconhecido"},
        {"tipo com duas letras a menos", "OPRADR|7|1|'bia'|'Xq7Wz9'|\r\n", 1, false,
         "Linha 1: tipo de registro desconhecido"},
        {"tipo desconhecido", "XYZ|7|1|'bia'|'Xq7Wz9'|\r\n", 1, false, "Linha 1: tipo de registro desconhecido"},
        {"senha sem aspas no começo da linha", "OPERADOR|7|1|'bia'|\r\nXq7Wz9|\r\n", 2, false,
         "Linha 1: OPERADOR: registro com 3 campos, esperados 4"},
        {"Windows-1252", CodificaPagina("OPERADOR|7|1|'bia'|'Xq7|Wz9çã'|\r\n", 1252), 1, false, {}},
        {"UTF-8 com marca", bom + QString("OPERADOR|7|'Xq7Wz9çã'|\r\n").toUtf8(), 1, false, {}},
        // (Refused whole, naming its encoding: the one log entry.)
        {"UTF-16", utf16("OPERADOR|7|1|'bia'|'Xq7Wz9'|\r\n"), 1, false, {}},
        {"linhas emendadas", "UNIDADE|8|'LT'|'LITRO'|'S'|OPERADOR|7|1|'bia'|'Xq7Wz9'|\r\n", 1, false,
         "Linha 1: UNIDADE: registro com 9 campos, esperados 4"},
        {"emendadas com o tipo muito avariado", "UNIDADE|8|'LT'|'LITRO'|'S'|OPRADR|7|1|'bia'|'Xq7Wz9'|\r\n", 1, false,
         "Linha 1: UNIDADE: registro com 9 campos, esperados 4"},
        {"emendadas com o tipo avariado", "UNIDADE|8|'LT'|'LITRO'|'S'|\rPERADOR|7|1|'bia'|'Xq7Wz9'|\r\n", 1, false, {}},
        {"linhas emendadas e recusadas", "UNIDADE|x|'LT'|'LITRO'|'S'|OPERADOR|7|1|'bia'|'Xq7Wz9'|\r\n", 1, false,
         "Linha 1: UNIDADE: registro com 9 campos, esperados 4"},
        {"quebra de linha na senha", "OPERADOR|7|1|'bia'|'Xq7\r\nWz9'|\r\n", 2, false, {}},
        {"linha longa", "OPERADOR|7|1|'bia'|'Xq7Wz9" + QByteArray(2000, 'x') + "'|\r\n", 1, false,
         "Linha 1: OPERADOR: linha maior que o limite de 1024 bytes"},
        {"senha onde vai o funcionário", "OPERADOR|7|'Xq7Wz9'|'bia'|'x'|\r\n", 1, false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Executa("delete from LOG_IMPORTACAO");
        Executa("delete from ECF_OPERADOR where ID = 7");
        Executa("delete from UNIDADE_PRODUTO where ID = 8");
        const bool todaRecusada = QByteArray(c.Nome) == "UTF-16";
        QStringList programa;
        if (todaRecusada) {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk);
            programa = ImportaComLog(c.Carga);
            TesteAmbiente::Apaga(Carga());
            TesteAmbiente::Apaga(Semaforo());
        } else {
            programa = ImportaComLog(c.Carga);
        }
        EXPECT_FALSE(QFile::exists(Carga()));
        EXPECT_EQ(Valor("select count(*) from ECF_OPERADOR where ID = 7"), c.Operador ? "1" : "0");
        const int gravadas = Valor("select count(*) from ECF_OPERADOR where ID = 7").toInt() +
                             Valor("select count(*) from UNIDADE_PRODUTO where ID = 8").toInt();
        const QStringList log = Log();
        EXPECT_EQ(gravadas + log.size(), c.Linhas) << log.join('\n').toStdString();
        if (!c.Log.isEmpty()) {
            EXPECT_EQ(log.value(0), c.Log);
        }
        QStringList tela;
        {
            TFLogImportacao telaLog;
            for (int i = 0; i < telaLog.GridLog->rowCount(); ++i)
                tela << telaLog.GridLog->item(i, 1)->text();
        }
        EXPECT_EQ(tela, log);
        const QByteArray copia = TesteAmbiente::LeArquivo(PastaPrograma() + "Script/carga.txt");
        const QString tabelas = Linhas("select LOGIN, SENHA from ECF_OPERADOR").join('\n') +
                                Linhas("select NOME, DESCRICAO from UNIDADE_PRODUTO").join('\n');
        for (const QString& parte : {QStringLiteral("Xq7"), QStringLiteral("Wz9")}) {
            EXPECT_FALSE(tabelas.contains(parte)) << tabelas.toStdString();
            EXPECT_FALSE(log.join('\n').contains(parte)) << log.join('\n').toStdString();
            EXPECT_FALSE(programa.join('\n').contains(parte)) << programa.join('\n').toStdString();
            EXPECT_FALSE(copia.contains(parte.toLatin1())) << copia.toStdString();
            EXPECT_FALSE(copia.contains(utf16(parte).mid(2))) << copia.toStdString();
        }
    }
}

// Every line that holds something is stored or logged: an unknown kind, a line without a
// kind; byte-order marks at the start of any line are no part of it, in a Windows-1252
// file too; empty lines hold no record.
TEST_P(CargaPDV, TodaLinhaGravadaOuRegistrada)
{
    QByteArray carga = CodificaPagina("UNIDADE|8|'LT'|'LÍTRO'|'S'|\r\n"
                                      "\r\n",
                                      1252);
    carga += "\xEF\xBB\xBFUNIDADE|9|'KG'|'QUILO'|'S'|\r\n"
             "XYZ|1|'nada'|\r\n"
             "texto solto\r\n"
             "|1|2|\r\n"
             "Unidade|10|'UN'|'UNIDADE'|'S'|\n"
             "\xEF\xBB\xBF\xEF\xBB\xBFUNIDADE|11|'CX'|'CAIXA'|'S'|\r\n"
             "PRO\x01" "DUTO|1|\r\n"
             "   \r\n"
             "\xEF\xBB\xBF\r\n"
             "UNIDADE|12|'PC'|'PECA'|'S'|";
    TesteAmbiente::EscreveArquivo(Carga(), carga);
    TesteAmbiente::EscreveArquivo(Semaforo(), QByteArray());
    Tarefa(0);
    EXPECT_EQ(Linhas("select ID, DESCRICAO from UNIDADE_PRODUTO where ID in (8, 9, 10, 11, 12) order by ID"),
              QStringList({"8|LÍTRO", "9|QUILO", "11|CAIXA", "12|PECA"}));
    EXPECT_EQ(Log(), QStringList({
                         "Linha 4: tipo de registro desconhecido",
                         "Linha 5: linha sem tipo de registro",
                         "Linha 6: tipo de registro desconhecido",
                         "Linha 7: tipo de registro desconhecido",
                         "Linha 9: tipo de registro desconhecido",
                         "Linha 10: linha sem tipo de registro",
                     }));
}

// A load file is read in one encoding for all its lines, whatever lines carry a
// byte-order mark (a UTF-8 file put together from pieces): the names come out as they
// were written, and a line that is not text of the file's encoding is refused and
// logged, never stored garbled.
TEST_P(CargaPDV, UmaCodificacaoParaOArquivoTodo)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    const auto utf8 = [](const char* Texto) { return QByteArray(Texto); };
    const auto cp1252 = [](const char* Texto) { return CodificaPagina(QString::fromUtf8(Texto), 1252); };
    const QByteArray acucar = "UNIDADE|20|'AC'|'AÇÚCAR G'|'S'|", pao = "UNIDADE|21|'PA'|'PÃO G'|'S'|",
                     sal = "UNIDADE|22|'SL'|'SAL ÁGUA'|'S'|";
    const QString semUtf8 = "Linha 3: UNIDADE: linha que não é texto UTF-8, a codificação do arquivo";
    const QString emUtf8 = "Linha 3: UNIDADE: linha em UTF-8 num arquivo em Windows-1252";
    const struct {
        const char* Caso;
        QList<QByteArray> Linhas;
        QStringList Gravadas, Log;
    } casos[] = {
        {"UTF-8, marca só na segunda linha",
         {utf8(acucar), bom + utf8(pao), utf8(sal)},
         {"20|AÇÚCAR G", "21|PÃO G", "22|SAL ÁGUA"}, {}},
        {"UTF-8, marca em cada pedaço",
         {bom + utf8(acucar), bom + bom + utf8(pao), bom + utf8(sal)},
         {"20|AÇÚCAR G", "21|PÃO G", "22|SAL ÁGUA"}, {}},
        {"UTF-8 com uma linha em Windows-1252",
         {utf8(acucar), bom + utf8(pao), cp1252(sal)},
         {"20|AÇÚCAR G", "21|PÃO G"}, {semUtf8}},
        {"Windows-1252 com marcas e uma linha em UTF-8",
         {cp1252(acucar), bom + cp1252(pao), utf8(sal)},
         {"20|AÇÚCAR G", "21|PÃO G"}, {emUtf8}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Executa("delete from UNIDADE_PRODUTO where ID between 20 and 22");
        Executa("delete from LOG_IMPORTACAO");
        TesteAmbiente::EscreveArquivo(Carga(), c.Linhas.join("\r\n") + "\r\n");
        TesteAmbiente::EscreveArquivo(Semaforo(), QByteArray());
        Tarefa(0);
        EXPECT_EQ(Linhas("select ID, DESCRICAO from UNIDADE_PRODUTO where ID between 20 and 22 order by ID"), c.Gravadas);
        EXPECT_EQ(Log(), c.Log);
    }
}

// A configuration record whose printer, scale or serial reader port is not a serial,
// parallel or USB device, a TCP address or a file inside the program folder is refused
// and logged; the settings stay as they were.
TEST_P(CargaPDV, PortaDaCargaSoDispositivoOuArquivoNaPasta)
{
    EscreveCarga({
        "CONFIGURACAO|" + RegistroConfiguracao("2", "'TCP:10.0.0.5:9100'"),
        "CONFIGURACAO|" + RegistroConfiguracao("3", "'FILE:/tmp/ecf.txt'"),
        "CONFIGURACAO|" + RegistroConfiguracao("4", "'FILE:../ecf.txt'"),
        "CONFIGURACAO|" + RegistroConfiguracao("5", "'/dev/../etc/passwd'"),
        "CONFIGURACAO|" + RegistroConfiguracao("6", "'COM2'", "'0[#]2[#]0[#]0[#]0[#]8[#]4800[#]FILE:/tmp/b.txt[#]2000[#]T[#]'"),
        "CONFIGURACAO|" + RegistroConfiguracao("7", "'COM2'", "'1[#]2[#]'",
                                               "'0[#]0[#]8[#]0[#]0[#]1[#]0[#]0[#]1[#]../leitor.txt[#]9600[#]'"),
        "CONFIGURACAO|" + RegistroConfiguracao("8", "'FILE:cupom.txt'",
                                               "'0[#]2[#]0[#]0[#]0[#]8[#]4800[#]COM1[#]2000[#]T[#]'",
                                               "'0[#]0[#]8[#]0[#]0[#]1[#]0[#]0[#]1[#]COM4[#]9600[#]'"),
        "CONFIGURACAO|" + RegistroConfiguracao("9", "'/dev/fd/3'"),
        "CONFIGURACAO|" + RegistroConfiguracao("10", "'/dev/ttyUSB0'", "'0[#]2[#]0[#]0[#]0[#]8[#]4800[#]/dev/stdout[#]2000[#]T[#]'"),
        "CONFIGURACAO|" + RegistroConfiguracao("11", "'/dev/usb/lp0'", "'1[#]2[#]'",
                                               "'0[#]0[#]8[#]0[#]0[#]1[#]0[#]0[#]1[#]/proc/self/fd/3[#]9600[#]'"),
    });
    Tarefa(0);
    EXPECT_EQ(Linhas("select ID, PORTA_ECF from ECF_CONFIGURACAO where ID between 2 and 11 order by ID"),
              QStringList({"2|TCP:10.0.0.5:9100", "8|FILE:cupom.txt"}));
    const QStringList log = Log();
    const QStringList esperado = {
        "Linha 2: CONFIGURACAO: campo 7: porta FILE:/tmp/ecf.txt recusada: ",
        "Linha 3: CONFIGURACAO: campo 7: porta FILE:../ecf.txt recusada: ",
        "Linha 4: CONFIGURACAO: campo 7: porta /dev/../etc/passwd recusada: ",
        "Linha 5: CONFIGURACAO: campo 32: porta FILE:/tmp/b.txt recusada: ",
        "Linha 6: CONFIGURACAO: campo 33: porta ../leitor.txt recusada: ",
        "Linha 8: CONFIGURACAO: campo 7: porta /dev/fd/3 recusada: ",
        "Linha 9: CONFIGURACAO: campo 32: porta /dev/stdout recusada: ",
        "Linha 10: CONFIGURACAO: campo 33: porta /proc/self/fd/3 recusada: ",
    };
    ASSERT_EQ(log.size(), esperado.size()) << log.join('\n').toStdString();
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_TRUE(log[i].startsWith(esperado[i])) << log[i].toStdString();
}

// A load record cannot point a port at the till's own files: its keys, settings,
// database engine's settings, the emulator's memory, a second name of a key, a legal
// file; each such record is refused and logged, and the files keep their bytes.
TEST_P(CargaPDV, PortaDaCargaNuncaNumArquivoDoPrograma)
{
    const QString pasta = PastaPrograma();
    const bool firebird = QFileInfo::exists(pasta + "firebird");
    QDir().mkpath(pasta + "firebird");
    QStringList arquivos = {"Apublica.txt", "Bprivada.txt", "ZIVoECF001.INI", "ZIVoECF001.MFD", "0NF0001.txt"};
    if (!QFileInfo::exists(pasta + "firebird/firebird.conf"))
        arquivos << "firebird/firebird.conf";
    for (const QString& a : arquivos) {
        ASSERT_FALSE(QFileInfo::exists(pasta + a)) << a.toStdString();
        TesteAmbiente::EscreveArquivo(pasta + a, a == "0NF0001.txt" ? "R01\r\nEAD" + QByteArray(256, 'F') + "\r\n"
                                                                     : QByteArray("0123ABCD\r\n"));
    }
    ASSERT_EQ(::link(QFile::encodeName(pasta + "Apublica.txt").constData(), QFile::encodeName(pasta + "ecf.txt").constData()),
              0);
    const QStringList portas = {"FILE:Bprivada.txt",      "FILE:Conexao.ini", "FILE:ZIVoECF001.INI", "FILE:ZIVoECF001.MFD",
                                "FILE:firebird/firebird.conf", "FILE:ecf.txt", "Apublica.txt", "FILE:0NF0001.txt",
                                "FILE:dados/PDV.FDB"};
    QStringList carga, esperado;
    for (int i = 0; i < portas.size(); ++i) {
        carga << "CONFIGURACAO|" + RegistroConfiguracao(QString::number(20 + i), "'" + portas[i] + "'");
        esperado << QStringLiteral("Linha %1: CONFIGURACAO: campo 7: porta %2 recusada: ").arg(i + 1).arg(portas[i]);
    }
    // The scale's port in the packed field, and a print file beside them, stored.
    carga << "CONFIGURACAO|" + RegistroConfiguracao("40", "'COM2'", "'0[#]2[#]0[#]0[#]0[#]8[#]4800[#]FILE:Conexao.ini[#]2000[#]T[#]'");
    esperado << QStringLiteral("Linha %1: CONFIGURACAO: campo 32: porta FILE:Conexao.ini recusada: ").arg(carga.size());
    carga << "CONFIGURACAO|" + RegistroConfiguracao("41", "'FILE:impressoras/ecf.prn'");
    QMap<QString, QByteArray> antes;
    for (const QString& a : arquivos + QStringList{"Conexao.ini", "firebird/firebird.conf"})
        antes[a] = TesteAmbiente::LeArquivo(pasta + a);
    EscreveCarga(carga);
    Tarefa(0);
    EXPECT_EQ(Linhas("select ID, PORTA_ECF from ECF_CONFIGURACAO where ID between 20 and 41 order by ID"),
              QStringList({"41|FILE:impressoras/ecf.prn"}));
    const QStringList log = Log();
    ASSERT_EQ(log.size(), esperado.size()) << log.join('\n').toStdString();
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_TRUE(log[i].startsWith(esperado[i])) << log[i].toStdString();
    for (auto a = antes.cbegin(); a != antes.cend(); ++a)
        EXPECT_EQ(TesteAmbiente::LeArquivo(pasta + a.key()), a.value()) << a.key().toStdString();
    for (const QString& a : arquivos + QStringList{"ecf.txt"})
        TesteAmbiente::Apaga(pasta + a);
    if (!firebird)
        TesteAmbiente::Apaga(pasta + "firebird");
}

// Every form of a name that reaches the program's own files or folders ("." parts,
// either separator, a link to Script, another case, the files the program writes) is
// refused as the printer's, the scale's and the serial reader's port of a load record,
// logged with the port, and nothing is written to those files.
TEST_P(CargaPDV, PortaDaCargaEmQualquerFormaNuncaNumArquivoDoPrograma)
{
    const QMap<QString, QByteArray> arquivos = CriaArquivosDasPortas();
    const std::vector<TPortaDoPrograma> portas = PortasDoPrograma();
    QStringList carga;
    int id = 100;
    for (const TPortaDoPrograma& p : portas) {
        const QString porta = p.Porta;
        carga << "CONFIGURACAO|" + RegistroConfiguracao(QString::number(id++), "'" + porta + "'");
        carga << "CONFIGURACAO|" + RegistroConfiguracao(QString::number(id++), "'COM2'",
                                                        "'0[#]2[#]0[#]0[#]0[#]8[#]4800[#]" + porta + "[#]2000[#]T[#]'");
        carga << "CONFIGURACAO|" + RegistroConfiguracao(QString::number(id++), "'COM2'", "'1[#]2[#]'",
                                                        "'0[#]0[#]8[#]0[#]0[#]1[#]0[#]0[#]1[#]" + porta + "[#]9600[#]'");
    }
    EscreveCarga(carga);
    Tarefa(0);
    EXPECT_EQ(Valor("select count(*) from ECF_CONFIGURACAO where ID >= 100"), "0");
    const QStringList log = Log();
    ASSERT_EQ(log.size(), carga.size()) << log.join('\n').toStdString();
    for (int i = 0; i < carga.size(); ++i)
        EXPECT_TRUE(log[i].contains(QStringLiteral("porta %1 recusada: ").arg(portas[size_t(i / 3)].Porta)))
            << log[i].toStdString();
    // (The import itself replaces its kept copy Script/carga.txt.)
    QMap<QString, QByteArray> esperados = arquivos;
    esperados.remove("Script/carga.txt");
    EXPECT_EQ(ArquivosDasPortasAgora(esperados), esperados);
    ApagaArquivosDasPortas(arquivos);
}

// An id (the ID or an ID_... column) is a whole number of 0 to 2147483647 in digits: a
// negative, fractional, out-of-range or NULL ID is refused and logged on every path of
// the store (a plain record, a quoted id, a product, whose ids are digits too: "+12" and
// " 13" are refused), and no row of another id is overwritten ("0.0001" would be 0 on
// Firebird, "1.5" 2).
TEST_P(CargaPDV, IdsInteirosDaColuna)
{
    Executa("insert into CFOP (ID, CFOP, DESCRICAO, APLICACAO) values (0, 5102, 'ZERO', 'Z')");
    Executa("insert into CFOP (ID, CFOP, DESCRICAO, APLICACAO) values (2, 5103, 'DOIS', 'D')");
    Executa("insert into UNIDADE_PRODUTO (ID, NOME, DESCRICAO, PODE_FRACIONAR) values (0, 'ZR', 'ZERO', 'N')");
    EscreveCarga({
        "UNIDADE|-8|'LT'|'LITRO'|'S'|",
        "UNIDADE|'-9'|'KG'|'QUILO'|'S'|",
        "PRODUTO|" + RegistroProduto(-10, "7891200000099"),
        "FICHA|4|-10|'ARROZ KIT'|8|2.5|",
        "FUNCIONARIO|9|'PEDRO'|'6133'|'6199'|'p@x.com'|2.5|1.25|'S'|",
        "OPERADOR|7|-9|'ana'|'1234'|",
        "UNIDADE|8|'LT'|'LITRO'|'S'|",
        "CFOP|0.0001|5405|'FRACAO'|'X'|",
        "CFOP|1.5|5405|'FRACAO'|'X'|",
        "CFOP|'0.4'|5405|'FRACAO'|'X'|",
        "UNIDADE|2147483648|'XX'|'GRANDE'|'S'|",
        "UNIDADE|1e1|'XX'|'EXPOENTE'|'S'|",
        "UNIDADE|NULL|'XX'|'NULO'|'S'|",
        "FICHA|5|10.5|'KIT'|8|2.5|",
        "PRODUTO|" + RegistroProduto(11, "7891200000098").replace("11|2|", "0.0001|2|"),
        "CFOP|3|5405|'TRES'|'T'|",
        "PRODUTO|" + RegistroProduto(12).replace("12|2|", "+12|2|"),
        "PRODUTO|" + RegistroProduto(13).replace("13|2|", " 13|2|"),
        "PRODUTO|" + RegistroProduto(14).replace("14|2|", "14|+2|"),
    });
    Tarefa(0);
    EXPECT_EQ(Valor("select count(*) from UNIDADE_PRODUTO where ID < 0"), "0");
    EXPECT_EQ(Valor("select count(*) from PRODUTO where ID < 0 or ID between 12 and 14 or GTIN = '7891200000098'"), "0");
    EXPECT_EQ(Valor("select count(*) from FICHA_TECNICA where ID in (4, 5)"), "0");
    EXPECT_EQ(Valor("select count(*) from ECF_OPERADOR where ID = 7"), "0");
    EXPECT_EQ(Valor("select NOME from UNIDADE_PRODUTO where ID = 8"), "LT");
    EXPECT_EQ(Linhas("select ID, DESCRICAO from CFOP where ID < 10 order by ID"), QStringList({"0|ZERO", "2|DOIS", "3|TRES"}));
    EXPECT_EQ(Linhas("select ID, DESCRICAO from UNIDADE_PRODUTO where ID = 0 or NOME = 'XX'"), QStringList({"0|ZERO"}));
    const QString inteiro = QStringLiteral("não é um número inteiro de 0 a 2147483647");
    EXPECT_EQ(Log(), QStringList({
                         "Linha 1: UNIDADE: campo 1 (ID) negativo",
                         "Linha 2: UNIDADE: campo 1 (ID) negativo",
                         "Linha 3: PRODUTO: campo 1 (ID) negativo",
                         "Linha 4: FICHA: campo 2 (ID_PRODUTO) negativo",
                         "Linha 6: OPERADOR: campo 2 (ID_ECF_FUNCIONARIO) negativo",
                         "Linha 8: CFOP: campo 1 (ID) " + inteiro,
                         "Linha 9: CFOP: campo 1 (ID) " + inteiro,
                         "Linha 10: CFOP: campo 1 (ID) " + inteiro,
                         "Linha 11: UNIDADE: campo 1 (ID) " + inteiro,
                         "Linha 12: UNIDADE: campo 1 não é um valor SQL",
                         "Linha 13: UNIDADE: campo 1 (ID) nulo",
                         "Linha 14: FICHA: campo 2 (ID_PRODUTO) " + inteiro,
                         "Linha 15: PRODUTO: ID não é um número inteiro",
                         "Linha 17: PRODUTO: campo 1 (ID) " + inteiro,
                         "Linha 18: PRODUTO: campo 1 (ID) " + inteiro,
                         "Linha 19: PRODUTO: campo 2 (ID_UNIDADE_PRODUTO) " + inteiro,
                     }));
}

// Outside the test command (run it by name: --gtest_also_run_disabled_tests
// --gtest_filter='*CargasMutadas*'): load files mutated from a shop's file, each
// imported by the job form as the poll imports it. Mutations: bytes dropped, doubled or
// put in (separators, line ends, quotes, NULs, byte-order marks, any byte); records run
// together (a line end lost, the second kind damaged or not); ids made fractional,
// signed, out of range or written otherwise; passwords in every malformed shape (a
// separator or quote lost around them, a line end before them, the OPERADOR word
// damaged). Checked on each import, against the file as the test reads it:
// - no line lost unlogged: every line that holds something, and is not logged, is
//   stored (a row of its kind with its id), and a line of an unknown kind or with a field
//   too many or too few is logged;
// - no id overwritten: every row of the kinds' tables whose id no stored line names is
//   as it was;
// - no piece of a password in the import log, the program's log, the kept copy or a
//   table;
// - no port the load may not name is stored.
// PDV_CARGA_SEMENTE and PDV_CARGA_MUTACOES choose the run (20240317, 300; each import
// takes some tenths of a second, the passwords' digests most of it).
TEST_P(CargaPDV, DISABLED_CargasMutadas)
{
    const unsigned semente = qEnvironmentVariableIsSet("PDV_CARGA_SEMENTE")
                                 ? qEnvironmentVariable("PDV_CARGA_SEMENTE").toUInt()
                                 : 20240317u;
    const int mutacoes = qEnvironmentVariableIsSet("PDV_CARGA_MUTACOES") ? qEnvironmentVariableIntValue("PDV_CARGA_MUTACOES")
                                                                         : 300;
    const QStringList senhas = {"Xq7Wz9", "Kp4Jm2", "Rt8Yv5"};
    const QStringList linhasBase = {
        "UNIDADE|8|'LT'|'LITRO'|'S'|",
        "OPERADOR|7|1|'bia'|'" + senhas[0] + "'|",
        "PRODUTO|" + RegistroProduto(10),
        "CLIENTE|" + RegistroCliente(6, "JOÃO"),
        "UNIDADE|5|'AC'|'AÇÚCAR G'|'S'|",
        "OPERADOR|8|1|'ana'|'" + senhas[1] + "'|",
        "CFOP|3|5405|'VENDA ST'|'SAIDA'|",
        "CONFIGURACAO|" + RegistroConfiguracao("2", "'FILE:cupom.txt'"),
        "FUNCIONARIO|9|'PEDRO'|'6133'|'6199'|'p@x.com'|2.5|1.25|'S'|",
        "OPERADOR|9|9|'pedro'|'" + senhas[2] + "'|",
        "BANCO|17|'341'|'ITAU'|'http://x'|",
    };
    // The kinds of the file: their tables and field counts.
    const QHash<QString, QPair<QString, int>> tipos = {
        {"UNIDADE", {"UNIDADE_PRODUTO", 4}}, {"OPERADOR", {"ECF_OPERADOR", 4}},
        {"PRODUTO", {"PRODUTO", 30}},        {"CLIENTE", {"CLIENTE", 27}},
        {"CFOP", {"CFOP", 4}},               {"CONFIGURACAO", {"ECF_CONFIGURACAO", 38}},
        {"FUNCIONARIO", {"ECF_FUNCIONARIO", 8}}, {"BANCO", {"BANCO", 4}},
    };
    // Rows no line names, next to ids a fraction or a lost digit would reach.
    Executa("insert into CFOP (ID, CFOP, DESCRICAO, APLICACAO) values (0, 5102, 'ZERO', 'Z')");
    Executa("insert into CFOP (ID, CFOP, DESCRICAO, APLICACAO) values (4, 5103, 'QUATRO', 'Q')");
    Executa("insert into UNIDADE_PRODUTO (ID, NOME, DESCRICAO, PODE_FRACIONAR) values (0, 'ZR', 'ZERO', 'N')");
    // Every row of those tables by table and id.
    const auto retrato = [&] {
        QHash<QString, QHash<int, QString>> linhas;
        for (const auto& t : tipos)
            for (const QString& l : Linhas("select ID, " + t.first + ".* from " + t.first))
                linhas[t.first][l.section(u'|', 0, 0).toInt()] = l;
        return linhas;
    };

    QStringList pedacos;
    for (const QString& s : senhas)
        for (int i = 0; i + 3 <= s.size(); ++i)
            pedacos << s.mid(i, 3);
    const QList<QByteArray> insercoes = {"|", "\n", "\r\n", "'", QByteArray(1, '\0'), "\xEF\xBB\xBF", "[#]", "x", "-"};
    const QList<QByteArray> ids = {"0.0001", "0.4", "1.5", "6.9999", "-0", "+7", " 7", "'7 '", "07.0", "1e1",
                                   "2147483648", "99999999999999999999", "'0.0001'", "NULL", "''", "0x10"};
    // The till's own files beside the load (its key, one of them under a second name, the
    // emulator's memory), and the ports a record may try on them.
    const QString pasta = PastaPrograma();
    const QStringList proprios = {"Apublica.txt", "Bprivada.txt", "ZIVoECF001.INI", "ZIVoECF001.MFD"};
    for (const QString& a : proprios) {
        ASSERT_FALSE(QFileInfo::exists(pasta + a)) << a.toStdString();
        TesteAmbiente::EscreveArquivo(pasta + a, "0123ABCD\r\n");
    }
    ASSERT_EQ(::link(QFile::encodeName(pasta + "Apublica.txt").constData(),
                     QFile::encodeName(pasta + "segundo.txt").constData()),
              0);
    const QList<QByteArray> portas = {"FILE:Bprivada.txt", "Apublica.txt", "FILE:segundo.txt", "FILE:Conexao.ini",
                                      "FILE:ZIVoECF001.INI", "FILE:ZIVoECF001.MFD", "FILE:firebird/firebird.conf",
                                      "FILE:dados/PDV.FDB", "FILE:ArquivoMD5.txt", "FILE:PreVendaEmCurso.txt"};
    std::mt19937 gerador(semente);
    const auto ate = [&gerador](int N) { return int(std::uniform_int_distribution<int>(0, N - 1)(gerador)); };
    // Byte mutations: dropped, put in, a piece doubled (never one with a password: a
    // password copied into another record would be that record's data), any byte.
    const auto bytes = [&](QByteArray& Carga) {
        const int p = ate(int(Carga.size()));
        switch (ate(4)) {
        case 0:
            Carga.remove(p, 1 + ate(3));
            break;
        case 1:
            Carga.insert(p, insercoes[ate(int(insercoes.size()))]);
            break;
        case 2: {
            const QByteArray pedaco = Carga.mid(p, 1 + ate(40));
            const bool comSenha = std::any_of(senhas.begin(), senhas.end(), [&](const QString& Senha) {
                const qsizetype i = Carga.indexOf(Senha.toLatin1());
                return i >= 0 && i < p + pedaco.size() && p < i + Senha.size();
            });
            if (!comSenha)
                Carga.insert(p, pedaco);
            break;
        }
        default:
            Carga[p] = char(ate(256));
            break;
        }
    };
    // A line of the file changed as a whole (its kind, id or password).
    const auto linhas = [&](QList<QByteArray>& Linhas) {
        const int i = ate(int(Linhas.size()));
        QByteArray& l = Linhas[i];
        switch (ate(4)) {
        case 3:
            // A port on one of the till's own files, in the printer's field.
            if (l.startsWith("CONFIGURACAO|")) {
                QList<QByteArray> campos = l.split('|');
                if (campos.size() > 7)
                    campos[7] = "'" + portas[ate(int(portas.size()))] + "'";
                l = campos.join('|');
            }
            break;
        case 0:
            // Two records run into one line, the second kind damaged or not.
            if (i + 1 < Linhas.size()) {
                QByteArray proxima = Linhas.takeAt(i + 1);
                if (ate(2))
                    proxima.remove(ate(int(proxima.indexOf('|'))), 1 + ate(2));
                Linhas[i] += proxima;
            }
            break;
        case 1: {
            // The id, or an ID_... field, written otherwise.
            const int campo = 1 + ate(2);
            QList<QByteArray> campos = l.split('|');
            if (campos.size() > campo + 1)
                campos[campo] = ids[ate(int(ids.size()))];
            l = campos.join('|');
            break;
        }
        default: {
            // A password in a malformed shape.
            QList<int> operadores;
            for (int j = 0; j < Linhas.size(); ++j)
                if (Linhas[j].startsWith("OPERADOR|"))
                    operadores << j;
            if (operadores.isEmpty())
                break;
            QByteArray& o = Linhas[operadores[ate(int(operadores.size()))]];
            const qsizetype senha = o.lastIndexOf("|'");
            switch (ate(7)) {
            case 0:
                o.remove(senha, 1);  // separator lost: 'bia''Xq7Wz9'|
                if (ate(2))
                    o += "''|";
                break;
            case 1:
                o.remove(senha + 1, 1);  // a quote lost
                break;
            case 2:
                o.insert(senha + 1, "\r\n");  // the password starts a line
                if (ate(2))
                    o.remove(senha + 3, 1);
                break;
            case 3:
                o.replace(0, 8, QList<QByteArray>{"OPRADR", "0PERAD0R", "OPERA DOR", "OPERADORES", "Operador"}[ate(5)]);
                break;
            case 4:
                o.remove(o.indexOf('|'), 1);  // the kind run into the id
                break;
            case 5:
                o.replace("'|", "|");  // every closing quote lost
                break;
            default:
                o.remove(senha + 1, o.size());  // the password alone on a line of its own
                o += "\r\n" + QByteArray(senhas[ate(3)].toLatin1()) + "|";
                break;
            }
            break;
        }
        }
    };
    // A text stored garbled: UTF-8 bytes taken as Windows-1252 ("AÃ‡ÃšCAR").
    const auto embaralhado = [](const QString& Texto) {
        const QByteArray bytes = CodificaPagina(Texto, 1252);
        return std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; }) &&
               QString::fromUtf8(bytes).toUtf8() == bytes;
    };
    for (int m = 0; m < mutacoes; ++m) {
        // The file in Windows-1252, or in UTF-8 put together from pieces, some of whose
        // lines start with a byte-order mark.
        const bool utf8 = ate(2);
        QList<QByteArray> partes;
        for (const QString& l : linhasBase)
            partes << (utf8 ? (ate(3) ? QByteArray() : QByteArray("\xEF\xBB\xBF")) + l.toUtf8() : CodificaPagina(l, 1252));
        for (int n = ate(3); n > 0; --n)
            linhas(partes);
        QByteArray carga;
        for (const QByteArray& l : partes)
            carga += l + "\r\n";
        for (int n = ate(3); n > 0; --n)
            bytes(carga);
        SCOPED_TRACE(QStringLiteral("mutação %1: %2").arg(m).arg(QString::fromLatin1(carga.toPercentEncoding("|'=:/.,@ "))).toStdString());
        Executa("delete from LOG_IMPORTACAO");
        const auto antes = retrato();
        const QStringList programa = ImportaComLog(carga);
        ASSERT_FALSE(QFile::exists(Carga()));
        const QStringList log = Log();

        // Each line as the file holds it, with what the import made of it.
        QHash<QString, QSet<int>> gravados;
        const QList<QByteArray> lidas = carga.split('\n');
        for (int n = 1; n <= lidas.size(); ++n) {
            QByteArray l = lidas[n - 1];
            if (n == lidas.size() && l.isEmpty())
                break;
            if (l.endsWith('\r'))
                l.chop(1);
            while (l.startsWith("\xEF\xBB\xBF"))
                l.remove(0, 3);
            if (l.isEmpty())
                continue;
            const QString prefixo = QStringLiteral("Linha %1: ").arg(n);
            const bool registrada = std::any_of(log.begin(), log.end(), [&](const QString& e) { return e.startsWith(prefixo); });
            const QList<QByteArray> campos = l.split('|');
            const auto tipo = tipos.constFind(QString::fromLatin1(campos[0]));
            // (A bank record may lack its last "|".)
            const bool formada = tipo != tipos.constEnd() &&
                                 ((campos.size() == tipo->second + 2 && campos.last().trimmed().isEmpty()) ||
                                  (campos[0] == "BANCO" && campos.size() == tipo->second + 1));
            ASSERT_TRUE(registrada || formada) << "linha " << n << " não registrada";
            if (registrada)
                continue;
            // The id: digits, bare or quoted (a product's bare).
            QByteArray id = campos[1];
            if (id.startsWith('\'') && id.endsWith('\'') && id.size() > 1 && campos[0] != "PRODUTO")
                id = id.mid(1, id.size() - 2);
            bool inteiro = false;
            const int valor = id.toInt(&inteiro);
            ASSERT_TRUE(inteiro && id == QByteArray::number(valor)) << "linha " << n << " gravada com o id " << id.toStdString();
            EXPECT_EQ(Valor(QStringLiteral("select count(*) from %1 where ID = %2").arg(tipo->first).arg(valor)), "1")
                << "linha " << n << " nem gravada nem registrada";
            gravados[tipo->first] << valor;
        }
        // No row that no stored line names changed or went.
        const auto depois = retrato();
        for (auto t = antes.constBegin(); t != antes.constEnd(); ++t)
            for (auto r = t->constBegin(); r != t->constEnd(); ++r)
                if (!gravados.value(t.key()).contains(r.key()))
                    ASSERT_EQ(depois.value(t.key()).value(r.key()), r.value()) << t.key().toStdString();

        const QString copia = DecodificaPagina(TesteAmbiente::LeArquivo(PastaPrograma() + "Script/carga.txt"), 1252);
        // (An operator's SENHA is a salted digest: a piece of it may read like anything.)
        QString tabelas = Linhas("select ID, ID_ECF_FUNCIONARIO, LOGIN from ECF_OPERADOR").join(u'\n');
        for (auto t = depois.constBegin(); t != depois.constEnd(); ++t)
            if (t.key() != QLatin1String("ECF_OPERADOR"))
                for (const QString& l : *t)
                    tabelas += u'\n' + l;
        for (const QString& pedaco : std::as_const(pedacos)) {
            ASSERT_FALSE(log.join('\n').contains(pedaco)) << log.join('\n').toStdString();
            ASSERT_FALSE(programa.join('\n').contains(pedaco)) << programa.join('\n').toStdString();
            ASSERT_FALSE(copia.contains(pedaco)) << copia.toStdString();
            ASSERT_FALSE(tabelas.contains(pedaco)) << tabelas.toStdString();
        }
        for (const QString& porta : Linhas("select PORTA_ECF from ECF_CONFIGURACAO where ID <> 1"))
            ASSERT_TRUE(ArquivosDoPrograma::RecusaPortaExterna(porta.trimmed()).isEmpty()) << porta.toStdString();
        // No text stored garbled.
        for (auto t = depois.constBegin(); t != depois.constEnd(); ++t)
            for (const QString& l : *t)
                ASSERT_FALSE(embaralhado(l)) << l.toStdString();
    }
    for (const QString& a : proprios) {
        EXPECT_EQ(TesteAmbiente::LeArquivo(pasta + a), "0123ABCD\r\n") << a.toStdString();
        TesteAmbiente::Apaga(pasta + a);
    }
    TesteAmbiente::Apaga(pasta + "segundo.txt");
}

PDV_TESTE_NOS_BANCOS(CargaPDV);

// ---- exports

class ExportaPDV : public CargaPDV {
protected:
    void SetUp() override
    {
        CargaPDV::SetUp();
        if (HasFatalFailure())
            return;
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)));
    }
    // Sale Id (COO 123 for sale 7) of two items paid with DINHEIRO; on account with
    // three instalments when Parcelas.
    void Venda(int Id, bool Parcelas)
    {
        Executa("INSERT INTO ECF_VENDA_CABECALHO (ID, ID_CLIENTE, ID_ECF_FUNCIONARIO, ID_ECF_MOVIMENTO, SERIE_ECF, CFOP, "
                "COO, CCF, DATA_VENDA, HORA_VENDA, VALOR_VENDA, TAXA_DESCONTO, DESCONTO, VALOR_FINAL, VALOR_RECEBIDO, "
                "TROCO, STATUS_VENDA, NOME_CLIENTE, CPF_CNPJ_CLIENTE, CUPOM_CANCELADO, HASH_TRIPA, HASH_INCREMENTO) "
                "VALUES (?, 3, 1, 1, 'BE0123', 5102, ?, 45, ?, '14:05:00', 22.5, 0, 0, 22.5, 30, 7.5, 'F', ?, "
                "'12345678909', 'N', 'HASH', -1)",
                {Id, Id == 7 ? 123 : 124, QDate(2024, 3, 15), QString::fromUtf8("D'Ávila")});
        for (int i = 1; i <= 2; ++i)
            Executa("INSERT INTO ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, CFOP, COO, SERIE_ECF, CCF, "
                    "ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, TOTAL_ITEM, TAXA_ICMS, TOTALIZADOR_PARCIAL, "
                    "ECF_ICMS_ST, CST, CANCELADO, MOVIMENTA_ESTOQUE, GTIN, HASH_TRIPA, HASH_INCREMENTO) "
                    "VALUES (?, ?, 9901, 5102, 123, 'BE0123', 45, ?, ?, ?, ?, ?, 18, '01T1800', 'T', '000', 'N', 'S', "
                    "'7891234567895', '', -1)",
                    {Id * 10 + i, Id, i, i == 1 ? 1.0 : 0.5, i == 1 ? "10" : "25", i == 1 ? "10" : "12.5",
                     i == 1 ? "10" : "12.5"});
        Executa("INSERT INTO ECF_TOTAL_TIPO_PGTO (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR, NSU, "
                "ESTORNO, REDE, CARTAO_DC, HASH_INCREMENTO) VALUES (?, ?, 1, 30, '', 'N', '', '', -1)",
                {Id * 10, Id});
        if (!Parcelas)
            return;
        Executa("INSERT INTO CONTAS_PAGAR_RECEBER (ID, ID_ECF_VENDA_CABECALHO, ID_PLANO_CONTAS, ID_TIPO_DOCUMENTO, "
                "ID_PESSOA, TIPO, NUMERO_DOCUMENTO, VALOR, DATA_LANCAMENTO, PRIMEIRO_VENCIMENTO, NATUREZA_LANCAMENTO, "
                "QUANTIDADE_PARCELA) VALUES (?, ?, 1, 1, 3, 'R', '123/7', 22.5, ?, ?, 'S', 3)",
                {Id + 40, Id, QDate(2024, 3, 15), QDate(2024, 4, 15)});
        for (int p = 1; p <= 3; ++p)
            Executa("INSERT INTO CONTAS_PARCELAS (ID, ID_CONTAS_PAGAR_RECEBER, DATA_EMISSAO, DATA_VENCIMENTO, "
                    "NUMERO_PARCELA, VALOR, TAXA_JUROS, TAXA_MULTA, TAXA_DESCONTO, VALOR_JUROS, VALOR_MULTA, "
                    "VALOR_DESCONTO, TOTAL_PARCELA, HISTORICO, SITUACAO) VALUES (?, ?, ?, ?, ?, 7.5, 0, 0, 0, 0, 0, 0, "
                    "7.5, 'VENDA', 'A')",
                    {90 + p, Id + 40, QDate(2024, 3, 15), QDate(2024, 3, 15).addMonths(p), p});
    }
    QString Dia(const QString& Data = "15-03-2024") const { return PastaPrograma() + "Script/C1E1-" + Data + ".txt"; }
    // The "|" of each line of the file (the empty line left out).
    static QList<int> Barras(const QByteArray& Arquivo)
    {
        QList<int> barras;
        for (const QByteArray& linha : Arquivo.split('\n'))
            if (!linha.isEmpty() && linha != "\r")
                barras << int(linha.count('|'));
        return barras;
    }
};

// A sale on account exported and then cancelled: the day file and its shared copy
// match the golden file; the instalments are printed when ImprimeParcelas is 1.
TEST_P(ExportaPDV, VendaParceladaECancelamento)
{
    Venda(7, true);
    QString relatorio = "DIVERSOS";
    ECF().ProgramaRelatoriosGerenciais(relatorio);
    gConfiguracao.ImprimeParcelas = 1;
    Tarefa(1);
    EXPECT_FALSE(Virtual.LinhasRelatorio.isEmpty());
    Tarefa(2);
    const QByteArray dia = TesteAmbiente::LeArquivo(Dia());
    EXPECT_EQ(dia, TesteAmbiente::LeArquivo(PDV_DADOS_BACKOFFICE "/ExportaVendaParcelada.txt"));
    EXPECT_EQ(TesteAmbiente::LeArquivo(Remota + "C1E1-15-03-2024.txt"), dia);
    EXPECT_FALSE(QFile::exists(Remota + "Semaforo"));
    EXPECT_EQ(Barras(dia), QList<int>({41, 42, 42, 18, 12, 16, 16, 16, 45, 46, 46, 22, 15, 18, 18, 18}));
    EXPECT_TRUE(dia.startsWith("VCB|E1X001V7C123D15032024140509|'CAIXA 001'|7|1|3|"));
    EXPECT_TRUE(dia.contains("|'VENDA'|'A'|\r\n\r\nCANCELAVCB|"));
    TesteAmbiente::Sh(PastaPrograma(), "iconv -f CP1252 -t UTF-8 Script/C1E1-15-03-2024.txt > /dev/null");
}

// A cash sale: VCB, two VDT and one TTP, no empty line; "." decimals whatever the
// default locale.
TEST_P(ExportaPDV, VendaAVistaEmQualquerLocal)
{
    Venda(8, false);
    gConfiguracao.ImprimeParcelas = 1;
    Tarefa(1);
    const QByteArray primeira = TesteAmbiente::LeArquivo(Dia());
    EXPECT_EQ(Barras(primeira), QList<int>({41, 42, 42, 18}));
    EXPECT_FALSE(primeira.contains("\r\n\r\n"));
    EXPECT_TRUE(primeira.contains("|9901|0.5|S|"));
    EXPECT_TRUE(primeira.contains("|2|0.5|25|12.5|12.5|0|18|"));
    EXPECT_TRUE(Virtual.LinhasRelatorio.isEmpty());
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Tarefa(1);
    QLocale::setDefault(antes);
    EXPECT_EQ(TesteAmbiente::LeArquivo(Dia()), primeira + primeira);
}

// A shared folder that cannot be written keeps the day file growing; the next
// export that can write, a day later, sends the earlier day's file too.
TEST_P(ExportaPDV, DiasAnterioresVaoNaProximaExportacao)
{
    Venda(8, false);
    FDataModule->RemoteAppPath = Remota + "ausente/";
    Tarefa(1);
    Tarefa(1);
    const QByteArray dia15 = TesteAmbiente::LeArquivo(Dia());
    EXPECT_EQ(Barras(dia15).size(), 8);
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 16), QTime(9, 0, 0)));
    QDir().mkpath(Remota + "ausente");
    Tarefa(1);
    EXPECT_EQ(TesteAmbiente::LeArquivo(Remota + "ausente/C1E1-15-03-2024.txt"), dia15);
    EXPECT_EQ(TesteAmbiente::LeArquivo(Remota + "ausente/C1E1-16-03-2024.txt"), TesteAmbiente::LeArquivo(Dia("16-03-2024")));
    // A shorter shared copy is sent again.
    TesteAmbiente::EscreveArquivo(Remota + "ausente/C1E1-15-03-2024.txt", "curto");
    Tarefa(1);
    EXPECT_EQ(TesteAmbiente::LeArquivo(Remota + "ausente/C1E1-15-03-2024.txt"), dia15);
}

// The shared folder's semaphore is held by one till at a time: another till's, fresh,
// keeps this till's records in its day file; one left by this till is taken again, and
// one of another till untouched for two minutes (a till that stopped) is taken over.
TEST_P(ExportaPDV, SemaforoDeUmCaixaPorVez)
{
    const QString semaforo = Remota + "Semaforo";
    const QString copia = Remota + "C1E1-15-03-2024.txt";
    const auto semaforoDe = [&](const QByteArray& Dono, const QDateTime& Alterado) {
        TesteAmbiente::EscreveArquivo(semaforo, Dono + "\r\n");
        QFile f(semaforo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(Alterado, QFileDevice::FileModificationTime));
    };
    Venda(8, false);
    semaforoDe("2/OUTRA", Agora().addSecs(-30));
    Tarefa(1);
    EXPECT_FALSE(QFile::exists(copia));
    EXPECT_EQ(TesteAmbiente::LeArquivo(semaforo), "2/OUTRA\r\n");
    EXPECT_EQ(Barras(TesteAmbiente::LeArquivo(Dia())).size(), 4);

    semaforoDe("2/OUTRA", Agora().addSecs(-300));
    Tarefa(1);
    EXPECT_EQ(TesteAmbiente::LeArquivo(copia), TesteAmbiente::LeArquivo(Dia()));
    EXPECT_FALSE(QFile::exists(semaforo));

    semaforoDe(ReservaDocumento::Terminal().toUtf8(), Agora());
    TesteAmbiente::Apaga(copia);
    Tarefa(1);
    EXPECT_EQ(Barras(TesteAmbiente::LeArquivo(copia)).size(), 12);
    EXPECT_FALSE(QFile::exists(semaforo));
}

// Job 3 appends the Script file to the day file (or copies it as the day file) and
// deletes it, also when the shared copy fails; an absent file does nothing.
TEST_P(ExportaPDV, ArquivoDoScript)
{
    const QString script = PastaPrograma() + "Script/";
    TesteAmbiente::EscreveArquivo(script + "Movimento.txt", "MOV|1|\r\n");
    Tarefa(3, "Movimento.txt");
    EXPECT_EQ(TesteAmbiente::LeArquivo(Dia()), "MOV|1|\r\n");
    EXPECT_FALSE(QFile::exists(script + "Movimento.txt"));
    EXPECT_EQ(TesteAmbiente::LeArquivo(Remota + "C1E1-15-03-2024.txt"), "MOV|1|\r\n");

    FDataModule->RemoteAppPath = Remota + "ausente/";
    TesteAmbiente::EscreveArquivo(script + "Sangria.txt", "SAN|1|\r\nSAN|2|\r\n");
    Tarefa(3, "Sangria.txt");
    EXPECT_EQ(TesteAmbiente::LeArquivo(Dia()), "MOV|1|\r\nSAN|1|\r\nSAN|2|\r\n");
    EXPECT_FALSE(QFile::exists(script + "Sangria.txt"));

    Tarefa(3, "Fechamento.txt");
    EXPECT_EQ(TesteAmbiente::LeArquivo(Dia()), "MOV|1|\r\nSAN|1|\r\nSAN|2|\r\n");
}

// The sale screen runs the export job only with UsaIntegracao 1; the status line
// gets its text back afterwards.
TEST_P(ExportaPDV, PelaTelaDeVenda)
{
    TFCaixa& caixa = Inicia();
    Venda(8, false);
    gConfiguracao.UsaIntegracao = 0;
    caixa.ExportaParaRetaguarda(QString(), 1);
    EXPECT_FALSE(QFile::exists(Dia()));
    EXPECT_TRUE(QDir(Remota).isEmpty());
    gConfiguracao.UsaIntegracao = 1;
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [&caixa](QDialog& d) {
                EXPECT_EQ(caixa.labelMensagens->text(), "Aguarde..., Exportando Dados");
                EXPECT_FALSE(caixa.TimeIntegracao->isActive());
                auto& carga = dynamic_cast<TFCargaPDV&>(d);
                EXPECT_EQ(carga.Tipo, 1);
                carga.Timer1Timer();
                return carga.result();
            },
            "TFCargaPDV");
        caixa.ExportaParaRetaguarda(QString(), 1);
    }
    EXPECT_EQ(Barras(TesteAmbiente::LeArquivo(Remota + "C1E1-15-03-2024.txt")), QList<int>({41, 42, 42, 18}));
    EXPECT_TRUE(caixa.TimeIntegracao->isActive());
    EXPECT_FALSE(TFCargaPDV::Aberto());
}

// The status line after an export or import: the till's state as it is, never "CAIXA
// ABERTO" over a movement the day's Z closed.
TEST_P(ExportaPDV, StatusDepoisDaTarefaSegueOMovimento)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    gConfiguracao.UsaIntegracao = 1;
    const auto tarefa = [&caixa] {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [](QDialog& d) {
                dynamic_cast<TFCargaPDV&>(d).Timer1Timer();
                return int(QDialog::Accepted);
            },
            "TFCargaPDV");
        caixa.ExportaParaRetaguarda(QString(), 1);
        return caixa.labelMensagens->text();
    };
    gEstadoTerminal = 0;
    EXPECT_EQ(tarefa(), "CAIXA ABERTO");
    Executa("update ECF_MOVIMENTO set STATUS_MOVIMENTO = 'F'");
    EXPECT_EQ(tarefa(), "CAIXA FECHADO");
    gEstadoTerminal = 3;
    EXPECT_EQ(tarefa(), "Terminal em Estado Somente Consulta");
    gEstadoTerminal = 0;
}

PDV_TESTE_NOS_BANCOS(ExportaPDV);
