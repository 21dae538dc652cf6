// The product, stock, identified-sales and authenticated-files legal files: written
// from seeded databases, signed once (openssl checks the EAD line) and announced.
#include "Ambiente.h"
#include "Caminhos.h"
#include "ConfiguracaoVO.h"
#include "DialogosTeste.h"
#include "Exception.h"
#include "IniFile.h"
#include "TesteFiscal.h"
#include "UPAFArquivos.h"

#include <QDir>
#include <QFile>

namespace {

// Each test signs with its own key pair: SetUp makes the pair and names the private half in
// Conexao.ini, the routines under test sign with it, and Corpo checks the result with the public
// half.
class ArquivosPAF : public TesteFiscal {
protected:
    void SetUp() override
    {
        TesteFiscal::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so this check keeps
        // the rest from running without a database.
        if (HasFatalFailure())
            return;
        Pasta = PastaPrograma();
        // The error output of openssl is dropped, so a key that could not be made shows up later,
        // when Corpo fails to verify a signature.
        Sh("openssl genrsa -out chave-ead.pem 1024 2>/dev/null && openssl rsa -in chave-ead.pem -pubout -out "
           "pub-ead.pem 2>/dev/null");
        TIniFile Ini(Pasta + "Conexao.ini");
        Ini.WriteString("EAD", "ArquivoChavePrivada", "chave-ead.pem");
        Executa("insert into R01 (ID, SERIE_ECF, CNPJ_EMPRESA, CNPJ_SH, INSCRICAO_ESTADUAL_SH, INSCRICAO_MUNICIPAL_SH, "
                "RAZAO_SOCIAL_SH, UF_SH, NOME_PAF_ECF, VERSAO_PAF_ECF, NUMERO_LAUDO_PAF, PRINCIPAL_EXECUTAVEL, SH_RAMO) "
                "values (1, 'BE0123456789', '11222333000181', '11444777000161', 'ISENTO', '123', 'SOFTWARE HOUSE LTDA', "
                "'GO', 'PDV', '1.0', 'ABC1234567', 'PDV.exe', 1)");
        // The stock files carry these two values as digits only, year first: 15/03/2024 and
        // 10:20:30 end the E1 line as 20240315102030.
        gConfiguracao.DataAtualizacaoEstoque = "15/03/2024";
        gConfiguracao.HoraAtualizacaoEstoque = "10:20:30";
    }
    void TearDown() override
    {
        // The section goes away with the key it names, so a later test does not start with this
        // one's signing setup.
        TIniFile(Pasta + "Conexao.ini").EraseSection("EAD");
        for (const char* Nome : {"PAF_P.txt", "PAF_E.txt", "VendasPorCNPJOUCPF.txt", "ArquivoMD5.txt"})
            TesteAmbiente::Apaga(Pasta + Nome);
        TesteFiscal::TearDown();
    }
    QByteArray Sh(const QString& Comando) { return TesteAmbiente::Sh(Pasta, Comando); }

    // The lines of a signed file before its EAD line, after openssl accepted the signature.
    QStringList Corpo(const QString& Arquivo)
    {
        const QByteArray Tudo = TesteAmbiente::LeArquivo(Pasta + Arquivo);
        // The 2 steps over the CRLF, which belongs to the signed bytes, so Ead points at the E of
        // EAD. When there is no such line lastIndexOf gives -1 and Ead becomes 1, which the next
        // check rejects.
        const qsizetype Ead = Tudo.lastIndexOf("\r\nEAD") + 2;
        EXPECT_GT(Ead, 2) << Tudo.toStdString();
        // Signing a file twice would leave two EAD lines, and the last one could still verify; the
        // count catches that.
        EXPECT_EQ(Tudo.count("\r\nEAD"), 1);
        const QByteArray Corpo = Tudo.left(Ead);
        TesteAmbiente::EscreveArquivo(Pasta + "corpo.bin", Corpo);
        // The signature is the hex text after the three letters EAD; trimmed drops the line end
        // before decoding.
        TesteAmbiente::EscreveArquivo(Pasta + "sig.bin", QByteArray::fromHex(Tudo.mid(Ead + 3).trimmed()));
        EXPECT_EQ(Sh("openssl dgst -md5 -verify pub-ead.pem -signature sig.bin corpo.bin"), "Verified OK\n");
        // Latin-1 maps each byte to one character, so the column positions the tests use are byte
        // positions in the file.
        QStringList Linhas = QString::fromLatin1(Corpo).split("\r\n");
        // The body ends in CRLF, so split leaves an empty last element: "A\r\nB\r\n" gives A, B
        // and "". Without this step Linhas.last() would be that empty text.
        Linhas.removeLast();
        return Linhas;
    }
    static QString Mensagem(const QString& Arquivo) { return "Arquivo armazenado em: " + PastaPrograma() + Arquivo; }
    // A sale of the month to a customer.
    // A sale header; Situacao its STATUS_VENDA (F finished, C cancelled, A open).
    void Venda(int Id, const QDate& Dia, const QString& Cliente, const char* Valor, const char* Situacao = "F")
    {
        Executa("insert into ECF_VENDA_CABECALHO (ID, DATA_VENDA, STATUS_VENDA, CPF_CNPJ_CLIENTE, NOME_CLIENTE, "
                "VALOR_FINAL) values (?, ?, ?, ?, 'CLIENTE', ?)",
                {Id, Dia, QString::fromLatin1(Situacao), Cliente, QString::fromLatin1(Valor)});
    }

    // Ends with a separator, since file names are appended to it directly.
    QString Pasta;
};

// The lines of one record type, in file order; the type is the two characters that open the line.
QStringList ComInicio(const QStringList& Linhas, const QString& Tipo)
{
    QStringList r;
    for (const QString& l : Linhas)
        if (l.startsWith(Tipo))
            r << l;
    return r;
}

TEST_P(ArquivosPAF, TabelaDeProdutosComMarcas)
{
    // Four letters in a field of 50 leave 46 blanks in which marks can show.
    Executa("update ECF_EMPRESA set RAZAO_SOCIAL = 'LOJA' where ID = 1");
    Executa("update PRODUTO set NOME = NOME where ID = 9901");  // outside the program's marks: HASH_INCREMENTO 1
    // Three products are seeded, so 99 is a count that disagrees with the table.
    Executa("update VERIFICACAO set QTDE = 99 where TIPO = 'PRD'");
    // The update changed no value, yet the counter must have moved. If it had not, the marks
    // expected below would be missing for a reason that has nothing to do with the file.
    ASSERT_EQ(Valor("select HASH_INCREMENTO from PRODUTO where ID = 9901"), "1");
    {
        TDialogosRoteiro Dialogos;
        Dialogos.Mensagem(Dialogs::mrOk, Mensagem("PAF_P.txt"));
        UPAF::GeraArquivoTabelaProdutos();
    }
    const QStringList Linhas = Corpo("PAF_P.txt");
    // One header, three P2 lines and the closing P9.
    ASSERT_EQ(Linhas.size(), 5);
    EXPECT_EQ(Linhas[0].mid(44, 50), "LOJA" + QString(46, u'?'));
    const QStringList P2 = ComInicio(Linhas, "P2");
    ASSERT_EQ(P2.size(), 3);
    EXPECT_TRUE(P2[0].contains("7890000000017")) << P2[0].toStdString();
    EXPECT_TRUE(P2[0].contains("PRODUTO TESTE TRIBUTADO")) << P2[0].toStdString();
    // The marks take the place of the blanks after the unit, and only on the touched product:
    // P2[1] must have none.
    EXPECT_TRUE(P2[0].contains("UN????")) << P2[0].toStdString();
    EXPECT_FALSE(P2[1].contains("?")) << P2[1].toStdString();
    EXPECT_TRUE(Linhas[4].startsWith("P9")) << Linhas[4].toStdString();
    // The closing line ends with the number of P2 lines.
    EXPECT_TRUE(Linhas[4].endsWith("000003")) << Linhas[4].toStdString();

    // A name of 50 characters gets no mark; the table as counted gets none either.
    Executa("update ECF_EMPRESA set RAZAO_SOCIAL = ? where ID = 1", {QString(50, u'N')});
    {
        TDialogosRoteiro Dialogos;
        Dialogos.Mensagem(Dialogs::mrOk, Mensagem("PAF_P.txt"));
        UPAF::GeraArquivoTabelaProdutos();
    }
    // The marks only replace padding. A name that fills all 50 columns leaves no room for them and
    // must come out unchanged.
    EXPECT_EQ(Corpo("PAF_P.txt")[0].mid(44, 50), QString(50, u'N'));
}

// With no product the routine answers with a message and creates no file, not even one with just a
// header.
TEST_P(ArquivosPAF, TabelaVaziaNaoEscreveArquivo)
{
    Executa("delete from PRODUTO");
    TDialogosRoteiro Dialogos;
    Dialogos.Mensagem(Dialogs::mrOk, "Não existem produtos na tabela.");
    UPAF::GeraArquivoTabelaProdutos();
    EXPECT_FALSE(QFile::exists(Pasta + "PAF_P.txt"));
}

TEST_P(ArquivosPAF, EstoquePorSelecao)
{
    // The seeded products are 9901 to 9903. The code range includes both ends, so 9902 to 9903
    // gives 2, and the list leaves out 9902, which also gives 2. The lambdas capture nothing,
    // which lets them be stored as plain function pointers.
    const struct {
        const char* Nome;
        void (*Gera)();
        int Itens;
    } Casos[] = {
        {"todos", [] { UPAF::GeraEstoqueTotal(); }, 3},
        {"códigos", [] { UPAF::GeraEstoqueCodigo(9902, 9903); }, 2},
        {"selecionados", [] { UPAF::GeraEstoqueSelecionados("9901,9903"); }, 2},
        {"nomes", [] { UPAF::GeraEstoqueNome("PESAVEL", "SUBSTITUICAO"); }, 2},
    };
    for (const auto& c : Casos) {
        SCOPED_TRACE(c.Nome);
        {
            TDialogosRoteiro Dialogos;
            Dialogos.Mensagem(Dialogs::mrOk, Mensagem("PAF_E.txt"));
            c.Gera();
        }
        const QStringList Linhas = Corpo("PAF_E.txt");
        // Every case writes the same PAF_E.txt. Going from 3 lines to 2 shows that the file is
        // replaced and not appended to.
        EXPECT_EQ(ComInicio(Linhas, "E2").size(), c.Itens);
        // Fatal, because the checks below index the first and last lines, which an empty list does
        // not have.
        ASSERT_FALSE(Linhas.isEmpty());
        EXPECT_TRUE(Linhas[0].startsWith("E111222333000181")) << Linhas[0].toStdString();
        EXPECT_TRUE(Linhas[0].contains("BE0123456789")) << Linhas[0].toStdString();
        EXPECT_TRUE(Linhas[0].endsWith("20240315102030")) << Linhas[0].toStdString();
        EXPECT_TRUE(Linhas.last().startsWith("E9")) << Linhas.last().toStdString();
    }

    // A list that is not whole numbers is refused before any SQL: no product, no file.
    TesteAmbiente::Apaga(Pasta + "PAF_E.txt");
    TDialogosRoteiro Dialogos;
    Dialogos.Mensagem(Dialogs::mrOk, "Não existem produtos na tabela.");
    // The list opens with a valid code, 9901, but it is refused as a whole and not cut down to the
    // part that can be read.
    UPAF::GeraEstoqueSelecionados("9901);--");
    // The file of the last case was deleted above, so finding none means this call wrote none.
    EXPECT_FALSE(QFile::exists(Pasta + "PAF_E.txt"));
}

TEST_P(ArquivosPAF, EstoqueComMarcas)
{
    gConfiguracao.Increment = 1;
    Executa("update PRODUTO set NOME = NOME where ID = 9902");
    {
        TDialogosRoteiro Dialogos;
        Dialogos.Mensagem(Dialogs::mrOk, Mensagem("PAF_E.txt"));
        UPAF::GeraEstoqueTotal();
    }
    const QStringList Linhas = Corpo("PAF_E.txt");
    EXPECT_TRUE(Linhas[0].contains("?????")) << Linhas[0].toStdString();
    const QStringList E2 = ComInicio(Linhas, "E2");
    ASSERT_EQ(E2.size(), 3);
    // The lines follow the product codes, so 9902, the touched one, is the second.
    EXPECT_TRUE(E2[1].contains("UN????")) << E2[1].toStdString();
    EXPECT_FALSE(E2[0].contains("?"));

    // An empty stock date stops before anything is written.
    TesteAmbiente::Apaga(Pasta + "PAF_E.txt");
    gConfiguracao.DataAtualizacaoEstoque.clear();
    // The empty text cannot be converted to a date, and the exception must come before the file
    // exists, or a partial one would stay behind.
    EXPECT_THROW(UPAF::GeraEstoqueTotal(), EConvertError);
    EXPECT_FALSE(QFile::exists(Pasta + "PAF_E.txt"));
}

TEST_P(ArquivosPAF, VendasIdentificadasDoMes)
{
    // Of these five finished sales, the April one is outside the month and the one with an empty
    // customer is not identified. That leaves two customers, one with 10.50 + 4.25 = 14.75 and one
    // with 1.00.
    Venda(1, QDate(2024, 3, 3), "12345678909", "10.50");
    Venda(2, QDate(2024, 3, 20), "12345678909", "4.25");
    Venda(3, QDate(2024, 4, 1), "12345678909", "100");
    Venda(4, QDate(2024, 3, 10), "", "7");
    Venda(5, QDate(2024, 3, 11), "11444777000161", "1");
    // A cancelled coupon and one never finished sold nothing, even on the month's first
    // and last days.
    Venda(6, QDate(2024, 3, 1), "12345678909", "50", "C");
    Venda(7, QDate(2024, 3, 31), "12345678909", "8", "A");
    Venda(8, QDate(2024, 3, 12), "98765432100", "60", "C");
    {
        TDialogosRoteiro Dialogos;
        Dialogos.Mensagem(Dialogs::mrOk, Mensagem("VendasPorCNPJOUCPF.txt"));
        UPAF::GeraVendasIdentificadas("", 3, 2024);
    }
    QStringList Z4 = ComInicio(Corpo("VendasPorCNPJOUCPF.txt"), "Z4");
    ASSERT_EQ(Z4.size(), 2);
    // The customer of the 3rd and the 20th: one Z4 with both dates and the sum 14,75; the
    // customer of a cancelled coupon alone has none.
    EXPECT_TRUE(Z4[1].startsWith("Z40001234567890900000000001475" "2024030320240320")) << Z4[1].toStdString();
    EXPECT_TRUE(Z4[0].startsWith("Z41144477700016100000000000100" "2024031120240311")) << Z4[0].toStdString();

    // One customer; a quote in the text is bound (no rows, no error); a month without sales.
    const struct {
        const char* Cliente;
        int Mes;
        int Itens;
    } Casos[] = {{"11444777000161", 3, 1}, {"1' or '1'='1", 3, 0}, {"", 5, 0}};
    for (const auto& c : Casos) {
        SCOPED_TRACE(c.Cliente);
        {
            // Unlike the product file, this one is written, signed and announced even without a
            // customer to list; it then has its Z3 line and no Z4.
            TDialogosRoteiro Dialogos;
            Dialogos.Mensagem(Dialogs::mrOk, Mensagem("VendasPorCNPJOUCPF.txt"));
            UPAF::GeraVendasIdentificadas(c.Cliente, c.Mes, 2024);
        }
        const QStringList Linhas = Corpo("VendasPorCNPJOUCPF.txt");
        EXPECT_EQ(ComInicio(Linhas, "Z4").size(), c.Itens);
        EXPECT_EQ(ComInicio(Linhas, "Z3").size(), 1);
    }
}

TEST_P(ArquivosPAF, ListaDeArquivosAutenticados)
{
    const QStringList Dlls{"BemaMFD2.dll",  "CONVECF.dll",  "swmfd.dll",           "CONVECF95.dll",
                           "BemaFI32.dll",  "BemaMFD.dll",  "CONVECF98.dll",       "DarumaFrameWork.dll",
                           "InterfaceEpson.dll", "SerialMFD.dll", "SERSWEDA.dll"};
    QStringList Esperados{"PDV.exe", "Retaguarda.exe"};
    Esperados << Dlls;
    for (const QString& Nome : Esperados + QStringList{"Comanda.exe"})
        TesteAmbiente::EscreveArquivo(Pasta + Nome, ("conteudo de " + Nome).toUtf8());
    // ARQUIVOS starts empty, so the value read back at the end of each pass was stored by the
    // generator.
    TesteAmbiente::EscreveArquivo(Pasta + "ArquivoAuxiliar.ini", "[MD5]\r\nARQUIVOS=\r\n");

    // With SH_RAMO 1 the list has 13 files, the two programs and eleven libraries; with 2 it also
    // has Comanda.exe, 14 in all.
    for (int Ramo : {1, 2}) {
        SCOPED_TRACE(Ramo);
        Executa("update R01 set SH_RAMO = ? where ID = 1", {Ramo});
        QString MD5;
        {
            TDialogosRoteiro Dialogos;
            Dialogos.Mensagem(Dialogs::mrOk, Mensagem("ArquivoMD5.txt"));
            UPAF::GeraArquivoMD5(MD5);
        }
        QStringList Nomes = Esperados;
        if (Ramo > 1)
            Nomes.insert(2, "Comanda.exe");
        // The writer lists them by name: each listed file once, with the digest md5sum gives.
        QStringList Linhas;
        for (const QString& Nome : Nomes) {
            const QString Soma = QString::fromLatin1(Sh("md5sum '" + Nome + "'").left(32)).toUpper();
            // The name is in capitals, padded to 50 columns, and followed by the 32 digits of the
            // digest.
            Linhas << "N3" + Nome.toUpper().leftJustified(50, u' ') + Soma;
        }
        Linhas.sort();
        EXPECT_EQ(ComInicio(Corpo("ArquivoMD5.txt"), "N3"), Linhas);
        // MD5 returns the digest of the finished file, EAD line included, so it can only be taken
        // after signing.
        EXPECT_EQ(MD5, QString::fromLatin1(Sh("md5sum ArquivoMD5.txt").left(32)).toUpper());
        const TIniFile Aux(Pasta + "ArquivoAuxiliar.ini");
        // The digest is stored enciphered; CifraTexto with "D" must give back the same text.
        EXPECT_EQ(Biblioteca::CifraTexto("D", Aux.ReadString("MD5", "ARQUIVOS")), MD5);
    }

    // SS "SIM": written silently; a library that is not installed is left out of the list.
    gConfiguracao.SS = "SIM";
    TesteAmbiente::Apaga(Pasta + "SERSWEDA.dll");
    QString MD5;
    TDialogosRoteiro Dialogos;
    UPAF::GeraArquivoMD5(MD5);
    EXPECT_EQ(Dialogos.Mostrados().size(), 0);
    const QStringList N3 = ComInicio(Corpo("ArquivoMD5.txt"), "N3");
    // SH_RAMO is still 2 from the last pass, so the count is 13 + 1 - 1.
    EXPECT_EQ(N3.size(), Esperados.size());  // with the order-ticket program, without SERSWEDA.dll
    EXPECT_FALSE(N3.join("").contains("SERSWEDA")) << N3.join("\n").toStdString();
    // TearDown does not know these files, so the test deletes them itself.
    for (const QString& Nome : Esperados + QStringList{"Comanda.exe", "ArquivoAuxiliar.ini"})
        TesteAmbiente::Apaga(Pasta + Nome);
}

TEST_P(ArquivosPAF, SemAssinaturaNadaFicaNemEAnunciado)
{
    TIniFile(Pasta + "Conexao.ini").EraseSection("EAD");
    TDialogosRoteiro Dialogos;
    EXPECT_THROW(UPAF::GeraArquivoTabelaProdutos(), Exception);
    EXPECT_THROW(UPAF::GeraEstoqueTotal(), Exception);
    // No sale is needed here: a month without sales still produces a file, so the routine gets as
    // far as signing.
    EXPECT_THROW(UPAF::GeraVendasIdentificadas("", 3, 2024), Exception);
    for (const char* Nome : {"PAF_P.txt", "PAF_E.txt", "VendasPorCNPJOUCPF.txt"})
        EXPECT_FALSE(QFile::exists(Pasta + Nome)) << Nome;
    // The message with the path comes after signing, so a failed signature must not announce a
    // file.
    EXPECT_EQ(Dialogos.Mostrados().size(), 0);
}

PDV_TESTE_NOS_BANCOS(ArquivosPAF);

}  // namespace
