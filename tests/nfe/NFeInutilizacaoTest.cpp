// Number voiding and the registry query against the loopback stand-in for the state.
#include "ConsCad.h"
#include "InutNFe.h"
#include "NFeWebServices.h"
#include "ServicosNFeTeste.h"
#include "XmlTeste.h"

#include <gtest/gtest.h>

using namespace ServicosNFeTeste;

namespace {
// Digits only. The first test passes the same number with its punctuation and expects this bare
// form in the ID and in the folder name.
const QString CNPJ = QStringLiteral("11222333000181");
const QString Justificativa = QStringLiteral("Numeracao pulada por falha");  // 26 characters

// Builds the state's answer to a voiding request. Only cStat 102 carries an nProt, so a refusal
// such as 563 comes without a protocol. The year, series and range are fixed and match only a
// request for 2024, series 1, numbers 10 to 12.
QByteArray RetInut(int cStat, const QByteArray& xMotivo)
{
    return "<retInutNFe versao=\"3.10\" " + NS + "><infInut><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic>"
           "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>35</cUF>"
           "<ano>24</ano><CNPJ>11222333000181</CNPJ><mod>65</mod><serie>1</serie><nNFIni>10</nNFIni>"
           "<nNFFin>12</nNFFin><dhRecbto>2024-03-15T10:00:05-03:00</dhRecbto>" +
           (cStat == 102 ? QByteArray("<nProt>135240000000099</nProt>") : QByteArray()) + "</infInut></retInutNFe>";
}

struct TInutilizacaoTeste : TServicosNFeTeste {
    // Gives the component's own service object, so its ID, Protocolo and NomeArquivo can be read
    // after a call made through the component.
    TNFeInutilizacao& Inut() { return Componente->WebServices().Inutilizacao(); }
    // The identifier expected for the range used here: "ID", 35 for the state, 24 for the year,
    // the 14 digits of the CNPJ, model 65, series 001, then 000000010 and 000000012. That is 2 + 4
    // + 14 + 2 + 3 + 9 + 9 = 43 characters.
    QString Id() const { return QStringLiteral("ID3524") + CNPJ + QStringLiteral("65001000000010000000012"); }
};
}  // namespace

TEST_F(TInutilizacaoTeste, PedidoAssinadoEVoidingSalvo)
{
    TConfiguracoesNFe& C = Componente->Configuracoes();
    // Puts the CNPJ folder into the path that NomeArquivo is checked against below.
    C.Arquivos().SepararPorCNPJ = true;
    // The general saving is what gives the request and the answer their second copy, counted at
    // the end of the test.
    C.Geral().Salvar = true;
    // The canned answer is held against its own schema first, so that a mistake in it is not taken
    // for one in the component.
    EXPECT_EQ(XmlTeste::Rejeicao(RetInut(102, "Inutilizacao de numero homologado"),
                                 XmlTeste::EsquemaNFe(QStringLiteral("retInutNFe_v3.10.xsd"))),
              QString());
    // A year of four digits and one of two must lead to the same Id and the same ano of 24.
    for (int Ano : {2024, 24}) {
        SCOPED_TRACE(Ano);
        Responde({RetInut(102, "Inutilizacao de numero homologado")});
        bool R = false;
        // The CNPJ goes in punctuated and no model is passed, yet the Id checked below has bare
        // digits and model 65.
        ASSERT_EQ(ErroDe([&] { R = Componente->Inutilizar(QStringLiteral("11.222.333/0001-81"), Justificativa, Ano, 1,
                                                          10, 12); }),
                  SemErro);
        EXPECT_TRUE(R);
        EXPECT_EQ(Inut().ID, Id());
        EXPECT_EQ(Inut().ID.size(), 43);
        EXPECT_EQ(Inut().Protocolo, QStringLiteral("135240000000099"));

        const QByteArray Pedido = Elemento(Pedidos().last().Corpo, "inutNFe");
        EXPECT_TRUE(Pedido.contains("<ano>24</ano>"));
        EXPECT_TRUE(Pedido.contains("<infInut Id=\"" + Id().toLatin1() + "\">"));
        // The signature is checked on the element cut out of the body that was sent, so wrapping
        // it in the envelope must not have disturbed the signed content.
        EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Pedido, QStringLiteral("http://www.portalfiscal.inf.br/nfe:infInut")),
                  QString());
        EXPECT_EQ(XmlTeste::Rejeicao(Pedido, XmlTeste::EsquemaNFe(QStringLiteral("inutNFe_v3.10.xsd"))), QString());
        EXPECT_TRUE(Pedidos().last().Caminho.endsWith("/NFCe_SP_H/NfeInutilizacao"));
    }

    // The voiding document in the voiding folder under the CNPJ.
    const QString Digitos = Id().mid(2);
    // mid(2) above drops the "ID" prefix, and the 41 digits left begin the name of every file
    // looked for here.
    const QString Nome = Digitos + QStringLiteral("-procInutNFe.xml");
    EXPECT_TRUE(Inut().NomeArquivo.endsWith(u'/' + CNPJ + u'/' + Nome)) << Inut().NomeArquivo.toStdString();
    const QByteArray Proc = Arquivo(Nome);
    EXPECT_TRUE(Proc.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"3.10\" " + NS +
                                "><inutNFe "))
        << Proc.left(200).constData();
    // The request and the answer are embedded without XML declarations of their own; a second one
    // inside the root would make the file malformed.
    EXPECT_EQ(Proc.count("<?xml"), 1);
    EXPECT_EQ(XmlTeste::Rejeicao(Proc, XmlTeste::EsquemaNFe(QStringLiteral("procInutNFe_v3.10.xsd"))), QString());
    TinutNFe Lido;
    // The saved file goes back through the library's own reader, which shows that request, answer
    // and signature can all be recovered from it.
    ASSERT_TRUE(Lido.LerXML(Inut().NomeArquivo));
    EXPECT_EQ(Lido.ID, Id());
    EXPECT_EQ(Lido.xJust, Justificativa);
    EXPECT_EQ(Lido.nNFFin, 12);
    EXPECT_EQ(Lido.RetInutNFe.cStat, 102);
    EXPECT_EQ(Lido.RetInutNFe.nProt, QStringLiteral("135240000000099"));
    EXPECT_FALSE(Lido.signature.DigestValue.isEmpty());

    // Request and answer saved by the general rule and again in the voiding folder.
    int Pedidos = 0, Respostas = 0;
    for (const QString& A : Arquivos()) {
        // The comparison adds 0 or 1. The digits stand right before the suffix, so a
        // "-ped-inu.xml" name is not counted as an answer too.
        Pedidos += A.endsWith(Digitos + QStringLiteral("-ped-inu.xml"));
        Respostas += A.endsWith(Digitos + QStringLiteral("-inu.xml"));
    }
    // Two and not four: both passes of the loop share one Id, so each folder holds a single file
    // of that name.
    EXPECT_EQ(Pedidos, 2) << Arquivos().join(u' ').toStdString();
    EXPECT_EQ(Respostas, 2);
}

TEST_F(TInutilizacaoTeste, RecusasERespostas)
{
    // Voiding files are turned off here, which the last check relies on when it expects no file at
    // all.
    Componente->Configuracoes().Arquivos().Salvar = false;
    TWebServices& WS = Componente->WebServices();
    // Differs from the valid CNPJ only in its last check digit, 2 in place of 1.
    EXPECT_EQ(ErroDe([&] { WS.Inutiliza(QStringLiteral("11222333000182"), Justificativa, 24, 65, 1, 10, 12); }),
              QStringLiteral("CNPJ: 11222333000182, inválido."));
    EXPECT_EQ(ErroDe([&] { WS.Inutiliza(CNPJ, Justificativa, 24, 57, 1, 10, 12); }),
              QStringLiteral("Modelo Inválido: 57"));
    // Seventeen characters as typed but 14 once the outer spaces are gone, one short of the
    // minimum, so the length is taken after trimming.
    EXPECT_EQ(ErroDe([&] { WS.Inutiliza(CNPJ, QStringLiteral("  12345678901234 "), 24, 65, 1, 10, 12); }),
              QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no "
                             "minimo 15 caracteres"));
    // Blanks alone count as a missing justification and get a message other than the one for a
    // short text.
    EXPECT_EQ(ErroDe([&] { WS.Inutiliza(CNPJ, QStringLiteral("   "), 24, 65, 1, 10, 12); }),
              QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    // Each refusal above came before any request went out.
    EXPECT_TRUE(Pedidos().isEmpty());

    // A handled failure keeps the value.
    Componente->OnGerarLog = [](const QString& Linha, bool& Tratado) { Tratado = Linha.startsWith(QStringLiteral("ERRO")); };
    Inut().SetJustificativa(QStringLiteral(" curta "));
    EXPECT_EQ(Inut().Justificativa(), QStringLiteral("curta"));
    // With the handler gone, the state's refusal below reaches ErroDe as a message again.
    Componente->OnGerarLog = nullptr;

    // Fifteen characters go; 563 is refused but its document is built, and named without saving.
    Responde({RetInut(563, "Rejeicao: Ja existe pedido de inutilizacao com a mesma faixa")});
    EXPECT_EQ(ErroDe([&] { WS.Inutiliza(CNPJ, QStringLiteral("123456789012345"), 24, 65, 1, 10, 12); }),
              QStringLiteral("Rejeicao: Ja existe pedido de inutilizacao com a mesma faixa"));
    EXPECT_EQ(Pedidos().size(), 1);
    EXPECT_EQ(Inut().Justificativa(), QStringLiteral("123456789012345"));
    EXPECT_TRUE(Inut().XML_ProcInutNFe.contains(QStringLiteral("<cStat>563</cStat>")));
    EXPECT_TRUE(Inut().NomeArquivo.endsWith(Id().mid(2) + QStringLiteral("-procInutNFe.xml")));
    EXPECT_TRUE(Arquivos().isEmpty()) << Arquivos().join(u' ').toStdString();
}

namespace {
// With empty Registros the answer has no infCad at all, which the refusal case below depends on.
QByteArray RetCad(int cStat, const QByteArray& Registros)
{
    return "<retConsCad versao=\"2.00\" " + NS + "><infCons><verAplic>SP-CAD-1</verAplic><cStat>" +
           QByteArray::number(cStat) + "</cStat><xMotivo>Consulta cadastro com ocorrencia</xMotivo><UF>SP</UF>"
           "<IE>110042490114</IE><dhCons>2024-03-15T10:00:00-03:00</dhCons><cUF>35</cUF>" + Registros +
           "</infCons></retConsCad>";
}

// The parameter hides the constant CNPJ and is written as given, so a caller can leave out a
// leading zero.
QByteArray Registro(const QByteArray& CNPJ, const QByteArray& Nome)
{
    return "<infCad><IE>110042490114</IE><CNPJ>" + CNPJ + "</CNPJ><UF>SP</UF><cSit>1</cSit><indCredNFe>1</indCredNFe>"
           "<indCredCTe>4</indCredCTe><xNome>" + Nome + "</xNome><xRegApur>NORMAL</xRegApur><CNAE>4711302</CNAE>"
           "<dIniAtiv>2001-02-03</dIniAtiv><ender><xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>CENTRO</xBairro>"
           "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><CEP>1001000</CEP></ender></infCad>";
}
}  // namespace

TEST_F(TInutilizacaoTeste, ConsultaCadastro)
{
    TNFeConsultaCadastro& Cad = Componente->WebServices().ConsultaCadastro();
    Cad.SetCNPJ(CNPJ);
    // The search keys exclude each other: setting the IE clears the CNPJ set just before, but an
    // empty CPF afterwards leaves the IE alone.
    Cad.SetIE(QStringLiteral("110042490114"));
    EXPECT_TRUE(Cad.CNPJ().isEmpty());
    Cad.SetCPF(QString());
    EXPECT_EQ(Cad.IE(), QStringLiteral("110042490114"));

    // The first CNPJ has 13 digits, as if its leading zero were lost; it must be read back as
    // 01222333000181.
    const QByteArray Dois = RetCad(111, Registro("1222333000181", "LOJA UM") + Registro("11444777000161", "LOJA DOIS"));
    EXPECT_EQ(XmlTeste::Rejeicao(Dois, XmlTeste::EsquemaNFe(QStringLiteral("retConsCad_v2.00.xsd"))), QString());
    Responde({Dois});
    bool R = false;
    ASSERT_EQ(ErroDe([&] { R = Cad.Executar(); }), SemErro);
    EXPECT_TRUE(R);
    const QByteArray Pedido = Elemento(Pedidos().last().Corpo, "ConsCad");
    // The whole element is compared, which also proves that the cleared CNPJ leaves no empty tag
    // behind.
    EXPECT_EQ(Pedido, "<ConsCad " + NS + " versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ><UF>SP</UF>"
                                         "<IE>110042490114</IE></infCons></ConsCad>");
    EXPECT_EQ(XmlTeste::Rejeicao(Pedido, XmlTeste::EsquemaNFe(QStringLiteral("consCad_v2.00.xsd"))), QString());
    EXPECT_TRUE(Pedidos().last().Corpo.contains("<cUF>35</cUF>"));
    ASSERT_EQ(Cad.RetConsCad().InfCad.Count(), 2);
    EXPECT_EQ(Cad.RetConsCad().InfCad[0].CNPJ, QStringLiteral("01222333000181"));
    EXPECT_EQ(Cad.RetConsCad().InfCad[1].xNome, QStringLiteral("LOJA DOIS"));
    EXPECT_EQ(Cad.RetConsCad().InfCad[1].cMun, 3550308);
    // The answer has no CNPJ outside its records, and the value expected here is that of the last
    // record read.
    EXPECT_EQ(Cad.RetConsCad().CNPJ, QStringLiteral("11444777000161"));
    EXPECT_EQ(Cad.cStat, 111);
    EXPECT_EQ(Cad.UF, QStringLiteral("SP"));

    Responde({RetCad(259, QByteArray()).replace("<cStat>259</cStat><xMotivo>Consulta cadastro com ocorrencia",
                                                 "<cStat>259</cStat><xMotivo>Rejeicao: CNPJ da consulta nao cadastrado")});
    // Set to true first, so that the false below can only come from the call. A refused query
    // returns false and raises no error.
    R = true;
    ASSERT_EQ(ErroDe([&] { R = Cad.Executar(); }), SemErro);
    EXPECT_FALSE(R);
    EXPECT_EQ(Cad.Msg(), QStringLiteral("Rejeicao: CNPJ da consulta nao cadastrado"));
    // The two earlier records are gone, yet one blank record remains, so a count of 1 does not
    // mean that a taxpayer was found.
    ASSERT_EQ(Cad.RetConsCad().InfCad.Count(), 1);
    EXPECT_TRUE(Cad.RetConsCad().InfCad[0].xNome.isEmpty());
}

TEST_F(TInutilizacaoTeste, CadastroDeMatoGrossoNoLayout4)
{
    Componente->Configuracoes().Geral().SetVersaoDF(ve400);
    Componente->Configuracoes().Geral().SetModeloDF(moNFe);
    TNFeConsultaCadastro& Cad = Componente->WebServices().ConsultaCadastro();
    // Set by hand so that the query goes to another state than the SP of the test above.
    Cad.UF = QStringLiteral("MT");
    Cad.SetCNPJ(CNPJ);
    Responde({RetCad(111, Registro("11222333000181", "LOJA"))});
    ASSERT_EQ(ErroDe([&] { Cad.Executar(); }), SemErro);
    const auto P = Pedidos().last();
    EXPECT_TRUE(P.Caminho.endsWith("/MT/NfeConsultaCadastro"));
    // For this state a consultaCadastro element wraps nfeDadosMsg, while BodyElement still names
    // the inner one.
    EXPECT_TRUE(P.Corpo.contains("<soap12:Body><consultaCadastro xmlns=\"" + Wsdl +
                                 "CadConsultaCadastro4\"><nfeDadosMsg><ConsCad "))
        << P.Corpo.constData();
    EXPECT_TRUE(P.Corpo.contains("<CNPJ>11222333000181</CNPJ></infCons></ConsCad></nfeDadosMsg></consultaCadastro>"));
    EXPECT_EQ(Cad.BodyElement(), QStringLiteral("nfeDadosMsg"));
}
