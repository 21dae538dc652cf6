/*
 * Produces the Bloco X XML files of the stock and of the Redução Z through UPAF and checks their
 * contents, their signatures and the copies waiting to be sent. SetUp joins the test token, a
 * recording printer driver and the R01 row that names the certificate; each test then adds its own
 * sales or files. The XML is queried from outside with xmllint. Other tests cover the warnings
 * about pending files and the choice between R01 and the ini file as the source of the
 * certificate. The pending folders, the ini file and the database are shared state, so the tests
 * clear or restore the files they touch.
 */
#include "Ambiente.h"
#include "Caminhos.h"
#include "CertificadosPKCS11.h"
#include "CertificadosTeste.h"
#include "DialogosTeste.h"
#include "ECFGravador.h"
#include "IniFile.h"
#include "ParametrosConexao.h"
#include "ZIVoBlocoX.h"
#include "Exception.h"
#include "TesteFiscal.h"
#include "TokenTeste.h"
#include "UPAF.h"

#include <QDir>
#include <QFile>

namespace {

// Complete with its extension, as there is a single stock file. The name below has none, because a
// number goes between it and ".XML" in the pending copies.
const QString NomeEstoque = "ArquivoComInformacoesDoEstoqueMensaldoEstabelecimento.XML";
const QString NomeReducao = "ArquivocomInformacoesdaReducaoZdoPAFECF";

// The Bloco X files signed with the test token's certificate (through R01), the printer
// the recording driver with serial BE0123456789, and the folders of files not yet sent.
class BlocoXArquivos : public TesteFiscal {
protected:
    void SetUp() override
    {
        TesteFiscal::SetUp();
        if (HasFatalFailure())
            return;
        // The certificate named in R01 is on the token, so the module has to be set before a file
        // is signed. TearDown sets it back to an empty name.
        CertificadosPKCS11::DefineModulo(TokenTeste::Modulo());
        ECF().SetModelo(ecfTeste);
        ECF().Ativar();
        // The driver records instead of talking to a printer, so the serial number it answers is
        // given here. It matches the SERIE_ECF of the R02 rows the tests insert.
        Gravador(ECF()).Responde("NumSerie", "BE0123456789");
        // Leaves the row inserted next as the only one, so the certificate and the accreditation
        // number can come from nowhere else in R01.
        Executa("delete from R01");
        Executa("insert into R01 (ID, NOME_PAF_ECF, VERSAO_PAF_ECF, CNPJ_SH, DENOMINACAO_SH, NUMEROCREDENCIAMENTO, "
                "N_SERIE_CERTIFICADO, SENHA_CERTIFICADO) values (1, 'PDV', '1.0', '11222333000181', 'SH', '12345', ?, ?)",
                {TokenTeste::SerieEmpresa(), TokenTeste::PinTeste()});
        // The number 7 is looked for later as the Caixa of the Bloco X component.
        Executa("update ECF_IMPRESSORA set NUMERO = 7, TIPO = 'ECF-IF', MARCA = 'BEMATECH', VERSAO = '01.00.01' where ID = 1");
        // A service: its ISSQN rate and totaliser.
        Executa("update PRODUTO set PAF_P_ST = 'S', TAXA_ISSQN = 5, TOTALIZADOR_PARCIAL = '03S0500' where ID = 9902");
        // Copies are numbered and counted by what is in the folder, so files left by an
        // interrupted run would change the results.
        LimpaPastas();
    }
    void TearDown() override
    {
        LimpaPastas();
        CertificadosPKCS11::DefineModulo(QString());
        TesteFiscal::TearDown();
    }
    TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }
    // The local place of C:\QuellvarPDV\RZ_XML_NAO_ENVIADOS. The tests create files through this
    // path and pass the Windows form to UPAF.
    static QString PastaReducoes() { return PastaDriveC() + "QuellvarPDV/RZ_XML_NAO_ENVIADOS"; }
    static QString PastaEstoque() { return PastaDriveC() + "YELVORN/ESTOQUE_NAO_ENVIADOS"; }
    static void LimpaPastas()
    {
        TesteAmbiente::Apaga(PastaReducoes());
        TesteAmbiente::Apaga(PastaEstoque());
    }
    TRegistroGravador Registro;
    // The expression goes to the shell between double quotes and the file name between single
    // ones, so an expression may contain single quotes but no double ones. A string() over a
    // missing node gives an empty text, and the trimming removes the newline xmllint adds.
    static QString XPath(const QString& Arquivo, const QString& Expressao)
    {
        return QString::fromUtf8(TesteAmbiente::Sh(PastaPrograma(), "xmllint --xpath \"" + Expressao + "\" '" + Arquivo + "'"))
            .trimmed();
    }
    // The day 15/03/2024: its Z (R02 with two totalisers) and a coupon with a product
    // sold twice (once cancelled) and a service.
    void DiaComReducao()
    {
        Executa("insert into R02 (ID, SERIE_ECF, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL) "
                "values (50, 'BE0123456789', 42, 1521, 1, ?, 40, 98765.43)",
                {QDate(2024, 3, 15)});
        // The two totalisers of 20 make up the gross sale of 40 in the R02 row.
        Executa("insert into R03 (ID_R02, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO, CRZ) values (50, '06T1800', 20, 42)");
        Executa("insert into R03 (ID_R02, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO, CRZ) values (50, '03S0500', 20, 42)");
        Executa("insert into ECF_VENDA_CABECALHO (ID, DATA_VENDA, STATUS_VENDA) values (1, ?, 'F')", {QDate(2024, 3, 15)});
        const QString item = "insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, QUANTIDADE, VALOR_UNITARIO, "
                             "CANCELADO) values (1, ?, ?, ?, ?)";
        // Quantity 2 at 10 gives the 20 of 06T1800, and the service, 1 at 20, gives the 20 of
        // 03S0500. The cancelled row between them belongs to neither.
        Executa(item, {9901, 2, 10, "N"});
        Executa(item, {9901, 3, 10, "S"});
        Executa(item, {9902, 1, 20, "N"});
    }
};

// The same file holds a service and a taxed product, so the test shows that the rate is taken from
// the ISSQN field for one and from the ICMS side for the other.
TEST_P(BlocoXArquivos, EstoqueComServicoAssinado)
{
    // The folder is made beforehand because the pending copy is read from it at the end.
    QDir().mkpath(PastaEstoque());
    UPAF::GeraXmlEstoque();
    const QString arquivo = CaminhoLocal(NomeEstoque);
    const QString servico = "//Produto[Descricao='PRODUTO TESTE SUBSTITUICAO']/";
    // The rate stored as 5 is written with two decimals.
    EXPECT_EQ(XPath(arquivo, "string(" + servico + "Aliquota)"), "5.00");
    EXPECT_EQ(XPath(arquivo, "string(" + servico + "SituacaoTributaria)"), "Tributado pelo ISSQN");
    EXPECT_EQ(XPath(arquivo, "string(//Produto[Descricao='PRODUTO TESTE TRIBUTADO']/Aliquota)"), "18.00");
    EXPECT_EQ(XPath(arquivo, "string(//PafEcf/NumeroCredenciamento)"), "12345");
    // An empty answer means that the external check raised no objection to the signature.
    EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(TesteAmbiente::LeArquivo(arquivo).trimmed(), QString()), QString());
    // The pending copy has to be the signed file byte for byte, since a change after signing would
    // invalidate it.
    EXPECT_EQ(TesteAmbiente::LeArquivo(PastaEstoque() + "/" + NomeEstoque), TesteAmbiente::LeArquivo(arquivo));
}

// Checks the contents of one Redução Z file first, then how repeated runs number the copies that
// wait to be sent.
TEST_P(BlocoXArquivos, ReducaoZComItensECopiasNumeradas)
{
    DiaComReducao();
    QDir().mkpath(PastaReducoes());
    UPAF::GeraXmlReducaoZ("15/03/2024");
    const QString arquivo = CaminhoLocal(NomeReducao + ".XML");
    // The counter 42 is padded to four digits.
    EXPECT_EQ(XPath(arquivo, "string(//DadosReducaoZ/CRZ)"), "0042");
    EXPECT_EQ(XPath(arquivo, "string(//Ecf/NumeroFabricacao)"), "BE0123456789");
    EXPECT_EQ(FDataModule->ZIVoBlocoX1->ECF().Caixa, "7");  // the printer row's NUMERO
    const QString icms = "//TotalizadorParcial[Nome='06T1800']/ProdutosServicos/";
    EXPECT_EQ(XPath(arquivo, "count(" + icms + "Produto)"), "1");  // the cancelled item left out
    // Only the sale of 2 counts, with three decimals; adding the cancelled 3 would give 5.000.
    EXPECT_EQ(XPath(arquivo, "string(" + icms + "Produto/Quantidade)"), "2.000");
    EXPECT_EQ(XPath(arquivo, "string(" + icms + "Produto/Descricao)"), "PRODUTO TESTE TRIBUTADO");
    // Items under an ICMS totaliser are written as Produto and those under the ISSQN one as
    // Servico. Each side is checked for the absence of the other element.
    EXPECT_EQ(XPath(arquivo, "count(" + icms + "Servico)"), "0");
    const QString iss = "//TotalizadorParcial[Nome='03S0500']/ProdutosServicos/";
    EXPECT_EQ(XPath(arquivo, "string(" + iss + "Servico/Descricao)"), "PRODUTO TESTE SUBSTITUICAO");
    EXPECT_EQ(XPath(arquivo, "count(" + iss + "Produto)"), "0");
    EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(TesteAmbiente::LeArquivo(arquivo).trimmed(), QString()), QString());

    // Pending copies: 0, 1; after copy 0 is sent, the next takes 2 and copy 1 stays.
    const QString copia = PastaReducoes() + "/" + NomeReducao + "%1.XML";
    EXPECT_TRUE(QFile::exists(copia.arg(0)));
    UPAF::GeraXmlReducaoZ("15/03/2024");
    ASSERT_TRUE(QFile::exists(copia.arg(1)));
    // The marker text replaces the XML of copy 1, so a later run that wrote over that copy would
    // be noticed.
    QFile f(copia.arg(1));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("enviar");
    f.close();
    // Only copy 1 is left. A number taken from the count of files would be 1 again and overwrite
    // it, so the next number has to come from the highest one present.
    TesteAmbiente::Apaga(copia.arg(0));
    UPAF::GeraXmlReducaoZ("15/03/2024");
    EXPECT_TRUE(QFile::exists(copia.arg(2)));
    EXPECT_EQ(TesteAmbiente::LeArquivo(copia.arg(1)), "enviar");
    // Copies 1 and 2 remain. The Windows path is resolved to the same folder the test writes to.
    EXPECT_EQ(UPAF::ContaArquivosPasta("C:\\QuellvarPDV\\RZ_XML_NAO_ENVIADOS\\"), 2);

    // A day without Z: an error and no new copy.
    EXPECT_THROW(UPAF::GeraXmlReducaoZ("16/03/2024"), Exception);
    // The failed run is checked through the count: still the same two files.
    EXPECT_EQ(UPAF::ContaArquivosPasta("C:\\QuellvarPDV\\RZ_XML_NAO_ENVIADOS\\"), 2);
}

// The substitution, exempt and non-taxed products (their totalisers FF, II and NN in
// the till) under the Z's F1, I1 and N1, as its R03 names them.
TEST_P(BlocoXArquivos, ReducaoZComSubstituicaoIsentoENaoTributado)
{
    // SetUp made this product a service; here it becomes one under substitution.
    Executa("update PRODUTO set PAF_P_ST = 'F', TAXA_ISSQN = 0, TOTALIZADOR_PARCIAL = 'FF' where ID = 9902");
    const QString produto = "insert into PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, NOME, DESCRICAO, DESCRICAO_PDV, VALOR_VENDA, "
                            "TOTALIZADOR_PARCIAL, ECF_ICMS_ST, PAF_P_ST, HASH_INCREMENTO) values (?, 2, ?, ?, ?, ?, 3, ?, ?, ?, -1)";
    Executa(produto, {9904, "7890000000048", "ISENTO", "ISENTO", "PRODUTO TESTE ISENTO", "II", "II", "I"});
    Executa(produto, {9905, "7890000000055", "NAO TRIBUTADO", "NAO TRIBUTADO", "PRODUTO TESTE NAO TRIBUTADO", "NN", "NN", "N"});
    // The gross sale of 42 is the sum of the totalisers below: 20 + 11 + 6 + 5 + 0.
    Executa("insert into R02 (ID, SERIE_ECF, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL) "
            "values (50, 'BE0123456789', 42, 1521, 1, ?, 42, 98765.43)",
            {QDate(2024, 3, 15)});
    const QString totalizador = "insert into R03 (ID_R02, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO, CRZ) values (50, ?, ?, 42)";
    // The cancellation totaliser Can-T is included with zero to show that it gets no products.
    for (const auto& [codigo, valor] : {std::pair{"06T1800", "20"}, std::pair{"F1", "11"}, std::pair{"I1", "6"},
                                        std::pair{"N1", "5"}, std::pair{"Can-T", "0"}})
        Executa(totalizador, {codigo, valor});
    Executa("insert into ECF_VENDA_CABECALHO (ID, DATA_VENDA, STATUS_VENDA) values (1, ?, 'F')", {QDate(2024, 3, 15)});
    const QString item = "insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, QUANTIDADE, VALOR_UNITARIO, "
                         "CANCELADO) values (1, ?, ?, ?, 'N')";
    // The quantities and prices reproduce the totalisers: 2 x 10 = 20, 2 x 5.5 = 11, 2 x 3 = 6 and
    // 1 x 5 = 5.
    Executa(item, {9901, 2, 10});
    Executa(item, {9902, 2, "5.5"});
    Executa(item, {9904, 2, 3});
    Executa(item, {9905, 1, 5});
    UPAF::GeraXmlReducaoZ("15/03/2024");
    const QString arquivo = CaminhoLocal(NomeReducao + ".XML");
    // Each totaliser is expected to hold exactly one product, so an item filed under the wrong one
    // shows up both as a missing and as an extra entry.
    const struct {
        const char* Totalizador;
        const char* Descricao;
        const char* Quantidade;
    } casos[] = {{"06T1800", "PRODUTO TESTE TRIBUTADO", "2.000"},
                 {"F1", "PRODUTO TESTE SUBSTITUICAO", "2.000"},
                 {"I1", "PRODUTO TESTE ISENTO", "2.000"},
                 {"N1", "PRODUTO TESTE NAO TRIBUTADO", "1.000"}};
    for (const auto& c : casos) {
        // Names the totaliser in the failure message, which would otherwise point to the same line
        // for all four cases.
        SCOPED_TRACE(c.Totalizador);
        const QString produtos = QString("//TotalizadorParcial[Nome='%1']/ProdutosServicos/").arg(c.Totalizador);
        EXPECT_EQ(XPath(arquivo, "count(" + produtos + "Produto)"), "1");
        EXPECT_EQ(XPath(arquivo, "string(" + produtos + "Produto/Descricao)"), c.Descricao);
        EXPECT_EQ(XPath(arquivo, "string(" + produtos + "Produto/Quantidade)"), c.Quantidade);
    }
    EXPECT_EQ(XPath(arquivo, "count(//TotalizadorParcial[Nome='Can-T']/ProdutosServicos/*)"), "0");
    // The till's own codes must not survive as totalisers of their own next to F1, I1 and N1.
    EXPECT_EQ(XPath(arquivo, "count(//TotalizadorParcial[Nome='FF' or Nome='II' or Nome='NN'])"), "0");
}

// Both warnings are compared word for word, with file counts and dates placed on either side of
// the limits where their text changes.
TEST_P(BlocoXArquivos, AvisosDePendencia)
{
    // The number of pending files takes the place of %1; the endings below are added according to
    // that number and to the profile.
    const QString inicio = "HÁ %1 ARQUIVOS COM INFORMAÇÕES DA REDUÇÃO Z DO PAFECF PENDENTES DE TRANSMISSÃO AO FISCO. O "
                           "CONTRIBUINTE PODE TRANSMITIR OS ARQUIVOS PELO MENU FISCAL POR MEIO DO COMANDO \rEnvio ao "
                           "FISCO-REDUÇÃO Z";
    const QString fornecedor = "\rVERIFIQUE COM O FORNECEDOR DO PROGRAMA A SOLUÇÃO DA PENDÊNCIA";
    const QString bloqueio = "\rA PARTIR DA 10ª TRANSMISSÃO PENDENTE, O SEU PROGRAMA SERÁ BLOQUEADO E SOMENTE SERÁ LIBERADO "
                             "APÓS TODAS AS TRANSMISSÕES SEREM REALIZADAS. VERIFIQUE URGENTEMENTE COM O FORNECEDOR DO "
                             "PROGRAMA A SOLUÇÃO DA PENDÊNCIA";
    {
        TDialogosRoteiro nada;  // no folder, then an empty folder: nothing shown
        UPAF::AvisaReducoesZPendentes();
        UPAF::AvisaEstoquePendente();
        // Making the subfolder also creates its parent, which the loop below needs because QFile
        // does not create folders.
        QDir().mkpath(PastaReducoes() + "/subpasta");  // a folder is not a file
        UPAF::AvisaReducoesZPendentes();
    }
    const struct {
        // Four files give the plain text and five add the advice to contact the supplier. With
        // nine, profile E gets the warning of the coming block, while T and U keep the supplier
        // text.
        int Arquivos;
        const char* Perfil;
        QString Esperado;
    } casos[] = {
        {4, "E", inicio.arg(4)},
        {5, "E", inicio.arg(5) + fornecedor},
        {9, "E", inicio.arg(9) + bloqueio},
        {9, "T", inicio.arg(9) + fornecedor},
        {9, "U", inicio.arg(9) + fornecedor},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.Arquivos).arg(c.Perfil).toStdString());
        // The counts in the table never fall, so each case rewrites the files of the one before
        // and adds the missing ones without emptying the folder. A case with fewer files would
        // have to come earlier.
        for (int i = 0; i < c.Arquivos; ++i) {
            QFile f(PastaReducoes() + "/" + NomeReducao + QString::number(i) + ".XML");
            // Opening for writing is enough to create an empty file: the warning depends on how
            // many there are.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        gPerfilPAF = c.Perfil;
        TDialogosRoteiro dialogos;
        // The expected text is scripted before the call that shows it.
        dialogos.Mensagem(Dialogs::mrOk, c.Esperado);
        UPAF::AvisaReducoesZPendentes();
    }

    const QString estoque = "HÁ UM ARQUIVO COM INFORMAÇÕES DO ESTOQUE MENSAL DO ESTABELECIMENTO PENDENTE DE TRANSMISSÃO AO "
                            "FISCO. O CONTRIBUINTE PODE TRANSMITIR O ARQUIVO PELO MENU FISCAL POR MEIO DO COMANDO\rEnvio "
                            "ao FISCO-ESTOQUE";
    QDir().mkpath(PastaEstoque());
    {
        TDialogosRoteiro nada;  // the folder without the file: no date, nothing shown
        UPAF::AvisaEstoquePendente();
    }
    // The clock stands at 15/03/2024 10:00.
    const struct {
        // By date, 5 March is ten days before the clock and 6 March nine. The hours are chosen so
        // that elapsed time would mislead: from 5 March 23:00 to 15 March 10:00 there are less
        // than ten full days, yet the longer text is due.
        QDateTime Modificado;
        QString Esperado;
    } idades[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(23, 0)), estoque + fornecedor},
        {QDateTime(QDate(2024, 3, 6), QTime(1, 0)), estoque},
    };
    for (const auto& c : idades) {
        QFile f(PastaEstoque() + "/" + NomeEstoque);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The time can only be set on an open file, and it is set after opening because truncating
        // the file would renew it.
        ASSERT_TRUE(f.setFileTime(c.Modificado, QFileDevice::FileModificationTime));
        f.close();
        QString data;
        // The date comes back through the second argument, as dd/MM/yyyy text.
        UPAF::DataModificacaoArquivo("C:\\YELVORN\\ESTOQUE_NAO_ENVIADOS\\" + NomeEstoque, data);
        EXPECT_EQ(data, c.Modificado.toString("dd/MM/yyyy"));
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, c.Esperado);
        UPAF::AvisaEstoquePendente();
    }
}

// With no accreditation number or certificate in R01, the values come from the BlocoX section of
// the ini file, while the developer's CNPJ still comes from R01.
TEST_P(BlocoXArquivos, ConfiguracaoSemCredenciamentoNemCertificadoNoR01)
{
    const QString ini = ParametrosConexao::ArquivoIni();
    // The ini file also belongs to the other tests, so its contents, or its absence, are
    // remembered and put back.
    const bool existia = QFile::exists(ini);
    const QByteArray antes = existia ? TesteAmbiente::LeArquivo(ini) : QByteArray();
    TIniFile(ini).WriteString("BlocoX", "NumeroCredenciamento", "54321");
    TIniFile(ini).WriteString("BlocoX", "SerieCertificado", "0A1B");
    TIniFile(ini).WriteString("BlocoX", "SenhaCertificado", "123456");
    // R01 keeps a password but no serial number. The ini password is expected further on, so the
    // password follows the source of the certificate and is not mixed in from R01.
    Executa("update R01 set NUMEROCREDENCIAMENTO = null, N_SERIE_CERTIFICADO = '', SENHA_CERTIFICADO = 'outra'");
    // A component of its own, so the one in the data module keeps its configuration.
    TZIVoBlocoX blocoX;
    UPAF::ConfiguraBlocoX(blocoX);
    QFile f(ini);
    // The file is restored before the checks, which is possible because ConfiguraBlocoX has
    // already copied the values into the component.
    if (existia) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(antes);
        f.close();
    } else {
        f.remove();
    }
    EXPECT_EQ(blocoX.PafECF().NumeroCredenciamento, "54321");
    EXPECT_EQ(blocoX.Configuracoes().Certificados().NumeroSerie(), "0A1B");
    EXPECT_EQ(blocoX.Configuracoes().Certificados().Senha(), "123456");
    EXPECT_EQ(blocoX.PafECF().CnpjDesenvolvedor, "11222333000181");
    // The establishment is the company of ECF_EMPRESA, not the software house whose CNPJ was
    // checked above.
    EXPECT_EQ(blocoX.Estabelecimento().Cnpj, Valor("select CNPJ from ECF_EMPRESA where ID = 1"));
}

// Whether the Bloco X files can be signed (a Z made at the start signs its file only
// then): a certificate named by R01, or by Conexao.ini when R01 names none; neither, none.
TEST_P(BlocoXArquivos, CertificadoConfigurado)
{
    const QString ini = ParametrosConexao::ArquivoIni();
    const bool existia = QFile::exists(ini);
    const QByteArray antes = existia ? TesteAmbiente::LeArquivo(ini) : QByteArray();
    // Nome labels the case in failure messages, the next two say where a serial number is given,
    // and Configurado is the answer expected.
    struct TCaso {
        const char* Nome;
        bool NoR01, NoIni, Configurado;
    };
    for (const TCaso& c : {TCaso{"R01", true, false, true}, TCaso{"Conexao.ini", false, true, true},
                           TCaso{"os dois", true, true, true}, TCaso{"nenhum", false, false, false}}) {
        SCOPED_TRACE(c.Nome);
        // Both sources are written in every case, so nothing of the previous case is left to
        // decide the answer.
        Executa("update R01 set N_SERIE_CERTIFICADO = ?", {c.NoR01 ? TokenTeste::SerieEmpresa() : QString()});
        TIniFile(ini).WriteString("BlocoX", "SerieCertificado", c.NoIni ? "0A1B" : "");
        // Only the presence of a serial number is tested here; no file is signed, so the one in
        // the ini file need not exist on the token.
        EXPECT_EQ(UPAF::CertificadoBlocoX(), c.Configurado);
    }
    QFile f(ini);
    // Puts the ini file back as it was found, or removes it when this test created it.
    if (existia) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(antes);
    } else {
        f.remove();
    }
}

// Runs the cases above for the parameters the macro supplies, as TEST_P needs.
PDV_TESTE_NOS_BANCOS(BlocoXArquivos);

}  // namespace
