/*
 * Checks the report classes through the texts, settings and links they expose, without printing
 * anything. Formatting tests change a report's settings and compare the strings it returns, so the
 * order of the changes matters within a test. Link tests join a report and a TZIVoNFe component
 * from either side and expect both ends to agree after each change or deletion. Once linked, the
 * report also takes its PDF folder from the component's file settings and first document. The .moc
 * include at the end is needed because a Q_OBJECT class is defined in this source file.
 */
#include "../dfe/DFeTeste.h"
#include "Ambiente.h"
#include "Caminhos.h"
#include "Relogio.h"
#include "NFe.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeDANFEClass.h"
#include "ZIVoNFeNotasFiscais.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A report that prints: records the document it was asked for.
class TDANFeGravador : public TZIVoDFeDANFeReport {
    Q_OBJECT
public:
    using TZIVoDFeDANFeReport::TZIVoDFeDANFeReport;
    // Keeps the pointer, not a copy, so a test can check that the very same note arrived. The base
    // method raises an error instead of printing.
    void ImprimirDANFE(TNFe* NFe) override { Impressas << NFe; }
    QList<TNFe*> Impressas;
};

}  // namespace

TEST(DANFeReport, CasasDecimaisEFormatadores)
{
    TZIVoDFeReport R;
    // This is a reference to the report's own settings, so each later change through C shows in
    // what R formats.
    TCasasDecimais& C = R.CasasDecimais();
    // Out-of-range decimals are pulled to the nearest limit and not refused: 7 becomes 4 and -1
    // becomes 0. Unit prices allow up to 10.
    C.SetqCom(7);
    EXPECT_EQ(C.qCom(), 4);
    C.SetqCom(-1);
    EXPECT_EQ(C.qCom(), 0);
    C.SetvUnCom(12);
    EXPECT_EQ(C.vUnCom(), 10);

    // A whole quantity loses its decimals and its thousands separator unless they are forced: 3
    // gives "3" or, forced, "3,000", and 1234 gives "1234" while 1234.5 gives "1.234,50".
    struct {
        int qCom;
        double Valor;
        bool Forcar;
        QString Texto;
    } const Casos[] = {{3, 3, false, "3"},          {3, 3, true, "3,000"},     {2, 1234.5, false, "1.234,50"},
                       {0, 2.4, false, "2"},        {2, 1234, false, "1234"},  {4, 0.125, false, "0,1250"}};
    for (const auto& K : Casos) {
        C.SetqCom(K.qCom);
        EXPECT_EQ(R.FormatarQuantidade(K.Valor, K.Forcar), K.Texto) << K.Valor;
    }
    // Unit prices differ from quantities here: a whole 1500 keeps its three decimals and its
    // separator.
    C.SetvUnCom(3);
    EXPECT_EQ(R.FormatarValorUnitario(1500), QStringLiteral("1.500,000"));
    // In mask mode the mask replaces the number of decimals: "0.0" rounds 1500.26 to one decimal
    // and writes no thousands separator.
    C.Formato = tdetMascara;
    C.MaskvUnCom = QStringLiteral("0.0");
    EXPECT_EQ(R.FormatarValorUnitario(1500.26), QStringLiteral("1500,3"));
    // An empty mask falls back to two decimals, even though the loop above left qCom at 4.
    C.MaskqCom = QString();
    EXPECT_EQ(R.FormatarQuantidade(1.5), QStringLiteral("1,50"));

    R.SetNumCopias(3);
    // Zero copies is ignored and the earlier 3 stays.
    R.SetNumCopias(0);
    EXPECT_EQ(R.NumCopias(), 3);
    EXPECT_EQ(R.PathPDF(), PastaPrograma() + QStringLiteral("pdf/"));
    // The folder is trimmed and given a closing slash, so callers can append a file name directly.
    R.SetPathPDF(QStringLiteral(" /tmp/pdfs "));
    EXPECT_EQ(R.PathPDF(), QStringLiteral("/tmp/pdfs/"));
    EXPECT_FALSE(R.Sistema.isEmpty());
}

TEST(DANFeReport, TextosDoDANFE)
{
    TZIVoDFeDANFeReport R;
    R.ImprimeCodigoEan = true;
    // "SEM GTIN" means there is no barcode, so the product's own code is printed even with the
    // barcode switch on.
    EXPECT_EQ(R.ManterCodigo(QStringLiteral(" SEM GTIN "), QStringLiteral(" 123 ")), QStringLiteral("123"));
    EXPECT_EQ(R.ManterCodigo(QStringLiteral(" 7891234567895 "), QStringLiteral("123")), QStringLiteral("7891234567895"));
    R.ImprimeCodigoEan = false;
    EXPECT_EQ(R.ManterCodigo(QStringLiteral("7891234567895"), QStringLiteral("123")), QStringLiteral("123"));

    TNFe N;
    // The separator is added only when text follows and the first text does not already end in
    // one: "A" with "C" gives "A; ", but "A;" stays as it is.
    struct {
        QString AdFisco, Cpl, Texto;
    } const Fisco[] = {{"A;", "C", "A;"}, {"A", "C", "A; "}, {"A", "", "A"}, {"", "C", ""}};
    for (const auto& F : Fisco) {
        N.InfAdic.infAdFisco = F.AdFisco;
        N.InfAdic.infCpl = F.Cpl;
        EXPECT_EQ(R.ManterInfAdFisco(N), F.Texto) << F.AdFisco.toStdString() << "|" << F.Cpl.toStdString();
    }

    EXPECT_EQ(R.ManterInfContr(N), QString());
    auto& A = N.InfAdic.obsCont.New();
    A.xCampo = QStringLiteral("A");
    A.xTexto = QStringLiteral("x");
    auto& B = N.InfAdic.obsCont.New();
    B.xCampo = QStringLiteral("B");
    B.xTexto = QStringLiteral("y");
    // Entries are joined by ";" and the list closes with "; ", ready for more text after it.
    EXPECT_EQ(R.ManterInfContr(N), QStringLiteral("A: x;B: y; "));
    auto& P1 = N.InfAdic.procRef.New();
    P1.nProc = QStringLiteral("1");
    P1.indProc = ipSEFAZ;
    auto& P2 = N.InfAdic.procRef.New();
    P2.nProc = QStringLiteral("2");
    P2.indProc = ipOutros;
    EXPECT_EQ(R.ManterProcreferenciado(N),
              QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: 1 - ORIGEM: SEFAZ;PROCESSO OU ATO CONCESSÓRIO Nº: 2 - "
                             "ORIGEM: OUTROS; "));

    // The label follows the number of digits, 11 for CPF and 14 for CNPJ; an empty document gives
    // no label at all.
    EXPECT_EQ(R.TrataDocumento(QStringLiteral("12345678909")), QStringLiteral(" CPF: 123.456.789-09"));
    EXPECT_EQ(R.TrataDocumento(QStringLiteral("11222333000181")), QStringLiteral(" CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(R.TrataDocumento(QString()), QString());

    auto& Item = N.Det.New();
    Item.Prod.xProd = QStringLiteral("Arroz");
    Item.infAdProd = QStringLiteral(" lote 1;validade 2 ");
    // Each ";" in the extra product text becomes a line break. With line breaks switched off
    // below, " - " takes its place and also leads the text.
    EXPECT_EQ(R.ManterXProd(N, 0), QStringLiteral("Arroz\r\nlote 1\r\nvalidade 2"));
    R.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(R.ManterinfAdProd(N, 0), QStringLiteral(" - lote 1 - validade 2"));
    // The note has one item, so index 1 is past the end and gives empty text instead of failing.
    EXPECT_EQ(R.ManterXProd(N, 1), QString());
    R.ExibeInforAdicProduto = infSeparadamente;
    EXPECT_EQ(R.ManterXProd(N, 0), QStringLiteral("Arroz"));

    EXPECT_EQ(R.ManterUnidades(QStringLiteral(" UN "), QStringLiteral(" CX ")), QStringLiteral("UN\r\nCX"));
    // A second quantity of zero is left out rather than printed on its own line.
    EXPECT_EQ(R.ManterQuantidades(2, 0), QStringLiteral("2,00"));
    EXPECT_EQ(R.ManterVprod(10, 1.5), QStringLiteral("8,50"));
    EXPECT_EQ(R.ManterdvTotTrib(3.333), QStringLiteral("0,00"));
    // The tax regime picks the code: Simples Nacional prints the CSOSN, the normal regime the CST.
    EXPECT_EQ(R.ManterCst(crtSimplesNacional, csosn102, cst00), QStringLiteral("102"));
    EXPECT_EQ(R.ManterCst(crtRegimeNormal, csosn102, cst60), QStringLiteral("60"));
}

TEST(DANFeReport, PagamentosDoCupom)
{
    TZIVoNFeDANFCEClass R;
    TNFe N;
    auto& Pag = N.pag.New();
    Pag.tPag = fpCartaoCredito;
    Pag.tpIntegra = tiPagIntegrado;
    Pag.tBand = bcMasterCard;
    Pag.cAut = QStringLiteral("999");
    // By default the card brand is printed but not the authorization, although cAut is filled.
    EXPECT_EQ(R.ManterDescricaoPagamentos(Pag), FormaPagamentoToDescricao(fpCartaoCredito) + " MasterCard ");
    R.DescricaoPagamentos = {icaTipo, icaBandeira, icaAutorizacao};
    EXPECT_TRUE(R.ManterDescricaoPagamentos(Pag).endsWith(QStringLiteral("MasterCard - Aut: 999")));
    Pag.tpIntegra = tiPagNaoIntegrado;
    // A payment that is not integrated shows neither brand nor authorization, even with both
    // options on; only the separating spaces remain.
    EXPECT_EQ(R.ManterDescricaoPagamentos(Pag), FormaPagamentoToDescricao(fpCartaoCredito) + "  ");
}

TEST(DANFeReport, LigacaoComOComponenteNosDoisSentidos)
{
    QObject Formulario;
    auto* NFe = new TZIVoNFe(&Formulario);
    auto* R1 = new TDANFeGravador(&Formulario);
    auto* R2 = new TDANFeGravador(&Formulario);
    R1->SetZIVoNFe(NFe);
    EXPECT_EQ(NFe->DANFE(), R1);

    // A component of the base type is refused with an error, and the refusal leaves the existing
    // link untouched.
    TZIVoDFe Outro;
    EXPECT_EQ(ErroDe([&] { R1->SetZIVoNFe(&Outro); }), QStringLiteral("ZIVoDANFE.NFE deve ser do tipo TZIVoNFe"));
    EXPECT_EQ(R1->ZIVoNFe(), NFe);

    // Setting the link from the component's side moves it: R2 gains the component and R1 must let
    // go of it.
    NFe->SetDANFE(R2);
    EXPECT_EQ(R2->ZIVoNFe(), NFe);
    EXPECT_EQ(R1->ZIVoNFe(), nullptr);

    // Taking away any report of the form clears the component's link.
    delete R1;
    EXPECT_EQ(NFe->DANFE(), nullptr);
    NFe->SetDANFE(R2);
    // Deleting the component has to clear the report's pointer, which would otherwise point to
    // freed memory.
    delete NFe;
    EXPECT_EQ(R2->ZIVoNFe(), nullptr);

    // The message carries the run-time class name, so it names the derived report and not the base
    // that raises it.
    EXPECT_EQ(ErroDe([&] { R2->ImprimirEVENTO(); }), QStringLiteral("ImprimirEVENTO não implementado em: TDANFeGravador"));
    TNFe Nota;
    // The cancelled print sets the flag and then goes through ImprimirDANFE, which is why the note
    // is recorded.
    R2->ImprimirDANFECancelado(&Nota);
    EXPECT_TRUE(R2->Cancelada);
    EXPECT_EQ(R2->Impressas, QList<TNFe*>{&Nota});
    TZIVoDFeDANFeReport Base;
    EXPECT_EQ(ErroDe([&] { Base.ImprimirDANFE(); }),
              QStringLiteral("ImprimirDANFE não implementado em: TZIVoDFeDANFeReport"));
}

TEST(DANFeReport, PastaDoPDFSegueOPrimeiroDocumentoDoComponente)
{
    QObject Formulario;
    auto* NFe = new TZIVoNFe(&Formulario);
    auto* R = new TDANFeGravador(&Formulario);
    R->SetZIVoNFe(NFe);
    const QString Base = TesteAmbiente::PastaNova(QStringLiteral("pdf"));
    R->SetPathPDF(Base);
    R->UsaSeparadorPathPDF = true;
    // Without a document the folder stays as it is.
    EXPECT_EQ(R->PathPDF(), Base);

    auto& Arq = NFe->Configuracoes().Arquivos();
    // Each switch adds a level below the base folder: the CNPJ digits, the year and month, and the
    // name of the document kind.
    Arq.SepararPorCNPJ = true;
    Arq.SetSepararPorMes(true);
    Arq.AdicionarLiteral = true;
    Arq.EmissaoPathNFe = true;
    TNFe& Nota = NFe->NotasFiscais().Add().NFe();
    Nota.Emit.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    Nota.Ide.dEmi = QDateTime(QDate(2024, 3, 14), QTime(10, 0));
    // Model 65 goes to NFCe, while 55 and an unset 0 go to NFe. Model 57 is neither, so its path
    // ends at the month.
    struct {
        int Modelo;
        QString Pasta;
    } const Casos[] = {{65, "11222333000181/202403/NFCe/"},
                       {55, "11222333000181/202403/NFe/"},
                       {0, "11222333000181/202403/NFe/"},
                       {57, "11222333000181/202403/"}};
    for (const auto& C : Casos) {
        Nota.Ide.modelo = C.Modelo;
        EXPECT_EQ(R->PathPDF(), Base + C.Pasta) << C.Modelo;
    }
    // Without the emission-date switch the month is today's.
    Arq.EmissaoPathNFe = false;
    Nota.Ide.modelo = 65;
    EXPECT_EQ(R->PathPDF(), Base + "11222333000181/" + Agora().toString(QStringLiteral("yyyyMM")) + "/NFCe/");
}

#include "DANFeReportTest.moc"
