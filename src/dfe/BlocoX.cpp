/*
 * Builds two XML documents, a fiscal printer's daily closing and a stock position, and can sign
 * them and save them to disk. Each GerarXML opens the document with IniciaDocumento, writes its
 * own section and ends with ConcluiDocumento; SaveToFile runs GerarXML and then Grava. The three
 * steps share the generator's buffer and the original and signed texts, so their order matters.
 * The establishment, the printer, the signer and the layout version come from the owning
 * TZIVoBlocoX, which must be filled in before generation and stay alive throughout. The version
 * erv0205 selects a different set of product fields.
 */
#include "BlocoX.h"

#include "DFeSSL.h"
#include "FormatoNFe.h"
#include "Formatacao.h"
#include "Gerador.h"
#include "ZIVoBlocoX.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Amounts and quantities of the files: '.' between the units and the decimals.
const TFormatSettings& FormatoXml()
{
    // Built once, on first use, and shared afterwards. Fixed separators keep the files the same
    // whatever the regional settings of the machine, where a decimal comma is common.
    static const TFormatSettings Formato = [] {
        TFormatSettings F;
        F.DecimalSeparator = u'.';
        F.ThousandSeparator = u',';
        return F;
    }();
    return Formato;
}

QString Decimais2(double Valor) { return FormatFloat(QStringLiteral("0.00"), Valor, FormatoXml()); }
QString Decimais3(double Valor) { return FormatFloat(QStringLiteral("0.000"), Valor, FormatoXml()); }

// The digits of the amount with two decimals (its cents).
QString Centavos(double Valor)
{
    // For example, 1234.5 is formatted as "1234.50" and leaves as "123450". Formatting first
    // guarantees the two final digits, so a whole amount such as 7 gives "700".
    QString Texto = Decimais2(Valor);
    Texto.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return Texto;
}

QString Data(const QDate& Valor) { return Valor.isValid() ? Valor.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

template <size_t N>
QString TextoDe(int Valor, const char* const (&Textos)[N])
{
    // The sign is tested before the cast, since a negative number turned into size_t would become
    // huge. A value outside the table gives an empty text instead of reading past its end.
    return Valor >= 0 && size_t(Valor) < N ? QString::fromLatin1(Textos[Valor]) : QString();
}

}  // namespace

QString TipoCodigoToStr(TZIVoBlocoX_TipoCodigo Valor)
{
    // The position in the table is the numeric value of the enumerator, so the texts must follow
    // the order of the enum; the same holds for the two tables below.
    static const char* const Textos[] = {"GTIN", "EAN", "Proprio"};
    return TextoDe(Valor, Textos);
}

QString SitTributariaToStr(TZIVoBlocoX_SitTributaria Valor)
{
    static const char* const Textos[] = {"Isento", "Nao tributado", "Substituicao tributaria", "Tributado pelo ICMS",
                                         "Tributado pelo ISSQN"};
    return TextoDe(Valor, Textos);
}

QString IpptToStr(TZIVoBlocoX_Ippt Valor)
{
    static const char* const Textos[] = {"Proprio", "Terceiros"};
    return TextoDe(Valor, Textos);
}

// --- TZIVoBlocoX_BaseFile -------------------------------------------------------------------

TZIVoBlocoX_BaseFile::TZIVoBlocoX_BaseFile(TZIVoBlocoX* AOwner)
    : FBlocoX(AOwner), FGerador(std::make_unique<TGerador>())
{
}

// Defined here, where Gerador.h is included, because destroying the held TGerador needs its
// complete type.
TZIVoBlocoX_BaseFile::~TZIVoBlocoX_BaseFile() = default;

void TZIVoBlocoX_BaseFile::GerarXML(bool)
{
    // Reached only when a document class does not override the method, so the omission shows as an
    // exception and not as an empty document.
    throw EZIVoBlocoXException(QStringLiteral("Método não implementado \"GerarXML\""));
}

void TZIVoBlocoX_BaseFile::SaveToFile(const QString&, bool)
{
    throw EZIVoBlocoXException(QStringLiteral("Método não implementado \"SaveToFileName\""));
}

void TZIVoBlocoX_BaseFile::Texto(const QString& Tag, const QString& Valor, int Min, int Max)
{
    FGerador->wCampo(tcStr, QString(), Tag, Min, Max, 1, Valor);
}

void TZIVoBlocoX_BaseFile::IniciaDocumento(const QString& Raiz)
{
    // Clearing lets one object generate repeatedly. A leftover buffer would put two documents in
    // one text, and a leftover signed text would be saved by Grava in place of a newer unsigned
    // one.
    FXMLOriginal.clear();
    FXMLAssinado.clear();
    FGerador->ArquivoFormatoXML.clear();
    FGerador->wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"));
    // The root and Mensagem stay open on return; the caller adds its section inside Mensagem and
    // ConcluiDocumento closes both. Closing tags are written by hand with a leading slash, so each
    // opening needs its pair.
    FGerador->wGrupo(Raiz + QStringLiteral(" Versao=\"1.0\""));
    FGerador->wGrupo(QStringLiteral("Mensagem"));
    FGerador->wGrupo(QStringLiteral("Estabelecimento"));
    Texto(QStringLiteral("Ie"), FBlocoX->Estabelecimento().Ie);
    FGerador->wGrupo(QStringLiteral("/Estabelecimento"));
    FGerador->wGrupo(QStringLiteral("PafEcf"));
    Texto(QStringLiteral("NumeroCredenciamento"), FBlocoX->PafECF().NumeroCredenciamento);
    FGerador->wGrupo(QStringLiteral("/PafEcf"));
}

void TZIVoBlocoX_BaseFile::ConcluiDocumento(const QString& Raiz, bool Assinar)
{
    FGerador->wGrupo(QStringLiteral("/Mensagem"));
    FGerador->wGrupo(u'/' + Raiz);
    // The text is copied only after the root is closed, because the signer must receive a whole
    // document. Without signing, FXMLAssinado stays empty, which Grava takes as the cue to save
    // the original.
    FXMLOriginal = FGerador->ArquivoFormatoXML;
    if (Assinar)
        FXMLAssinado = FBlocoX->SSL().Assinar(FXMLOriginal, Raiz, QStringLiteral("Mensagem"));
}

void TZIVoBlocoX_BaseFile::Grava(const QString& AXmlFileName) const
{
    // With no name nothing is written to disk, but the generated texts remain available in the
    // object.
    if (AXmlFileName.isEmpty())
        return;
    // The writer saves its buffer in the system code page with CR LF.
    FGerador->ArquivoFormatoXML = FXMLAssinado.isEmpty() ? FXMLOriginal : FXMLAssinado;
    FGerador->SalvarArquivo(AXmlFileName);
}

// --- TZIVoBlocoX_ReducaoZ --------------------------------------------------------------------

void TZIVoBlocoX_ReducaoZ::GerarProduto(const TZIVoBlocoX_Produto& P, bool Servico)
{
    // Product and service lines share this method. Under erv0205 a product carries separate GTIN,
    // CEST, NCM and own codes and a service only its own; otherwise both carry one code and its
    // type.
    const bool V0205 = FBlocoX->Configuracoes().VersaoER == erv0205;
    FGerador->wGrupo(Servico ? QStringLiteral("Servico") : QStringLiteral("Produto"));
    Texto(QStringLiteral("Descricao"), P.Descricao);
    if (!V0205) {
        Texto(QStringLiteral("Codigo"), P.Codigo.CodigoProprio);
        Texto(QStringLiteral("CodigoTipo"), TipoCodigoToStr(P.Codigo.Tipo));
    } else {
        if (!Servico) {
            Texto(QStringLiteral("CodigoGTIN"), P.Codigo.CodigoGTIN);
            Texto(QStringLiteral("CodigoCEST"), P.Codigo.CodigoCEST);
            Texto(QStringLiteral("CodigoNCMSH"), P.Codigo.CodigoNCMSH);
        }
        Texto(QStringLiteral("CodigoProprio"), P.Codigo.CodigoProprio);
    }
    // A quantity of 1.5 is written "1.50" for a service and "1.500" for a product.
    Texto(QStringLiteral("Quantidade"), Servico ? Decimais2(P.Quantidade) : Decimais3(P.Quantidade));
    Texto(QStringLiteral("Unidade"), P.Unidade);
    // The unit price gives way to discount, surcharge, cancellation and net total under erv0205.
    if (!V0205) {
        Texto(QStringLiteral("ValorUnitario"), Decimais2(P.ValorUnitario));
    } else {
        Texto(QStringLiteral("ValorDesconto"), Decimais2(P.ValorDesconto));
        Texto(QStringLiteral("ValorAcrescimo"), Decimais2(P.ValorAcrescimo));
        Texto(QStringLiteral("ValorCancelamento"), Decimais2(P.ValorCancelamento));
        Texto(QStringLiteral("ValorTotalLiquido"), Decimais2(P.ValorTotalLiquido));
    }
    FGerador->wGrupo(Servico ? QStringLiteral("/Servico") : QStringLiteral("/Produto"));
}

void TZIVoBlocoX_ReducaoZ::GerarXML(bool Assinar)
{
    const QString Raiz = QStringLiteral("ReducaoZ");
    IniciaDocumento(Raiz);
    FGerador->wGrupo(QStringLiteral("Ecf"));
    Texto(QStringLiteral("NumeroFabricacao"), FBlocoX->ECF().NumeroFabricacao);
    FGerador->wGrupo(QStringLiteral("DadosReducaoZ"));
    Texto(QStringLiteral("DataReferencia"), Data(DataReferencia));
    if (FBlocoX->Configuracoes().VersaoER == erv0205)
        Texto(QStringLiteral("DataHoraEmissao"), DateTimeTodh(DataHoraEmissaoReducaoZ));
    FGerador->wCampo(tcInt, QString(), QStringLiteral("CRZ"), 4, 4, 1, CRZ);
    // Minimum and maximum are equal, which asks for a fixed width: 9 digits under cecfICMS0909, 6
    // otherwise.
    FGerador->wCampo(tcInt, QString(), QStringLiteral("COO"), ConvenioECF == cecfICMS0909 ? 9 : 6,
                     ConvenioECF == cecfICMS0909 ? 9 : 6, 1, COO);
    FGerador->wCampo(tcInt, QString(), QStringLiteral("CRO"), 3, 3, 1, CRO);
    // This total and GT go as cents without a separator, so 1234.5 becomes "123450", unlike the
    // totalizer values below, which keep the decimal point.
    FGerador->wCampo(tcNumStr, QString(), QStringLiteral("VendaBrutaDiaria"), 14, 14, 1, Centavos(VendaBrutaDiaria));
    FGerador->wCampo(tcNumStr, QString(), QStringLiteral("GT"), 18, 18, 1, Centavos(GT));
    // With no totalizers the whole group is left out, whereas a totalizer without items still gets
    // an empty ProdutosServicos.
    if (TotalizadoresParciais.Count() > 0) {
        FGerador->wGrupo(QStringLiteral("TotalizadoresParciais"));
        for (int I = 0; I < TotalizadoresParciais.Count(); ++I) {
            const TZIVoBlocoX_Totalizador& T = *TotalizadoresParciais.Items(I);
            FGerador->wGrupo(QStringLiteral("TotalizadorParcial"));
            Texto(QStringLiteral("Nome"), T.Identificacao);
            Texto(QStringLiteral("Valor"), Decimais2(T.Valor), 1, 11);
            FGerador->wGrupo(QStringLiteral("ProdutosServicos"));
            for (int P = 0; P < T.Produtos.Count(); ++P)
                GerarProduto(*T.Produtos.Items(P), false);
            for (int S = 0; S < T.Servicos.Count(); ++S)
                GerarProduto(*T.Servicos.Items(S), true);
            FGerador->wGrupo(QStringLiteral("/ProdutosServicos"));
            FGerador->wGrupo(QStringLiteral("/TotalizadorParcial"));
        }
        FGerador->wGrupo(QStringLiteral("/TotalizadoresParciais"));
    }
    FGerador->wGrupo(QStringLiteral("/DadosReducaoZ"));
    FGerador->wGrupo(QStringLiteral("/Ecf"));
    ConcluiDocumento(Raiz, Assinar);
}

void TZIVoBlocoX_ReducaoZ::SaveToFile(const QString& AXmlFileName, bool AAssinar)
{
    // Generates again on every save, so the file reflects the current properties and a separate
    // GerarXML call beforehand is not needed.
    GerarXML(AAssinar);
    Grava(AXmlFileName);
}

// --- TZIVoBlocoX_Estoque ---------------------------------------------------------------------

void TZIVoBlocoX_Estoque::GerarXML(bool Assinar)
{
    const QString Raiz = QStringLiteral("Estoque");
    const bool V0205 = FBlocoX->Configuracoes().VersaoER == erv0205;
    IniciaDocumento(Raiz);
    FGerador->wGrupo(QStringLiteral("DadosEstoque"));
    Texto(QStringLiteral("DataReferencia"), Data(DataReferencia));
    if (Produtos.Count() > 0) {
        FGerador->wGrupo(QStringLiteral("Produtos"));
        for (int I = 0; I < Produtos.Count(); ++I) {
            const TZIVoBlocoX_Produto& P = *Produtos.Items(I);
            FGerador->wGrupo(QStringLiteral("Produto"));
            Texto(QStringLiteral("Descricao"), P.Descricao);
            if (!V0205) {
                Texto(QStringLiteral("Codigo"), P.Codigo.CodigoProprio);
                Texto(QStringLiteral("CodigoTipo"), TipoCodigoToStr(P.Codigo.Tipo));
            } else {
                Texto(QStringLiteral("CodigoGTIN"), P.Codigo.CodigoGTIN);
                Texto(QStringLiteral("CodigoCEST"), P.Codigo.CodigoCEST);
                Texto(QStringLiteral("CodigoNCMSH"), P.Codigo.CodigoNCMSH);
                Texto(QStringLiteral("CodigoProprio"), P.Codigo.CodigoProprio);
            }
            // The quantity loses its sign here and SituacaoEstoque carries it: -2.5 is written as
            // "2.500" with "Negativo", while zero counts as "Positivo".
            Texto(QStringLiteral("Quantidade"), Decimais3(std::fabs(P.Quantidade)), 1, 20);
            if (V0205)
                Texto(QStringLiteral("QuantidadeTotalAquisicao"), Decimais3(P.QuantidadeTotalAquisicaoMercadoria), 1,
                      1);
            Texto(QStringLiteral("Unidade"), P.Unidade);
            Texto(QStringLiteral("ValorUnitario"), Decimais3(P.ValorUnitario), 1, 20);
            if (V0205) {
                Texto(QStringLiteral("ValorTotalAquisicao"), Decimais2(P.ValorTotalAquisicaoMercadoria), 1, 1);
                Texto(QStringLiteral("ValorTotalICMSDebitoFornecedor"), Decimais2(P.ValorTotalICMSDebitoFornecedor), 1,
                      1);
                Texto(QStringLiteral("ValorBaseCalculoICMSST"), Decimais2(P.ValorBaseCalculoICMSST), 1, 1);
                Texto(QStringLiteral("ValorTotalICMSST"), Decimais2(P.ValorTotalICMSST), 1, 1);
            }
            Texto(QStringLiteral("SituacaoTributaria"), SitTributariaToStr(P.SituacaoTributaria), 1, 1);
            // Goods taxed by ICMS or ISSQN send their rate even when it is zero, as "0.00". Other
            // situations send one only when it is not zero, and an empty text otherwise.
            const bool ComAliquota =
                P.SituacaoTributaria == stTributado || P.SituacaoTributaria == stISSQN || P.Aliquota != 0;
            Texto(QStringLiteral("Aliquota"), ComAliquota ? Decimais2(P.Aliquota) : QString(), 4, 4);
            Texto(QStringLiteral("IsArredondado"),
                  P.IndicadorArredondamento ? QStringLiteral("true") : QStringLiteral("false"), 1, 1);
            Texto(QStringLiteral("Ippt"), IpptToStr(P.Ippt), 1, 1);
            Texto(QStringLiteral("SituacaoEstoque"),
                  P.Quantidade < 0 ? QStringLiteral("Negativo") : QStringLiteral("Positivo"), 1, 1);
            FGerador->wGrupo(QStringLiteral("/Produto"));
        }
        FGerador->wGrupo(QStringLiteral("/Produtos"));
    }
    FGerador->wGrupo(QStringLiteral("/DadosEstoque"));
    ConcluiDocumento(Raiz, Assinar);
}

void TZIVoBlocoX_Estoque::SaveToFile(const QString& AXmlFileName, bool AAssinar)
{
    GerarXML(AAssinar);
    Grava(AXmlFileName);
}
