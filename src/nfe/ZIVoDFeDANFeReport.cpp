/*
 * Holds the common part of the DANFE reports: a two-way link to an NF-e component, print
 * operations that raise until a derived class overrides them, and functions that turn document
 * data into printed text. SetZIVoNFe and TZIVoNFe::SetDANFE call each other to keep both ends of
 * the link equal; each stores its own end first, which is what stops the mutual calls. The text
 * functions change no state and follow the public switches of the object.
 */
#include "ZIVoDFeDANFeReport.h"

#include "Formatacao.h"
#include "Relogio.h"
#include "NFe.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeNotasFiscais.h"
#include "ZIVoValidador.h"

TZIVoDFeDANFeReport::TZIVoDFeDANFeReport(QObject* AOwner) : TZIVoDFeReport(AOwner) {}

// The static cast holds because SetZIVoNFe stores only objects that passed qobject_cast.
TZIVoNFe* TZIVoDFeDANFeReport::ZIVoNFe() const { return static_cast<TZIVoNFe*>(FZIVoNFe.data()); }

TZIVoDFeDANFeReport::~TZIVoDFeDANFeReport()
{
    // Taking a DANFE report away clears the link of the NF-e components beside it.
    if (TZIVoNFe* NFe = ZIVoNFe(); NFe && NFe->FDANFE == this)
        NFe->FDANFE = nullptr;
    // FDANFE is written directly, since SetDANFE could call back into this report while it is
    // being destroyed. Only direct children of the shared owner are visited.
    if (QObject* Dono = parent()) {
        for (TZIVoNFe* NFe : Dono->findChildren<TZIVoNFe*>(Qt::FindDirectChildrenOnly))
            NFe->FDANFE = nullptr;
    }
}

void TZIVoDFeDANFeReport::SetZIVoNFe(QObject* Valor)
{
    if (Valor == FZIVoNFe.data())
        return;
    // qobject_cast gives null both for a null Valor and for another kind of object, so the test on
    // Valor separates unlinking from a wrong type. The exception comes before any field changes.
    auto* Novo = qobject_cast<TZIVoNFe*>(Valor);
    if (Valor && !Novo)
        throw EZIVoNFeException(QStringLiteral("ZIVoDANFE.NFE deve ser do tipo TZIVoNFe"));
    TZIVoNFe* Antigo = ZIVoNFe();
    // Has to be stored before the calls below: SetDANFE looks at ZIVoNFe() and would otherwise
    // call back here. The old component is released only if it still points to this report, and a
    // report that Novo had before is unlinked by SetDANFE.
    FZIVoNFe = Novo;
    if (Antigo && Antigo->DANFE() == this)
        Antigo->SetDANFE(nullptr);
    if (Novo && Novo->DANFE() != this)
        Novo->SetDANFE(this);
}

void TZIVoDFeDANFeReport::SetTipoDANFE(TpcnTipoImpressao Valor)
{
    if (Valor != FTipoDANFE)
        FTipoDANFE = Valor;
}

void TZIVoDFeDANFeReport::NaoImplementado(const char* Operacao) const
{
    // metaObject is virtual, so the message names the class of the actual object, as long as that
    // class declares Q_OBJECT.
    throw EZIVoNFeException(QLatin1String(Operacao) + QStringLiteral(" não implementado em: ") +
                            QString::fromLatin1(metaObject()->className()));
}

void TZIVoDFeDANFeReport::ImprimirDANFE(TNFe*) { NaoImplementado("ImprimirDANFE"); }

void TZIVoDFeDANFeReport::ImprimirDANFECancelado(TNFe* NFe)
{
    // Set before the call so that the ImprimirDANFE of a derived report can see it; it stays true
    // afterwards.
    Cancelada = true;
    ImprimirDANFE(NFe);
}

void TZIVoDFeDANFeReport::ImprimirDANFEResumido(TNFe*) { NaoImplementado("ImprimirDANFEResumido"); }
void TZIVoDFeDANFeReport::ImprimirDANFEPDF(TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TZIVoDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe*) { NaoImplementado("ImprimirDANFEResumidoPDF"); }
void TZIVoDFeDANFeReport::ImprimirEVENTO(TNFe*) { NaoImplementado("ImprimirEVENTO"); }
void TZIVoDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TZIVoDFeDANFeReport::ImprimirINUTILIZACAO(TNFe*) { NaoImplementado("ImprimirINUTILIZACAO"); }
void TZIVoDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe*) { NaoImplementado("ImprimirINUTILIZACAOPDF"); }

QString TZIVoDFeDANFeReport::FormatarPathPDF(const QString& Pasta)
{
    // The first document of the linked component gives the levels of the path;
    // without one the folder stays as it is.
    TZIVoNFe* NFe = ZIVoNFe();
    if (!NFe || NFe->NotasFiscais().Count() < 1)
        return Pasta;
    const TNFe& Doc = NFe->NotasFiscais().Items(0).NFe();
    auto& Arquivos = NFe->Configuracoes().Arquivos();
    // The path follows either the issue date or the present moment, as EmissaoPathNFe says. Only
    // document 0 is consulted, so other documents loaded with it share its folder.
    const QDateTime Data = Arquivos.EmissaoPathNFe ? Doc.Ide.dEmi : Agora();
    const QString Literal = Arquivos.AdicionarLiteral ? Arquivos.LiteralDoModelo(Doc.Ide.modelo) : QString();
    return Arquivos.GetPath(Pasta, Literal, Doc.Emit.CNPJCPF, Data, Literal);
}

QString TZIVoDFeDANFeReport::SeparadorDetalhamentos() const
{
    return QuebraLinhaEmDetalhamentos ? QStringLiteral("\r\n") : QStringLiteral(" - ");
}

QString TZIVoDFeDANFeReport::ManterCodigo(const QString& scEAN, const QString& scProd) const
{
    const QString EAN = scEAN.trimmed();
    // "SEM GTIN" is what an NF-e carries for a product without a barcode, so it counts as no code
    // and the product code is printed, as it is for a blank EAN.
    if (ImprimeCodigoEan && !EAN.isEmpty() && EAN != u"SEM GTIN")
        return EAN;
    return scProd.trimmed();
}

QString TZIVoDFeDANFeReport::ManterNomeImpresso(const QString& sXNome, const QString& sXFant) const
{
    return (ImprimeNomeFantasia && !sXFant.isEmpty()) ? sXFant : sXNome;
}

QString TZIVoDFeDANFeReport::ManterUnidades(const QString& sUCom, const QString& sUTrib) const
{
    // The commercial unit takes the first line and the taxable unit the second, the same layout as
    // in ManterQuantidades and ManterValoresUnitarios, so the columns match when all three get
    // both values.
    QString Texto = sUCom.trimmed();
    if (!sUTrib.trimmed().isEmpty())
        Texto += QStringLiteral("\r\n") + sUTrib.trimmed();
    return Texto;
}

QString TZIVoDFeDANFeReport::ManterQuantidades(double dQCom, double dQTrib) const
{
    QString Texto = FormatarQuantidade(dQCom, true);
    // The default of 0 leaves out the second line. Decimals are forced on both lines, so whole
    // quantities go through the mask too.
    if (dQTrib > 0)
        Texto += QStringLiteral("\r\n") + FormatarQuantidade(dQTrib, true);
    return Texto;
}

QString TZIVoDFeDANFeReport::ManterValoresUnitarios(double dVCom, double dVTrib) const
{
    QString Texto = FormatarValorUnitario(dVCom);
    if (dVTrib > 0)
        Texto += QStringLiteral("\r\n") + FormatarValorUnitario(dVTrib);
    return Texto;
}

QString TZIVoDFeDANFeReport::ManterInfAdFisco(const TNFe& ANFe) const
{
    QString Texto = ANFe.InfAdic.infAdFisco;
    // The separator is added only if infCpl has text to follow: "A" becomes "A; ", while "A;"
    // stays as it is, and so does "A" when infCpl is empty.
    if (!Texto.isEmpty() && !ANFe.InfAdic.infCpl.isEmpty() && !Texto.endsWith(u';'))
        Texto += QStringLiteral("; ");
    return Texto;
}

QString TZIVoDFeDANFeReport::TrataDocumento(const QString& sCNPJCPF) const
{
    if (sCNPJCPF.isEmpty())
        return QString();
    // The length alone decides, so the number must come as bare digits: a CPF with punctuation
    // also has 14 characters and would take this branch.
    if (sCNPJCPF.size() == 14)
        return QStringLiteral(" CNPJ: ") + FormatarCNPJ(sCNPJCPF);
    return QStringLiteral(" CPF: ") + FormatarCPF(sCNPJCPF);
}

QString TZIVoDFeDANFeReport::ManterinfAdProd(const TNFe& aNFE, int inItem) const
{
    if (ExibeInforAdicProduto != infDescricao || inItem < 0 || inItem >= aNFE.Det.Count())
        return QString();
    // The text is trimmed before the separator goes in front, so that a leading line break
    // survives. With " - " as separator, "A;B" becomes " - A - B", ready to be appended to the
    // product name.
    QString Texto = aNFE.Det[inItem].infAdProd.trimmed();
    Texto.replace(u';', SeparadorDetalhamentos());
    if (!Texto.isEmpty())
        Texto = SeparadorDetalhamentos() + Texto;
    return Texto;
}

QString TZIVoDFeDANFeReport::ManterXProd(const TNFe& aNFE, int inItem) const
{
    // ManterinfAdProd has its own index check, but Det[inItem] is read here as well, so the range
    // must be tested first.
    if (inItem < 0 || inItem >= aNFE.Det.Count())
        return QString();
    return aNFE.Det[inItem].Prod.xProd + ManterinfAdProd(aNFE, inItem);
}

QString TZIVoDFeDANFeReport::ManterInfCompl(const TNFe& ANFe) const { return ANFe.InfAdic.infCpl; }

namespace {

template <class TLista, class TTexto>
QString Lista(const TLista& Itens, TTexto Texto)
{
    // An empty list gives an empty text and not a lone separator. The parts "a: 1" and "b: 2" give
    // "a: 1;b: 2; ", so more text can follow directly.
    if (Itens.Count() == 0)
        return QString();
    QStringList Partes;
    for (int I = 0; I < Itens.Count(); ++I)
        Partes << Texto(Itens[I]);
    return Partes.join(u';') + QStringLiteral("; ");
}

}  // namespace

QString TZIVoDFeDANFeReport::ManterInfContr(const TNFe& ANFe) const
{
    return Lista(ANFe.InfAdic.obsCont, [](const auto& O) { return O.xCampo + QStringLiteral(": ") + O.xTexto; });
}

QString TZIVoDFeDANFeReport::ManterObsFisco(const TNFe& ANFe) const
{
    return Lista(ANFe.InfAdic.obsFisco, [](const auto& O) { return O.xCampo + QStringLiteral(": ") + O.xTexto; });
}

QString TZIVoDFeDANFeReport::ManterProcreferenciado(const TNFe& ANFe) const
{
    return Lista(ANFe.InfAdic.procRef, [](const auto& P) {
        return QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ") + P.nProc + QStringLiteral(" - ORIGEM: ") +
               indProcToDescrStr(P.indProc);
    });
}

QString TZIVoDFeDANFeReport::ManterVprod(double dVProd, double dvDesc) const
{
    // With a value of 100 and a discount of 10, 90 is formatted when ImprimeTotalLiquido is on and
    // 100 when it is off.
    return FormatFloat(QStringLiteral(",0.00"), ImprimeTotalLiquido ? dVProd - dvDesc : dVProd);
}

QString TZIVoDFeDANFeReport::ManterCst(TpcnCRT dCRT, TpcnCSOSNIcms dCSOSN, TpcnCSTIcms dCST) const
{
    // The two code tables exclude each other: crtSimplesNacional prints the CSOSN, and any other
    // regime prints the CST.
    return dCRT == crtSimplesNacional ? CSOSNIcmsToStr(dCSOSN) : CSTICMSToStr(dCST);
}

QString TZIVoDFeDANFeReport::ManterdvTotTrib(double dvTotTrib) const
{
    // When switched off, the text is a fixed zero and not a blank.
    return ExibeTotalTributosItem ? FormatFloat(QStringLiteral(",0.00"), dvTotTrib) : QStringLiteral("0,00");
}
