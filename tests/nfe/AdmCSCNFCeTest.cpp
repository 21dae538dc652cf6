// The CSC administration request and answer.
#include "AdmCSCNFCe.h"
#include "RetAdmCSCNFCe.h"

#include <gtest/gtest.h>

TEST(AdmCSCNFCe, PedidoPorOperacao)
{
    // Each row gives the operation, the code, the exact XML and whether it is accepted. All rows
    // set the same idCsc and a code, so the missing dadosCsc in the first two comes from the
    // operation alone. The last row's code has 15 characters against 16 in the row before it, and
    // that one character makes it invalid.
    const struct {
        TpcnIndOperacao Op;
        const char* Codigo;
        const char* Xml;
        bool Valido;
    } Casos[] = {
        // A consultation never carries dadosCsc, even with the code set.
        {ioConsultaCSC, "0123456789ABCDEF",
         "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>1</indOp>"
         "<raizCNPJ>11222333</raizCNPJ></admCscNFCe>",
         true},
        {ioNovoCSC, "0123456789ABCDEF",
         "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>2</indOp>"
         "<raizCNPJ>11222333</raizCNPJ></admCscNFCe>",
         true},
        {ioRevogaCSC, "0123456789ABCDEF",
         "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>3</indOp>"
         "<raizCNPJ>11222333</raizCNPJ><dadosCsc><idCsc>000002</idCsc><codigoCsc>0123456789ABCDEF</codigoCsc>"
         "</dadosCsc></admCscNFCe>",
         true},
        {ioRevogaCSC, "0123456789ABCDE",
         "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>3</indOp>"
         "<raizCNPJ>11222333</raizCNPJ><dadosCsc><idCsc>000002</idCsc><codigoCsc>0123456789ABCDE</codigoCsc>"
         "</dadosCsc></admCscNFCe>",
         false},
    };
    for (const auto& c : Casos) {
        SCOPED_TRACE(c.Xml);
        TAdmCSCNFCe A;
        A.Versao = QStringLiteral("1.00");
        A.tpAmb = taHomologacao;
        A.indOP = c.Op;
        A.raizCNPJ = QStringLiteral("11222333");
        // Written with six digits: 2 becomes 000002 in the expected XML.
        A.idCsc = 2;
        A.codigoCsc = QString::fromLatin1(c.Codigo);
        EXPECT_EQ(A.GerarXML(), c.Valido) << A.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        // Compared for the invalid row as well: a failed check adds an alert and makes GerarXML
        // return false, but the XML is still produced in full.
        EXPECT_EQ(A.Gerador.ArquivoFormatoXML, QByteArray(c.Xml));
        if (!c.Valido)
            EXPECT_TRUE(A.Gerador.ListaDeAlertas.join(u'\n').contains(QStringLiteral("codigoCsc")));
    }
    TAdmCSCNFCe A;
    // Seven digits, one fewer than the root accepted above.
    A.raizCNPJ = QStringLiteral("1122233");
    EXPECT_FALSE(A.GerarXML());
    // No field set here supplies the 14 digits in front of the suffix, so this match relies on
    // their staying the same from run to run.
    EXPECT_EQ(A.ObterNomeArquivo(), QStringLiteral("20240315100000-ped-csc.xml"));
}

TEST(RetAdmCSCNFCe, Respostas)
{
    // The blocks after the loop pick rows 0 and 1 by index, so new rows belong at the end. An
    // answer without dadosCsc still counts one item, while a different root element is not read
    // and leaves none.
    const struct {
        const char* Nome;
        const char* Xml;
        bool Lido;
        int Itens;
    } Casos[] = {
        {"dois códigos",
         "<retAdmCscNFCe versao=\"1.00\"><tpAmb>2</tpAmb><indOp>1</indOp><cStat>150</cStat><xMotivo>Consulta "
         "realizada</xMotivo><dadosCsc><idCsc>000001</idCsc><codigoCsc>AAAABBBBCCCCDDDD</codigoCsc></dadosCsc>"
         "<dadosCsc><idCsc>000002</idCsc><codigoCsc>EEEEFFFFGGGGHHHH</codigoCsc></dadosCsc></retAdmCscNFCe>",
         true, 2},
        {"sem códigos",
         "<retAdmCscNFCe versao=\"1.00\"><tpAmb>2</tpAmb><indOp>3</indOp><cStat>152</cStat>"
         "<xMotivo>CSC revogado</xMotivo></retAdmCscNFCe>",
         true, 1},
        {"outra resposta", "<retConsStatServ><cStat>107</cStat></retConsStatServ>", false, 0},
    };
    for (const auto& c : Casos) {
        SCOPED_TRACE(c.Nome);
        TRetAdmCSCNFCe R;
        R.Leitor.Arquivo = c.Xml;
        EXPECT_EQ(R.LerXml(), c.Lido);
        EXPECT_EQ(R.dadosCsc.Count(), c.Itens);
    }
    TRetAdmCSCNFCe R;
    R.Leitor.Arquivo = Casos[0].Xml;
    ASSERT_TRUE(R.LerXml());
    EXPECT_EQ(R.versao, QStringLiteral("1.00"));
    EXPECT_EQ(R.tpAmb, taHomologacao);
    EXPECT_EQ(R.indOP, ioConsultaCSC);
    EXPECT_EQ(R.cStat, 150);
    // Index 1 is the second dadosCsc, which shows that the items keep document order; 000002 is
    // read as the number 2.
    EXPECT_EQ(R.dadosCsc[1].idCsc, 2);
    EXPECT_EQ(R.dadosCsc[1].codigoCsc, QStringLiteral("EEEEFFFFGGGGHHHH"));

    TRetAdmCSCNFCe Vazio;
    Vazio.Leitor.Arquivo = Casos[1].Xml;
    ASSERT_TRUE(Vazio.LerXml());
    EXPECT_EQ(Vazio.indOP, ioRevogaCSC);
    // The single item of an answer without codes is blank, so a caller must look at its contents,
    // not at Count, to know whether a code came.
    EXPECT_EQ(Vazio.dadosCsc[0].idCsc, 0);
    EXPECT_EQ(Vazio.dadosCsc[0].codigoCsc, QString());
}
